// The wing-section record: a named airfoil with notes, its two surfaces in percent of chord
// (each from the leading edge, x near 0, to the trailing edge, x near 100, ascending x) and four
// derived geometry values (percent of chord), with its life in the archive.
//
// Archive operations take the open connection; those that do not use the program's one
// connection (g_pDatabase). None throws: database failures are reported by the recordset layer
// and give false / 0 / -1. A store writes the section row and its coordinates in one
// transaction, so a failed store leaves the archive as it was.
//
// Names: the archive keeps at most the first 50 characters of a name and 255 of the notes
// (characters, not bytes; UTF-8 inside). Names compare without regard to case.
#pragma once

#include "shared/point_array.h"

#include <string>
#include <vector>

class CComboBoxTarget;
class CDatabase;
class CListViewTarget;
class CTableVelmora;
struct CDialFiltraggioAvanzato;

class CProfilo {
public:
    static constexpr int kMaxNameLength = 50;
    static constexpr int kMaxNotesLength = 255;

    // noOverwrite: read by the .pro writer, which then refuses to replace an existing file.
    explicit CProfilo(int noOverwrite = 0);

    // Loading: false (record unchanged) when no row matches or the load failed.
    bool LoadById(long id, bool headerOnly, CDatabase* database);
    bool LoadByName(const std::string& name, bool headerOnly, CDatabase* database);
    // Copies the row the recordset stands on and, unless header only, its coordinates (both
    // surfaces, sorted by x); false when the coordinates could not be read.
    bool LoadFromRecordset(CTableVelmora& table, bool headerOnly, CDatabase* database);

    // Stores the record: rewrites its row (id > 0), adds a new one (library code < 0), or
    // overwrites the row of that library entry / adds it.
    bool Save(int libraryCode, long idInLibrary, CDatabase* database);
    bool UpdateInArchive(int libraryCode, long idInLibrary, CDatabase* database);
    bool InsertInArchive(int libraryCode, long idInLibrary, CDatabase* database);
    // Cuts the name to 50 characters and changes it until no other row has it ("Wing",
    // "Wing~1", "Wing~2", ...; the "~N" stays inside the 50 characters). False when the
    // archive could not be asked.
    bool MakeUniqueName(long ownId, CDatabase* database);
    // Deletes the section with that name (its coordinates and polars go with it).
    static bool DeleteByName(const std::string& name, CDatabase* database);

    // Searches: fill the target with the matching sections and return their number.
    static int FillListByName(CListViewTarget& list, const std::string& text, CDatabase* database, bool sortById);
    static int FillListFiltered(CListViewTarget& list, const CDialFiltraggioAvanzato& filter, CDatabase* database,
                                bool sortById);
    static int FillComboByName(CComboBoxTarget& combo, const std::string& text);
    static int FillCombosByName(const std::vector<CComboBoxTarget*>& combos, const std::string& text);
    static int FindSimilar(std::vector<std::string>& names, double thicknessLow, double thicknessHigh,
                           double positionLow, double positionHigh, double camberLow, double camberHigh);

    // Checks the record before a store, one message per fault; `fatal` tells whether it must
    // not be stored at all.
    bool Validate(int& fatal, bool checkEndPoints) const;

    // Max thickness and camber with their chord positions, from the two surfaces.
    void ComputeGeometryParameters();

    // The first `count` characters of a UTF-8 text.
    static std::string CutToCharacters(const std::string& text, int count);

    long m_id = -1;
    std::string m_name;
    std::string m_notes;
    double m_maxThickness = 0.0;
    double m_maxThicknessPosition = 0.0;
    double m_maxCamber = 0.0;
    double m_maxCamberPosition = 0.0;
    CPointArray m_upper;
    CPointArray m_lower;
    int m_noOverwrite = 0;
    std::string m_signature;

private:
    bool WriteRow(CTableVelmora& table, int libraryCode, long idInLibrary);
};
