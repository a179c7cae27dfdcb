// Library files for tests: an SQLite file of the archive schema with its library variables,
// sections and polars, made the way a library handed around would be.
#pragma once

#include "shared/database/database.h"
#include "shared/section/archive_fixture.h"
#include "shared/section/profilo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::test {

struct LibrarySection {
    std::string name;
    double thickness;    // a simple symmetric shape of this half-thickness, percent
    int polars = 0;      // polars of 43 points each
};

// A small section: upper surface y = t * shape(x), lower -t * shape(x).
inline CProfilo MakeSection(const std::string& name, double thickness, int points = 9)
{
    CProfilo p;
    p.m_name = name;
    for (int i = 0; i < points; ++i) {
        const double x = 100.0 * i / (points - 1);
        const double y = thickness * 4.0 * (x / 100.0) * (1.0 - x / 100.0);
        p.m_upper.Add(x, y, 1);
        p.m_lower.Add(x, -y, 1);
    }
    return p;
}

// Makes a library file. `version`/`code`/`name` go into [Variabili] unless empty / 0.
inline void MakeLibrary(const std::filesystem::path& file, const std::vector<LibrarySection>& sections,
                        const std::string& version = "2.1 ", int code = 7, const std::string& name = "Alianti",
                        int firstRe = 100)
{
    ASSERT_TRUE(CreateEmptyArchive(file, SchemaScript()));
    CDatabase db;
    ASSERT_TRUE(OpenAccessDatabase(&db, file));
    db.ExecuteSQL("DELETE FROM [Variabili]");
    if (!version.empty())
        db.ExecuteSQL("INSERT INTO [Variabili] ([Nome], [Valore]) VALUES ('VersioneDB', ?)", {version});
    if (code != 0)
        db.ExecuteSQL("INSERT INTO [Variabili] ([Nome], [Valore]) VALUES ('CodiceLibreria', ?)",
                      {std::to_string(code)});
    db.ExecuteSQL("INSERT INTO [Variabili] ([Nome], [Valore]) VALUES ('NomeLibreria', ?)", {name});
    db.ExecuteSQL("BEGIN");
    for (const auto& s : sections) {
        CProfilo p = MakeSection(s.name, s.thickness);
        ASSERT_TRUE(p.InsertInArchive(-1, 0, &db));
        // Rows of one name are kept as they are: a library may hold two of a name.
        db.ExecuteSQL("UPDATE [Velmora] SET [Nome] = ? WHERE [Id] = ?", {s.name, p.m_id});
        for (int k = 0; k < s.polars; ++k) {
            db.ExecuteSQL("INSERT INTO [PolariHeader] ([Fk_Id_Profilo], [Re], [NoMod], [XTRSup]) VALUES (?, ?, 1, 255)",
                          {p.m_id, firstRe + 50 * k});
            const long long polar = db.GetLastInsertId();
            for (int a = 0; a < 43; ++a)
                db.ExecuteSQL("INSERT INTO [PolariCoordinate] ([Fk_Id_Polare], [Alfa], [CL], [CD], [CM]) VALUES (?, ?, ?, ?, ?)",
                              {polar, a, static_cast<int>(p.m_id * 100 + k), 100 + a, -a});
        }
    }
    db.ExecuteSQL("COMMIT");
    CloseDatabase(&db);
}

}  // namespace velmora::test
