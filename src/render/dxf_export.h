// The DXF (release 10, AC1004) and .dat writer behind the section pages' export.
//
// The export is one repaint: the page drawing hands every chain, circle and text it draws to
// this writer, with positions in millimetres relative to the rib's origin (y upwards) or in
// percent of chord; the writer adds the DXF origin, converts to the unit setting and formats
// without the locale. On the contour page nothing is written during the repaint: the chains are
// collected and joined at the end.
//
// The file is built by CAtomicFileWriter: the target is replaced only when the whole file has
// been written, so a failed export leaves any old file as it was. Every line ends in CR LF.
#pragma once

#include "drawing/model/point_array_list.h"
#include "shared/files/atomic_file.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace velmora {

class CDxfExport {
public:
    enum class Mode { None, Dxf, DatBase1, DatChord };

    // The extents of the opening for a rib of chord c (mm): -10, -c/4 to c + 20, c/4.
    struct Extents {
        double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
        static Extents ForChord(double chord) { return {-10.0, chord + 20.0, -chord / 4.0, chord / 4.0}; }
    };

    CDxfExport() = default;
    CDxfExport(const CDxfExport&) = delete;
    CDxfExport& operator=(const CDxfExport&) = delete;

    // Starts an export into `file`: DXF writes the opening with the extents of `firstChord`,
    // .dat the section name line. False (after the file message) when the file cannot be made;
    // nothing is written then.
    bool Begin(const std::filesystem::path& file, Mode mode, const std::string& sectionName, double firstChord);
    // Finishes the file: the .dat points (page 1: `ribOutline` in percent of chord; page 2: the
    // last joined chain) or the DXF tail, and puts it in place. False (after the file message)
    // when it could not be written; the old file then stays.
    bool End(const CPointArray* ribOutline, double chordMm);
    // Drops the export; the target stays as it was.
    void Abandon();

    Mode GetMode() const { return m_mode; }
    bool IsDxf() const { return m_mode == Mode::Dxf; }
    bool IsDat() const { return m_mode == Mode::DatBase1 || m_mode == Mode::DatChord; }
    bool IsOpen() const { return m_mode != Mode::None; }

    // Set by the rib drawing before each rib.
    double ChordScale = 1.0;  // mm per percent of chord
    double OriginX = 0.0;     // mm, added to every position
    double OriginY = 0.0;
    int CurrentPage = 1;      // 1 rib with its parts, 2 contour only, 3 nose template
    CPointArrayList Contours; // the contour page's chains (mm, origin added)

    void WriteDxfOpening(double xmin, double xmax, double ymin, double ymax);
    void DxfBeginPolyline();
    void DxfEndPolyline();
    void DxfVertex(double x, double y);
    void DxfVertexPercent(double x, double y);
    void DxfCircle(double cx, double cy, double r);
    void DxfEllipse(double cx, double cy, double ax, double ay, double ratio);
    void DxfText(double x, double y, double height, const std::string& text);

    // Tests only: handed to the file writer of the next Begin.
    void SetFailureHookForTests(CAtomicFileWriter::FailureHook hook) { m_hook = std::move(hook); }

    // The opening as written for the given extents (the header, the tables, the empty blocks
    // and the start of the entities), CR LF line ends.
    static std::string DxfOpening(double xmin, double xmax, double ymin, double ymax);

private:
    // Writes the text with every "\n" as CR LF (only while the DXF is being written).
    void Put(std::string_view text);
    // Writes the polyline begun and not yet written, closed when it ends on its first point.
    void FlushPolyline();
    bool Collecting() const { return CurrentPage == 2; }
    void Report() const;

    Mode m_mode = Mode::None;
    std::unique_ptr<CAtomicFileWriter> m_file;
    CAtomicFileWriter::FailureHook m_hook;
    std::string m_record;  // the vertex being written
    bool m_polylineOpen = false;
    CPointArray m_polyline;   // its points (mm from the origin), to tell whether it closes
    std::string m_vertices;   // its vertex records, written when it ends
};

}  // namespace velmora
