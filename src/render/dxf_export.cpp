/*
 * Turns the drawing calls of one repaint into a DXF or .dat file. Begin opens the target and
 * writes the start, the Dxf calls add entities, and End writes the remainder and commits it, while
 * Abandon drops the work. On page 2 the calls only fill Contours, which End joins and writes. On
 * the other pages a polyline's vertices wait in m_vertices until FlushPolyline knows whether the
 * outline closes. The mode set by Begin decides what reaches the file, so the drawing calls put
 * nothing into a .dat file. ChordScale, the origin and CurrentPage must be set before the drawing
 * calls that use them.
 */
#include "render/dxf_export.h"

#include "platform/text_format.h"
#include "shared/files/file_exception.h"
#include "shared/settings/unita_misura.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

namespace velmora {

namespace {

constexpr double kRepeatedPoint = 1e-6;  // percent of chord
// Measured on the unrounded millimetre positions before any inch conversion, so the unit setting
// does not change which outlines count as closed.
constexpr double kSamePoint = 1e-6;      // mm: a chain's last point drawn onto its first

// Millimetres in the unit setting (inches divide by 25.4); millimetres without a units holder.
double FromMm(double mm)
{
    return g_pUnitaMisura != nullptr ? g_pUnitaMisura->FromMm(mm) : mm;
}

std::string Fixed5(double v)
{
    return FormatFixed(v, 5);
}

// Appends "%.5f" of v (to_chars: no locale, the C library's digits).
void AppendFixed5(std::string& out, double v)
{
    // A sign, 309 digits, the point and five decimals make 316 characters, so a finite value fits.
    char buf[400];  // the largest double has 309 integer digits
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 5);
    if (res.ec == std::errc())
        out.append(buf, res.ptr);
}

// Pads on the left only. Text already as wide as the field is returned whole, never cut.
std::string RightAligned(std::string text, size_t width)
{
    if (text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

using Group = std::pair<int, std::string>;

// One group: the code right-aligned in three, integers after 62 and 70-73 right-aligned in six.
void AddGroup(std::string& out, int code, const std::string& value)
{
    // Code 62 with value 7 gives " 62" on one line and "     7" on the next, while code 0 gives "
    // 0" followed by its value unpadded. Line ends stay a bare "\n" here, because CrLf converts
    // the finished text once.
    out += RightAligned(std::to_string(code), 3);
    out += '\n';
    const bool integer = code == 62 || (code >= 70 && code <= 73);
    out += integer ? RightAligned(value, 6) : value;
    out += '\n';
}

void AddGroups(std::string& out, std::initializer_list<Group> groups)
{
    for (const auto& [code, value] : groups)
        AddGroup(out, code, value);
}

// A header variable is its name under code 9 followed by its values, so the name must come before
// the groups.
void AddVariable(std::string& out, const char* name, std::initializer_list<Group> groups)
{
    AddGroup(out, 9, name);
    AddGroups(out, groups);
}

// A count of zero or less gives an empty string.
std::string Repeat(std::string_view unit, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += unit;
    return s;
}

// The dash list does not own its elements. They live as long as the array that is
// brace-initialised with them in DxfOpening, so a LineType must not be copied out and kept beyond
// that array.
struct LineType {
    const char* name;
    std::string description;
    const char* total;
    std::initializer_list<const char*> dashes;
};

// Adds a CR before each LF without looking at what precedes it. Text that already has CR LF ends
// would get a second CR, so convert a text once only.
std::string CrLf(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

// Builds the text with bare "\n" ends and converts it in the return. Only the four extents vary;
// the other values are fixed. The text ends inside the ENTITIES section, which End closes, so
// entities can follow directly.
std::string CDxfExport::DxfOpening(double xmin, double xmax, double ymin, double ymax)
{
    std::string o;
    AddGroups(o, {{0, "SECTION"}, {2, "HEADER"}});
    AddVariable(o, "$ACADVER", {{1, "AC1004"}});
    AddVariable(o, "$INSBASE", {{10, "0.0"}, {20, "0.0"}});
    AddVariable(o, "$EXTMIN", {{10, FormatFixed(xmin, 6)}, {20, FormatFixed(ymin, 6)}});
    AddVariable(o, "$EXTMAX", {{10, FormatFixed(xmax, 6)}, {20, FormatFixed(ymax, 6)}});
    AddVariable(o, "$LIMMIN", {{10, "-9.184627"}, {20, "4.296983"}});
    AddVariable(o, "$LIMMAX", {{10, "44.815373"}, {20, "28.296983"}});
    AddVariable(o, "$VIEWCTR", {{10, "6.0"}, {20, "4.5"}});
    AddVariable(o, "$VIEWSIZE", {{40, "9.0"}});
    AddVariable(o, "$SNAPMODE", {{70, "1"}});
    AddVariable(o, "$SNAPUNIT", {{10, "0.0625"}, {20, "0.0625"}});
    AddVariable(o, "$SNAPBASE", {{10, "0.0"}, {20, "0.0"}});
    AddVariable(o, "$SNAPANG", {{50, "0.0"}});
    AddVariable(o, "$SNAPSTYLE", {{70, "0"}});
    AddVariable(o, "$SNAPISOPAIR", {{70, "0"}});
    AddVariable(o, "$GRIDMODE", {{70, "0"}});
    AddVariable(o, "$GRIDUNIT", {{10, "0.0625"}, {20, "0.0625"}});
    AddVariable(o, "$ORTHOMODE", {{70, "0"}});
    AddVariable(o, "$REGENMODE", {{70, "1"}});
    AddVariable(o, "$FILLMODE", {{70, "1"}});
    AddVariable(o, "$QTEXTMODE", {{70, "0"}});
    AddVariable(o, "$DRAGMODE", {{70, "2"}});
    AddVariable(o, "$LTSCALE", {{40, "0.44"}});
    AddVariable(o, "$OSMODE", {{70, "0"}});
    AddVariable(o, "$ATTMODE", {{70, "1"}});
    AddVariable(o, "$TEXTSIZE", {{40, "0.2"}});
    AddVariable(o, "$TRACEWID", {{40, "0.05"}});
    AddVariable(o, "$TEXTSTYLE", {{7, "STANDARD"}});
    // The layer, line type and text style named as current here must exist in the tables below:
    // LAYER01, CONTINUOUS and STANDARD.
    AddVariable(o, "$CLAYER", {{8, "LAYER01"}});
    AddVariable(o, "$CELTYPE", {{6, "CONTINUOUS"}});
    AddVariable(o, "$CECOLOR", {{62, "7"}});
    AddVariable(o, "$DIMSCALE", {{40, "1.0"}});
    AddVariable(o, "$DIMASZ", {{40, "0.18"}});
    AddVariable(o, "$DIMEXO", {{40, "0.0625"}});
    AddVariable(o, "$DIMDLI", {{40, "0.38"}});
    AddVariable(o, "$DIMRND", {{40, "0.0"}});
    AddVariable(o, "$DIMDLE", {{40, "0.0"}});
    AddVariable(o, "$DIMEXE", {{40, "0.18"}});
    AddVariable(o, "$DIMTP", {{40, "0.0"}});
    AddVariable(o, "$DIMTM", {{40, "0.0"}});
    AddVariable(o, "$DIMTXT", {{40, "0.18"}});
    AddVariable(o, "$DIMCEN", {{40, "0.09"}});
    AddVariable(o, "$DIMTSZ", {{40, "0.0"}});
    for (const char* name : {"$DIMTOL", "$DIMLIM"})
        AddVariable(o, name, {{70, "0"}});
    for (const char* name : {"$DIMTIH", "$DIMTOH"})
        AddVariable(o, name, {{70, "1"}});
    for (const char* name : {"$DIMSE1", "$DIMSE2", "$DIMTAD", "$DIMZIN"})
        AddVariable(o, name, {{70, "0"}});
    AddVariable(o, "$DIMBLK", {{1, ""}});
    AddVariable(o, "$DIMASO", {{70, "1"}});
    AddVariable(o, "$DIMSHO", {{70, "1"}});
    AddVariable(o, "$DIMPOST", {{1, ""}});
    AddVariable(o, "$DIMAPOST", {{1, ""}});
    AddVariable(o, "$DIMALT", {{70, "0"}});
    AddVariable(o, "$DIMALTD", {{70, "2"}});
    AddVariable(o, "$DIMALTF", {{40, "25.4"}});
    AddVariable(o, "$DIMLFAC", {{40, "1.0"}});
    AddVariable(o, "$LUNITS", {{70, "2"}});
    AddVariable(o, "$LUPREC", {{70, "4"}});
    AddVariable(o, "$AXISMODE", {{70, "0"}});
    AddVariable(o, "$AXISUNIT", {{10, "0.0"}, {20, "0.0"}});
    AddVariable(o, "$SKETCHINC", {{40, "0.1"}});
    AddVariable(o, "$FILLETRAD", {{40, "0.125"}});
    AddVariable(o, "$AUNITS", {{70, "0"}});
    AddVariable(o, "$AUPREC", {{70, "0"}});
    AddVariable(o, "$MENU", {{1, "acad"}});
    AddVariable(o, "$ELEVATION", {{40, "0.0"}});
    AddVariable(o, "$THICKNESS", {{40, "0.0"}});
    AddVariable(o, "$VIEWDIR", {{10, "0.0"}, {20, "0.0"}, {30, "1.0"}});
    AddVariable(o, "$LIMCHECK", {{70, "0"}});
    AddVariable(o, "$BLIPMODE", {{70, "1"}});
    AddVariable(o, "$CHAMFERA", {{40, "0.5"}});
    AddVariable(o, "$CHAMFERB", {{40, "0.5"}});
    AddVariable(o, "$FASTZOOM", {{70, "1"}});
    AddVariable(o, "$SKPOLY", {{70, "0"}});
    for (const char* name : {"$TDCREATE", "$TDUPDATE", "$TDINDWG", "$TDUSRTIMER"})
        AddVariable(o, name, {{40, "0.0"}});
    AddVariable(o, "$USRTIMER", {{70, "1"}});
    AddVariable(o, "$ANGBASE", {{50, "0.0"}});
    AddVariable(o, "$ANGDIR", {{70, "0"}});
    AddVariable(o, "$PDMODE", {{70, "0"}});
    AddVariable(o, "$PDSIZE", {{40, "0.0"}});
    AddVariable(o, "$PLINEWID", {{40, "0.008"}});
    AddVariable(o, "$COORDS", {{70, "2"}});
    AddVariable(o, "$SPLFRAME", {{70, "0"}});
    AddVariable(o, "$SPLINESEGS", {{70, "10"}});
    AddVariable(o, "$ATTDIA", {{70, "0"}});
    AddVariable(o, "$ATTREQ", {{70, "1"}});
    for (const char* name : {"$USERI1", "$USERI2", "$USERI3", "$USERI4", "$USERI5"})
        AddVariable(o, name, {{70, "0"}});
    for (const char* name : {"$USERR1", "$USERR2", "$USERR3", "$USERR4", "$USERR5"})
        AddVariable(o, name, {{40, "0.0"}});
    AddGroups(o, {{0, "ENDSEC"}, {0, "SECTION"}, {2, "TABLES"}});

    // The third field is the pattern length, the sum of the dashes without their signs: CENTER has
    // 1.25 + 0.25 + 0.25 + 0.25 = 2.0. A negative dash is a gap and 0.0 a dot. The drawn patterns
    // in the descriptions are 44 characters wide.
    const LineType lineTypes[] = {
        {"CONTINUOUS", "Solid line", "0.0", {}},
        {"DASHED", "__" + Repeat(" __", 14), "0.75", {"0.5", "-0.25"}},
        {"HIDDEN", Repeat("_ ", 22), "0.25", {"0.125", "-0.125"}},
        {"CENTER", Repeat("____ _ ", 6) + "__", "2.0", {"1.25", "-0.25", "0.25", "-0.25"}},
        {"PHANTOM", Repeat("_____ _ _ ", 4) + "____", "2.5", {"1.25", "-0.25", "0.25", "-0.25", "0.25", "-0.25"}},
        {"DOT", Repeat(".", 44), "0.25", {"0.0", "-0.25"}},
        {"DASHDOT", Repeat("__ . ", 8) + "__ .", "1.0", {"0.5", "-0.25", "0.0", "-0.25"}},
        {"BORDER", Repeat("__ __ . ", 5) + "__ _", "1.75", {"0.5", "-0.25", "0.5", "-0.25", "0.0", "-0.25"}},
        {"DIVIDE", Repeat("__ . . ", 6) + "__", "1.25", {"0.5", "-0.25", "0.0", "-0.25", "0.0", "-0.25"}},
        {"DOTS", "close" + std::string(39, ' '), "0.1", {"0.05", "-0.05"}},
        {"CLOSE", std::string(44, ' '), "0.0", {}},
    };
    // The 11 is the number of entries in lineTypes, so change both together.
    AddGroups(o, {{0, "TABLE"}, {2, "LTYPE"}, {70, "11"}});
    for (const LineType& t : lineTypes) {
        // Code 73 announces how many code 49 groups follow. It is taken from the list itself, so
        // the two cannot disagree.
        AddGroups(o, {{0, "LTYPE"}, {2, t.name}, {70, "0"}, {3, t.description}, {72, "65"},
                      {73, std::to_string(t.dashes.size())}, {40, t.total}});
        for (const char* d : t.dashes)
            AddGroup(o, 49, d);
    }
    AddGroups(o, {{0, "ENDTAB"}, {0, "TABLE"}, {2, "LAYER"}, {70, "11"}});
    // Gives the 11 layers announced above: "0", LAYER01 to LAYER09 and LAYER10. The zero in the
    // prefix is dropped at 10 to keep two digits.
    for (int i = 0; i <= 10; ++i) {
        std::string name = i == 0 ? "0" : (i < 10 ? "LAYER0" : "LAYER") + std::to_string(i);
        AddGroups(o, {{0, "LAYER"}, {2, name}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"}});
    }
    AddGroups(o, {{0, "ENDTAB"}, {0, "TABLE"}, {2, "STYLE"}, {70, "1"}});
    AddGroups(o, {{0, "STYLE"}, {2, "STANDARD"}, {70, "0"}, {40, "0.0"}, {41, "1.0"}, {50, "0.0"}, {71, "0"},
                  {42, "0.0"}, {3, "txt"}, {4, ""}});
    AddGroups(o, {{0, "ENDTAB"}, {0, "TABLE"}, {2, "VIEW"}, {70, "0"}, {0, "ENDTAB"}, {0, "ENDSEC"}});
    AddGroups(o, {{0, "SECTION"}, {2, "BLOCKS"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
    return CrLf(o);
}

// Does nothing without a file or in a .dat export, so the drawing methods can call it without
// testing the mode. The text must have bare "\n" ends.
void CDxfExport::Put(std::string_view text)
{
    if (m_file && IsDxf())
        m_file->Write(CrLf(text));
}

// Reads errno, so call it right after the failed operation, and before m_file is reset, because
// the target's path comes from the writer.
void CDxfExport::Report() const
{
    if (m_file)
        ReportFileException(m_file->Target().string(), FileCauseFromErrno(errno));
}

bool CDxfExport::Begin(const std::filesystem::path& file, Mode mode, const std::string& sectionName,
                       double firstChord)
{
    // An export still open is dropped first, so its chains and held vertices cannot run into the
    // new file. This happens even when the mode is None.
    Abandon();
    if (mode == Mode::None)
        return false;
    m_file = std::make_unique<CAtomicFileWriter>(file);
    // The hook must be in place before Open if it is to act on the opening as well.
    if (m_hook)
        m_file->SetFailureHookForTests(m_hook);
    if (!m_file->Open()) {
        Report();
        m_file.reset();
        return false;
    }
    // Set only after the file is open, and before the opening is written, because WriteDxfOpening
    // tests the mode. After a failed Open the mode stays None.
    m_mode = mode;
    Contours.RemoveAll();
    if (IsDat()) {
        m_file->Write(CrLf(sectionName + "\n"));
    } else {
        // The extents follow the unit of the entities.
        const Extents e = Extents::ForChord(firstChord);
        // A chord of 200 mm gives x from -10 to 220 and y from -50 to 50. With inches set, 220
        // becomes about 8.66.
        WriteDxfOpening(FromMm(e.xmin), FromMm(e.xmax), FromMm(e.ymin), FromMm(e.ymax));
    }
    return true;
}

// Can be called with nothing open. The scale, origin and page number are left alone, since they
// belong to the rib drawing and not to one file.
void CDxfExport::Abandon()
{
    if (m_file)
        m_file->Abandon();
    m_file.reset();
    m_mode = Mode::None;
    Contours.RemoveAll();
    m_polylineOpen = false;
    m_polyline.RemoveAll();
    m_vertices.clear();
}

// Returns false without a message when no export is open. Otherwise the export is over on return,
// whether it succeeded or not, and another Begin is needed.
bool CDxfExport::End(const CPointArray* ribOutline, double chordMm)
{
    if (!m_file)
        return false;
    bool written = true;
    if (IsDat()) {
        // Stays empty when page 2 collected no chain or has no positive ChordScale, and on other
        // pages when no outline is given. It is handed to the writer even then.
        CPointArray points;
        if (CurrentPage == 2) {
            Contours.JoinChains();
            // The chains hold page millimetres with the origin added: back to percent of chord.
            if (Contours.GetSize() > 0 && ChordScale > 0.0) {
                // JoinChains has to run first, since it can change which chain is the last.
                const CPointArray& chain = *Contours.GetAt(Contours.GetSize() - 1);
                // The drawn contour closes on its first point: a coordinate file repeats no point
                // (XFoil refuses identical successive points).
                for (int i = 0; i < chain.GetSize(); ++i) {
                    const CPenPoint& p = *chain.GetAt(i);
                    // With an origin of 20 mm and a scale of 2 mm per percent, a stored x of 120
                    // gives (120 - 20) / 2 = 50 percent. The positive scale tested above keeps
                    // this division valid.
                    const double x = (p.x - OriginX) / ChordScale, y = (p.y - OriginY) / ChordScale;
                    // Compares with the last point kept, not the last one read, so a run of nearly
                    // equal points leaves one. Both coordinates must match for a point to be
                    // dropped.
                    const CPenPoint* last = points.GetLast();
                    if (last && std::fabs(last->x - x) < kRepeatedPoint && std::fabs(last->y - y) < kRepeatedPoint)
                        continue;
                    points.Add(x, y, p.pen);
                }
            }
        } else if (ribOutline) {
            points = *ribOutline;
        }
        // Chord fractions are not lengths: the writer's inch conversion must not touch them.
        double scale = m_mode == Mode::DatBase1 ? 1.0 : chordMm;
        if (m_mode == Mode::DatBase1 && g_pUnitaMisura != nullptr && g_pUnitaMisura->IsInches())
            scale = 25.4;
        written = points.WriteCoordinates(*m_file, scale);
    } else {
        // A polyline begun without a matching DxfEndPolyline is still held in memory. It has to go
        // out before ENDSEC or it would be lost.
        FlushPolyline();
        if (CurrentPage == 2) {
            Contours.JoinChains();
            // The write stands to the left of &&, so the remaining chains are still written after
            // one fails, and the failure is kept in the result.
            for (int i = 0; i < Contours.GetSize(); ++i)
                written = Contours.GetAt(i)->WriteDxfPolyline(*m_file, CPointArrayList::kJoinDistance) && written;
        }
        Put("  0\nENDSEC\n  0\nEOF\n");
    }
    // Commit is skipped once a write has failed, so incomplete content is not put in place of the
    // target.
    const bool ok = written && m_file->Commit();
    if (!ok)
        Report();
    // Comes after Report, which needs the writer for the path.
    m_file.reset();
    m_mode = Mode::None;
    Contours.RemoveAll();
    return ok;
}

void CDxfExport::WriteDxfOpening(double xmin, double xmax, double ymin, double ymax)
{
    if (m_file && IsDxf())
        m_file->Write(DxfOpening(xmin, xmax, ymin, ymax));
}

// While collecting, starts a new chain. Otherwise it first writes out a polyline left open, so two
// outlines never share one header.
void CDxfExport::DxfBeginPolyline()
{
    if (Collecting()) {
        Contours.AddNew();
        return;
    }
    FlushPolyline();
    m_polylineOpen = true;
}

void CDxfExport::DxfEndPolyline()
{
    if (!Collecting())
        FlushPolyline();
}

void CDxfExport::FlushPolyline()
{
    // Makes a second call harmless: End flushes again after DxfEndPolyline has already done so.
    if (!m_polylineOpen)
        return;
    m_polylineOpen = false;
    // A chain drawn back to its first point is a closed outline: the flag tells a cutter so.
    Put(m_polyline.IsClosedWithin(kSamePoint) ? "  0\nPOLYLINE\n  8\n7\n  6\nCONTINUOUS\n 66\n  1\n 70\n     1\n"
                                              : "  0\nPOLYLINE\n  8\n7\n  6\nCONTINUOUS\n 66\n  1\n");
    // The records already have CR LF ends, so they go to the file directly. Put would double each
    // CR.
    if (m_file && IsDxf())
        m_file->Write(m_vertices);
    Put("  0\nSEQEND\n");
    m_polyline.RemoveAll();
    m_vertices.clear();
}

// Takes millimetres from the rib's origin and has three outcomes: a point added to the last chain
// on page 2, a record held for the open polyline, or a record written at once.
void CDxfExport::DxfVertex(double x, double y)
{
    if (Collecting()) {
        // A vertex that arrives before any DxfBeginPolyline gets a chain of its own. Without this,
        // the index below would be -1.
        if (Contours.GetSize() == 0)
            Contours.AddNew();
        Contours.GetAt(Contours.GetSize() - 1)->Add(x + OriginX, y + OriginY, 1);
        return;
    }
    if (!m_file || !IsDxf())
        return;
    // The one record of every drawn point: built in place, CR LF, held until the polyline ends
    // (its header says whether it closes).
    m_record.assign("  0\r\nVERTEX\r\n  8\r\n7\r\n  10\r\n");
    // The origin is added in millimetres before the conversion, so both parts end up in the same
    // unit.
    AppendFixed5(m_record, FromMm(x + OriginX));
    m_record.append("\r\n  20\r\n");
    AppendFixed5(m_record, FromMm(y + OriginY));
    m_record.append("\r\n");
    if (!m_polylineOpen) {
        // A vertex outside any polyline goes out as it comes.
        m_file->Write(m_record);
        return;
    }
    // Kept without origin or conversion, since the closing test only compares positions with each
    // other. It must stay in step with m_vertices, as both describe the same polyline.
    m_polyline.Add(x, y, 1);
    m_vertices += m_record;
}

// For a 200 mm chord ChordScale is 2, so x = 25 percent becomes 50 mm. The origin is added later,
// in DxfVertex.
void CDxfExport::DxfVertexPercent(double x, double y)
{
    DxfVertex(x * ChordScale, y * ChordScale);
}

// Goes to the file at once, while an open polyline is still held, so a circle drawn between its
// begin and end stands before it in the file.
void CDxfExport::DxfCircle(double cx, double cy, double r)
{
    if (Collecting()) {
        // On page 2 the circle becomes a chain of points like the other outlines, so it is joined
        // and written with them.
        CPointArray& circle = *Contours.GetAt(Contours.AddNew());
        circle.AddCircle(cx + OriginX, cy + OriginY, r);
        return;
    }
    Put("0\nCIRCLE\n  8\n7\n 10\n" + Fixed5(FromMm(cx + OriginX)) + "\n 20\n" + Fixed5(FromMm(cy + OriginY)) +
        "\n 30\n0.0\n 40\n" + Fixed5(FromMm(r)) + "\n");
}

// The vector (ax, ay) is one semi-axis, giving both its length h and its direction; the other
// semi-axis is ratio * h long, at right angles to it. A ratio within 0.001 of 1 is written as a
// true circle instead of a polyline.
void CDxfExport::DxfEllipse(double cx, double cy, double ax, double ay, double ratio)
{
    const double h = std::hypot(ax, ay);
    if (std::fabs(ratio - 1.0) < 0.001) {
        DxfCircle(cx, cy, h);
        return;
    }
    const double theta = std::atan2(ay, ax);
    const double c = std::cos(theta), s = std::sin(theta);
    DxfBeginPolyline();
    // Steps counted, not summed, so that the last step does not drift past 2 pi.
    for (int k = 0; 0.01 * k < 2.0 * std::numbers::pi; ++k) {
        const double t = 0.01 * k;
        // u runs along the given axis and v across it, and the next line turns both by theta. With
        // ax = 10, ay = 0 and ratio 0.5, the curve starts at (cx, cy + 5) and reaches (cx + 10,
        // cy) at a quarter turn.
        const double u = h * std::sin(t), v = ratio * h * std::cos(t);
        DxfVertex(cx + u * c - v * s, cy + u * s + v * c);
    }
    // The loop ends at t = 6.28, just short of the full turn. Repeating the start point exactly
    // lets FlushPolyline mark the outline as closed.
    DxfVertex(cx - ratio * h * s, cy + ratio * h * c);  // t = 0 again
    DxfEndPolyline();
}

// Left out on page 2, where only chains of points are collected. The height is a length and
// follows the unit setting like the position.
void CDxfExport::DxfText(double x, double y, double height, const std::string& text)
{
    if (Collecting())
        return;
    Put("0\nTEXT\n  8\n7\n 10\n" + Fixed5(FromMm(x + OriginX)) + "\n 20\n" + Fixed5(FromMm(y + OriginY)) +
        "\n 30\n0.0\n 40\n" + Fixed5(FromMm(height)) + "\n 1\n" + text + "\n");
}

}  // namespace velmora
