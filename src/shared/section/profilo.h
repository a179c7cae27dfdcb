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

#include "shared/geometry/point_array.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CComboBoxTarget;
class CDatabase;
class CListViewTarget;
class CTableVelmora;
struct CDialFiltraggioAvanzato;
namespace velmora {
class CXFoilGeometry;
}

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
    // False when a coordinate of either surface is infinite or not a number: such a record is
    // never stored.
    bool HasFiniteCoordinates() const;
    // Reports a record that HasFiniteCoordinates refuses; the archive writers call it first.
    bool CheckFiniteBeforeStore() const;

    // Max thickness and camber with their chord positions, from the two surfaces.
    void ComputeGeometryParameters();

    // ---- geometry (percent of chord; every operation changes the two surfaces in place) ------

    // Shears the chord line onto the x axis and scales it to 0 .. 100 (no rotation); both
    // surfaces then start at x 0. Nothing happens unless both surfaces have 3 points or more.
    // The archive is never touched here, whatever the flag says: opening a section for display
    // must not move its stored polars. A stored section's polars follow the tilt only where the
    // normalised coordinates are stored in the same step, NormalizeAndSave. Returns the tilt of
    // the chord line that was removed, in degrees (0 when nothing was done).
    double Normalize(bool shiftStoredPolars);
    // Normalises, then in one transaction moves every stored polar angle of the section by the
    // tilt (when above 0.3 degree; rounded away from zero to a multiple of 0.5) and stores the
    // record as Save does. On failure nothing is stored and the record is as before.
    bool NormalizeAndSave(int libraryCode, long idInLibrary, CDatabase* database);
    static void NormalizePoint(double xLE, double yLE, double xTE, double yTE, double& x, double& y);
    // Percent of chord; -1 when a surface has fewer than 3 points or no two chord bisectors
    // near the nose intersect (no radius can be told).
    double GetLeadingEdgeRadius() const;
    // Last upper y minus last lower y; -1 when a surface has at most 2 points.
    double GetTrailingEdgeGap() const;
    // Moves each surface away from (percent > 0) or towards the mean line: 0 keeps it, -100
    // puts it on the mean line.
    void ScaleThickness(int upperPercent, int lowerPercent);
    static void ScaleSurfaceThickness(int percent, CPointArray& surface, CPointArray otherCopy);
    // Adds a sine camber: 0 at both ends, `height` at `peak` (both percent of chord).
    void AddSineCamber(double peak, double height);
    static void AddSineCamberToSurface(double peak, double height, CPointArray& surface);
    // Moves the chord station `from` to `to` (percent), stretching x on either side.
    void MoveStation(int from, int to);
    static void MoveSurfaceStation(int from, int to, CPointArray& surface);
    void SplitThicknessCamber(CPointArray& halfThickness, CPointArray& camber);
    void BuildFromThicknessCamber(const CPointArray& halfThickness, const CPointArray& camber);
    // With repanel: Repanel with 2 n nodes and XFoil's default panelling; without: each surface
    // thinned to about n points (a surface of at most n points stays).
    bool Resample(int n, bool repanel);
    // Replaces both surfaces by the in-process panel nodes (the nose node ends the upper
    // surface's run, so upper + lower hold the node count, one more per corner). A refused
    // panelling is reported and leaves the section unchanged (false).
    bool Repanel(int nodeCount, float cvpar, float cterat, float ctrrat, float xsref1, float xsref2, float xpref1,
                 float xpref2);
    // The geometry steps of the repanelling, for callers that drive the geometry themselves.
    // LoadIntoXFoil returns the corner check (true: a corner above the limit); CopyToXFoil thins
    // the section to 125 points a surface first (this changes the record) and is false when the
    // outline does not fit the arrays.
    bool LoadIntoXFoil(velmora::CXFoilGeometry* geometry);
    bool CopyToXFoil(velmora::CXFoilGeometry* geometry, bool intoBuffer);
    void CopyFromXFoil(const velmora::CXFoilGeometry* geometry, bool fromBuffer);

    // Where Draw puts the outline: one solid pen, device pixels, y growing downwards.
    class DrawTarget {
    public:
        virtual ~DrawTarget() = default;
        virtual void SelectSolidPen(int width, std::uint32_t colour) = 0;
        virtual void MoveTo(int x, int y) = 0;
        virtual void LineTo(int x, int y) = 0;
        // Selects the previous pen back and deletes this one; its result is Draw's.
        virtual bool RestorePen() = 0;
    };
    // Draws the closed outline at `scale` pixels per percent of chord from the origin.
    bool Draw(DrawTarget& dc, int originX, int originY, double scale, std::uint32_t colour) const;

    // ---- section files ----------------------------------------------------------------------
    // Readers report a file that cannot be opened or is not what it claims and return false;
    // the record is then unchanged. Writers write a temporary file and rename it over the old
    // one. Names and notes are Windows-1252 in the files: a character outside that code page
    // is written as '?'.

    bool ReadProFileV1(const std::filesystem::path& file, bool headerOnly, bool normalise);
    bool ReadProFileV2(const std::filesystem::path& file, bool headerOnly, bool normalise);
    bool WriteProFile(const std::filesystem::path& file);
    // repanel: Resample(130, true) first (260 panel nodes; this changes the record).
    bool WriteDatFile(const std::filesystem::path& file, bool repanel);
    // A file without a name line keeps the record's name (an unnamed record takes the file's
    // base name). checkEndPoints also announces the store.
    bool ReadDatFile(const std::filesystem::path& file, bool checkEndPoints, bool normalise, bool store);
    bool WriteCorFile(const std::filesystem::path& file);
    bool ImportCorFile(const std::filesystem::path& file, bool normalise);
    bool WriteKooFile(const std::filesystem::path& file);
    bool ImportKooFile(const std::filesystem::path& file, bool announce, bool normalise, bool store);
    // The text export: name, then the upper and the lower points in percent.
    bool WriteTxtFile(const std::filesystem::path& file);
    static bool IsNameLine(const std::string& line);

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
    bool ReadProFile(const std::filesystem::path& file, int version, bool headerOnly, bool normalise);
    bool ValidateAndStore(bool checkEndPoints, bool store, bool announce);
    bool ShiftStoredPolars(double angle, CDatabase* database) const;
};

// Turns a section name into a file name: ':' and '.' become ',', the characters * \ | " < > / ?
// and every character outside ASCII (one character, however many bytes it takes) become '-',
// blanks are trimmed at both ends.
void MakeValidFileName(std::string& text);
