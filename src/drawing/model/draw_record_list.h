// The display list of the drawing: small drawing records (lines, line steps, arcs, circles, fill
// seeds, pen changes, single glyphs) with coordinates relative to the list's origin, built once
// for entities whose appearance is costly to compute (dashed outlines, dimensions, filled
// profiles, symbols placed inside other drawings) and replayed on every redraw.
//
// The list keeps the coordinates as floats relative to the origin (the first point added), so a
// drawing far from the world origin keeps its precision. Line-style dash patterns are expanded
// while the list is built (the dash walker), never while it is drawn.
//
// The records, the adders and the explode back into entities live with the drawing model; the
// styled adders (which read line styles) and the replay on a rendering context belong to the
// drawing database.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace velmora {

class CCurveEntity;
class CLineStyle;
class CRenderContext;
class CVGXCurves;

// Record kinds; 8..255 are glyph records whose kind is the character code.
enum : std::uint8_t {
    kRecLine = 0,
    kRecLineTo = 1,
    kRecArc = 2,
    kRecCircle = 3,
    kRecBoundaryLine = 4,
    kRecBoundaryArc = 5,
    kRecFillSeed = 6,
    kRecPenChange = 7,
    kRecUnset = 255,
};

// The attribute that leaves the pen as it is.
inline constexpr std::int16_t kRecKeepPen = -99;

struct CDrawRecord {
    std::uint8_t kind = kRecUnset;
    // A colour index; negative: the entity's resolved colour; kRecKeepPen: no pen change.
    std::int16_t attribute = -1;
    // Start point, centre or seed point.
    float x1 = 0.0f, y1 = 0.0f;
    // End point (lines); start angle and signed sweep (arcs); seed box width and height.
    float x2 = 0.0f, y2 = 0.0f;
    // Radius (arcs, circles); pen width in hundredths of a drawing unit, negative for the
    // entity's own (pen change); glyph height.
    float value = 0.0f;
};

class CDrawRecordList {
public:
    CDrawRecordList() = default;
    virtual ~CDrawRecordList() = default;
    CDrawRecordList(const CDrawRecordList&) = delete;
    CDrawRecordList& operator=(const CDrawRecordList&) = delete;

    int GetCount() const { return static_cast<int>(m_records.size()); }
    bool IsEmpty() const { return m_records.empty(); }
    const CDrawRecord& GetAt(int i) const { return m_records[static_cast<std::size_t>(i)]; }
    double OriginX() const { return m_originX; }
    double OriginY() const { return m_originY; }
    // Bytes held by the records.
    std::size_t MemoryBytes() const { return m_records.capacity() * sizeof(CDrawRecord) + sizeof(*this); }

    // ---- adders (absolute world coordinates) ----
    void AddLine(double x1, double y1, double x2, double y2, int attribute, bool boundary);
    void AddLineTo(double x, double y);
    void AddArc(double cx, double cy, double radius, double startAngle, double sweep, int attribute, bool boundary);
    void AddCircle(double cx, double cy, double radius, int attribute);
    void AddFillSeed(double x, double y, int attribute, double width, double height);
    void AddPenChange(int attribute, double width);
    void AddRecord(int kind, double x, double y, double value);
    // A line-to record only when the list already holds a record.
    void AddLineToIfAny(double x, double y);

    // ---- styled adders and the dash walker (drawing database) ----
    void AddStyledLine(double x1, double y1, double x2, double y2, const CLineStyle* style, double scale,
                       int attribute);
    void AddStyledLineFrom(double x1, double y1, double x2, double y2, const CLineStyle* style, double scale,
                           int attribute, double phase);
    void AddStyledLineTo(double x, double y, const CLineStyle* style);
    void AddStyledCircle(double cx, double cy, double radius, const CLineStyle* style, double scale, int attribute);
    void AddStyledArc(double cx, double cy, double radius, double startAngle, double sweep, const CLineStyle* style,
                      double scale, int attribute);
    // The style's elements scaled for one path: fitted to `length` (when the style asks for it and
    // the length is above 1e-7), else by scale x the style's scale.
    void PrepareDashPattern(const CLineStyle* style, double length, double scale);
    void BeginDashPath(double x, double y, int attribute);
    void DashTo(double x, double y, bool offsets, bool last);
    void DashArc(double cx, double cy, double radius, double startAngle, double sweep, double endX, double endY,
                 bool offsets, bool last);
    // The pattern as prepared: its length and its elements.
    double PatternLength() const { return m_patternLength; }
    // The style's pattern length before scaling (0 when it has none).
    double StylePatternLength() const { return m_stylePatternLength; }
    struct CDash {
        double length = 0.0;
        double offset = 0.0;
        bool visible = true;
    };
    const std::vector<CDash>& DashPattern() const { return m_dashes; }

    // ---- other ----
    void Clear();
    // Appends copies of the other list's records and takes its origin.
    void CopyFrom(const CDrawRecordList& other);
    // Replays the records on the context's device (drawing database).
    void Draw(CRenderContext& context, CCurveEntity* entity);
    // Plain entities for the records, appended to the target.
    void ExplodeInto(CVGXCurves& target, int colorIndex, int layerIndex, int lineWeight);

private:
    CDrawRecord& Push(std::uint8_t kind, int attribute);
    void SetOriginFrom(double x, double y);
    float RelX(double x) const { return static_cast<float>(x - m_originX); }
    float RelY(double y) const { return static_cast<float>(y - m_originY); }
    // The dash walker's steps.
    bool Walkable(const CLineStyle* style) const;
    void NextElement();
    void DashToPlain(double x, double y);
    void DashToOffsets(double x, double y, bool last);
    void DashArcPlain(double cx, double cy, double radius, double startAngle, double sweep);
    void DashArcOffsets(double cx, double cy, double radius, double startAngle, double sweep, double endX, double endY,
                        bool last);
    void RecordChordTo(double x, double y, bool visible);
    // The walk with offsets over a path piece of the given length: each element that ends in it
    // gives a chord to the point pointAt makes of its distance and offset.
    void WalkChords(double length, const std::function<void(double t, double offset, double& x, double& y)>& pointAt);
    // What a replay carries from one record to the next (boundary colour and figures).
    struct CReplayState;
    // 0 when a boundary record came out as a single pixel.
    int Replay(CRenderContext& context, const CDrawRecord& r, CCurveEntity* entity, CReplayState& state);

    std::vector<CDrawRecord> m_records;
    double m_originX = 0.0, m_originY = 0.0;
    bool m_originSet = false;

    std::vector<CDash> m_dashes;
    double m_patternLength = 0.0;
    double m_stylePatternLength = 0.0;
    // The walker: current point, last element end point, phase in the element in progress,
    // element index (-1 before the first), start of a run, the walk's attribute.
    double m_curX = 0.0, m_curY = 0.0;
    double m_lastX = 0.0, m_lastY = 0.0;
    bool m_hasLast = false;
    double m_phase = 0.0;
    int m_element = -1;
    bool m_startRun = true;
    bool m_previousVisible = false;
    int m_attribute = -1;
    int m_arcState[2] = { 0, 0 };
    int m_penStyle = 0;
};

}  // namespace velmora
