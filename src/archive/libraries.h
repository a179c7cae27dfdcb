// Section libraries: files of the archive schema handed around with their sections, coordinates
// and computed polars. A library made here is an SQLite file; one made by the Windows program is
// an Access file, read through libmdb. Both come in through CLibraryFile, so the same mapping
// code serves them.
//
// Importing copies a library's sections into the archive, each tagged with the library's code
// and its id inside the library ([CodiceLibreria], [IdInLibreria]); re-importing updates those
// rows in place, so their archive ids stay. The whole import is one transaction.
#pragma once

#include "archive/mdb_reader.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CDatabase;
class CProfilo;

namespace velmora {

// The schema version a library must carry, its trailing blank included.
inline constexpr const char* kLibrarySchemaVersion = "2.1 ";

// One computed polar of a library: its header values and its points, as stored (no conversion).
struct CLibraryPolar {
    long id = 0;
    long sectionId = 0;
    // [Re] then the thirteen condition bytes, in kPolarHeaderColumns order.
    std::vector<CSqlValue> header;
    // [Alfa], [CL], [CD], [CM] of each point.
    std::vector<std::vector<CSqlValue>> points;
};

// The header columns of [PolariHeader] copied between files, [Re] first.
extern const std::vector<std::string> kPolarHeaderColumns;

class CLibraryFile {
public:
    // Reads the library's tables. With `summaryOnly` the coordinates and polar points are left
    // out (enough for the version, code, name, description and counts). False with a message in
    // `error` when the file is neither an archive-schema SQLite file nor an Access file.
    bool Read(const std::filesystem::path& file, std::string& error, bool summaryOnly = false);

    bool IsAccess() const { return m_access; }
    // Values of [Variabili] (empty or 0 when missing).
    const std::string& Version() const { return m_version; }
    int Code() const { return m_code; }
    const std::string& Name() const { return m_name; }
    const std::string& Description() const { return m_description; }

    int SectionCount() const { return static_cast<int>(m_sections.size()); }
    int PolarCount() const { return static_cast<int>(m_polars.size()); }
    // The section ids, ascending.
    std::vector<long> SectionIds() const;
    // Loads one section by its id (name, notes, both surfaces sorted by x); false when missing
    // or without points. The record's id is left at -1.
    bool LoadSection(long id, CProfilo& section) const;
    // The polars, ordered by section id, then by polar id.
    const std::vector<CLibraryPolar>& Polars() const { return m_polars; }

private:
    struct Point {
        int flag;
        double x, y;
    };
    struct Section {
        std::string name, notes;
        std::vector<Point> points;
    };
    bool Fill(const std::vector<CMdbTable>& tables, std::string& error);

    bool m_access = false;
    std::string m_version;
    int m_code = 0;
    std::string m_name;
    std::string m_description;
    std::map<long, Section> m_sections;
    std::vector<CLibraryPolar> m_polars;
};

// The summary a library's list shows; false when the file cannot be read (nothing reported) or
// its version is not exactly kLibrarySchemaVersion.
bool ReadLibraryInfo(const std::filesystem::path& file, std::string& description, int& sections, int& polars);

// One row of the archive's imported libraries.
struct CImportedLibrary {
    int code = 0;
    std::string name;
    int sections = 0;
};
// The [Librerie] rows in code order with the number of archive sections of each code.
std::vector<CImportedLibrary> ListImportedLibraries(CDatabase& archive);

enum class ImportResult { Imported, Refused, Declined, Failed };

// Imports a library file into the archive: checks the version (62496) and the code (62503),
// asks 62504 with the code and name when that code is already imported, stores the sections,
// and when the library has polars asks 62615 whether to copy them too (a section's archive
// polars are then replaced by the library's). `status` gets the progress texts (62506, 62507)
// and may pump window messages. Everything is one transaction: a failure leaves the archive as
// it was.
ImportResult ImportLibrary(CDatabase& archive, const std::filesystem::path& file,
                           const std::function<void(const std::string&)>& status = {});

// Removes an imported library: its [Librerie] row and (for codes above 0) its sections. A
// negative code names no library and deletes nothing (false).
bool DeleteImportedLibrary(CDatabase& archive, int code);

// Writes a library's whole content into an empty archive-schema file (its [Variabili] gets the
// library's code, name and description; sections and polars keep their ids). For bringing the
// Windows program's Access libraries in as files of this program. Reported, false on failure.
bool WriteLibraryContent(const CLibraryFile& library, CDatabase& target);

}  // namespace velmora
