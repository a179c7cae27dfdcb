// The one element of every drawing: a curve entity of one kind, its style indices, its kernel
// geometry, the derived display curve and the kind data.
//
// Kinds: 0 empty, 1 line, 2 construction line, 3 ray, 4 arc (a polyline of one arc segment),
// 5 circle, 6 polyline of lines and arcs, 7 spline, 8 ellipse, 9 elliptical arc, 10 point,
// 11 four-corner shape, 12 closed profile, 13..28 the text, annotation and reference kinds.
// Kind data is held here for kinds 7, 9, 10 and 11, and for kind 12 in closed_profile.h; the
// drawing database defines the kind data of kinds 13-28 and reaches them through the kind
// operations (kind_operations.h).
//
// Units: drawing units (millimetres), angles in radians counter-clockwise, y up. The drawing
// tolerance is DrawingTolerance() (0.02); 1e-7 for zero lengths and equal points; the kernel's
// model tolerance where the kernel's is named.
//
// Ownership: the entity owns its curves (kernel curves, freed with CurveFree) and records.
// Not copyable by value: CopyFrom makes the deep copy.
#pragma once

#include "drawing/model/draw_record_list.h"
#include "drawing/model/segment.h"
#include "drawing/model/transform_2d.h"
#include "drawing/model/view_extents.h"
#include "kernel/curves/kernel_records.h"
#include "shared/geometry/point_array.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace velmora {

class CVGXCurves;
class CProfileData;
class CRecordStream;
class CRenderContext;
class CSymbol;
class CLineStyle;
class CDrawingDevice;
class CStyleRecord;
class CStyleLineRow;
class CStyleSymbolRow;
struct CDeviceImage;
class CTextStyle;
struct CTextMetrics;
class CPrintSheetData;

// Flags.
inline constexpr std::int16_t kEntitySelected = 0x01;
inline constexpr std::int16_t kEntityDrawn = 0x02;
inline constexpr std::int16_t kEntityTangentHandles = 0x04;
inline constexpr std::int16_t kEntityGrips = 0x08;
inline constexpr std::int16_t kEntityChanged = 0x10;
inline constexpr std::int16_t kEntityHighlighted = 0x20;

// Kind data base: each record is owned by its entity and deep-copied with it.
class CKindData {
public:
    virtual ~CKindData() = default;
    virtual std::unique_ptr<CKindData> Clone() const = 0;
};

class CSplineData : public CKindData {
public:
    CPointArray fitPoints;
    std::int32_t hasEndTangents = 0;
    std::int32_t closed = 0;
    double startTx = 0.0, startTy = 0.0, endTx = 0.0, endTy = 0.0;
    std::unique_ptr<CKindData> Clone() const override { return std::make_unique<CSplineData>(*this); }
};

class CEllipticalArcData : public CKindData {
public:
    double startAngle = 0.0;
    double endAngle = 0.0;
    std::unique_ptr<CKindData> Clone() const override { return std::make_unique<CEllipticalArcData>(*this); }
};

class CPointData : public CKindData {
public:
    std::int32_t showSymbol = 0;
    std::int32_t fixedSize = 0;
    double size = 5.0;
    std::string symbolName;
    double symbolAngle = 0.0;
    // The size in drawing units at which the point was last drawn; 0 until it is drawn.
    double currentSize = 0.0;
    std::unique_ptr<CKindData> Clone() const override { return std::make_unique<CPointData>(*this); }
};

class CCornerShapeData : public CKindData {
public:
    CPointArray corners;
    // Stored and copied unchanged; its meaning belongs to the drawing database.
    std::int32_t value = 0;
    // Setbacks along the x sides of corners 0..3, then along their y sides.
    double setbacks[8] = { 0, 0, 0, 0, 0, 0, 0, 0 };
    std::unique_ptr<CKindData> Clone() const override { return std::make_unique<CCornerShapeData>(*this); }
};

// The optional extra record of an entity: its own layer, line-style and style indices, values the
// drawing database fills and draws, a list of point pairs and three owned drawings of generated
// geometry. Made on first demand (CCurveEntity::GetExtra); its stored form (Write, Read) is
// defined by the drawing database.
class CEntityExtra {
public:
    CEntityExtra();
    ~CEntityExtra();
    CEntityExtra(const CEntityExtra&) = delete;
    CEntityExtra& operator=(const CEntityExtra&) = delete;

    // Every value but flag 5, and the point pairs; each drawing is emptied and takes only the
    // other's unit names and factors (generated geometry is made again, never copied).
    void CopyFrom(const CEntityExtra& other);
    // Writes the presence byte 1 and the record; 1.
    int Write(CRecordStream& stream) const;
    // Reads the record after its presence byte; 1, or 0 with the stream failed (a newer version
    // is reported, 64033).
    int Read(CRecordStream& stream);

    std::int16_t layer = 0;
    std::int16_t lineStyle = -1;
    std::int16_t value1 = -1;
    std::int16_t value2 = -1;
    float scale = 1.0f;
    std::int16_t value3 = -1;
    std::uint8_t flag1 = 1;
    std::uint8_t flag2 = 0;
    std::int16_t style = -1;
    double factor = 1.0;
    double value4 = 0.0;
    std::int32_t value5 = 0;
    double value6 = 0.0;
    CPointPairArray pointPairs;
    std::unique_ptr<CVGXCurves> drawing1;
    std::unique_ptr<CVGXCurves> drawing2;
    std::unique_ptr<CVGXCurves> drawing3;
    double value7 = 0.0;
    double value8 = 0.0;
    std::uint8_t flag3 = 0;
    std::uint8_t flag4 = 0;
    std::uint8_t flag5 = 0;
};

// The values a stored record built an entity's circle, ellipse or point from, beside the values
// its kernel curve gave back right after: a writer that gets the same values back from the curve
// writes the stored ones, so that a drawing reads and writes back bit for bit although the curve
// does not give back exactly what built it. Dropped with the geometry.
struct CStoredDefinition {
    double stored[6] = { 0, 0, 0, 0, 0, 0 };
    double derived[6] = { 0, 0, 0, 0, 0, 0 };
};

// The record of SetEllipticalArc.
struct CEllipticalArcRecord {
    double cx = 0.0, cy = 0.0, a = 0.0, b = 0.0, rotation = 0.0;
    double startAngle = 0.0, endAngle = 0.0;
    bool startIsParametric = false;
    bool endIsParametric = false;
};

// The record of SetCornerShape.
struct CCornerShapeRecord {
    CPointArray corners;
    std::int32_t value = 0;
    double setbacks[8] = { 0, 0, 0, 0, 0, 0, 0, 0 };
};

// Angles: into low .. low + 2 pi, and into low .. high (low itself when the range is empty);
// an angle outside -100 .. 100 (or not finite) becomes 0.
double WrapAngleFrom(double angle, double low);
double WrapAngleIntoRange(double angle, double low, double high);
// The arc's start, middle and end points.
void ArcPoints(double cx, double cy, double radius, double startAngle, double sweep, kernel::CKPoint& start,
               kernel::CKPoint& middle, kernel::CKPoint& end);
// A polyline's first vertex, other curves' start point.
bool CurveGetStart(const kernel::CKCurve* curve, kernel::CKPoint& out);
// A polyline's last vertex (false for one without a segment), other curves' end point.
bool CurveGetEnd(const kernel::CKCurve* curve, kernel::CKPoint& out);
kernel::CKCurve* PCurveStartAt(double x, double y);
kernel::CKCurve* PCurveAddPoint(kernel::CKCurve* curve, double x, double y);
// The intersection points of two curves (types 0 to 7) appended with pen flag 1.
void IntersectCurves(const kernel::CKCurve* c1, const kernel::CKCurve* c2, CPointArray& points, bool extended);
// 1 and the centre of the circle through three points; 0 when none.
int CircleThroughPoints(const kernel::CKPoint& p1, const kernel::CKPoint& p2, const kernel::CKPoint& p3,
                        kernel::CKPoint& centre);

// Point helpers of the transformations.
void MirrorPointAboutLine(const CPenPoint& a, const CPenPoint& b, CPenPoint& p);
void ScalePointXY(const CPenPoint& centre, double sx, double sy, double& x, double& y);
double ScaleDirection(double sx, double sy, double angle);
// The vector of `length` along `angle` scaled: its new angle and length.
void ScaleVector(double sx, double sy, double& angle, double& length);
void ScalePoint(const CPenPoint& centre, double f, double& x, double& y);
double SquaredDistance(double x1, double y1, double x2, double y2);
// 1 and (x1, y1) stored as the new nearest when inside the box and nearer than `best`.
int TakeIfNearer(double boxSize, double x1, double y1, double x2, double y2, double& best, double& outX,
                 double& outY);
// 1 when the angle lies strictly inside the arc from start through sweep.
int AngleInSweep(double start, double sweep, double angle);

// The point settings PlacePointsAlong takes from its point style (a new rendering context's).
struct CPointStyle {
    int showSymbol = 0;
    int fixedSize = 0;
    double size = 1.0;
    std::string symbolName;
    double angle = 0.0;
    bool followDirection = true;
};

class CCurveEntity {
public:
    explicit CCurveEntity(std::int32_t entityId = -1);
    virtual ~CCurveEntity();
    CCurveEntity(const CCurveEntity&) = delete;
    CCurveEntity& operator=(const CCurveEntity&) = delete;

    // ---- record ----
    std::int32_t id = -1;
    std::int16_t kind = 0;
    std::int16_t layer = 0;
    std::int16_t lineStyle = -1;
    std::int16_t lineWeight = -1;
    std::int16_t color = -1;
    float scale = 1.0f;
    kernel::CKCurve* curve = nullptr;
    kernel::CKCurve* displayCurve = nullptr;
    std::unique_ptr<CDrawRecordList> drawRecords;
    std::int16_t flags = 0;
    std::unique_ptr<CKindData> kindData;
    std::unique_ptr<CEntityExtra> extra;
    std::unique_ptr<CStoredDefinition> storedDefinition;
    CPointArray points;
    std::int16_t mark = 0;
    CPointArray points2;

    // ---- lifecycle ----
    void Reset(bool clearId, bool resetStyle);
    void ResetStyle();
    CCurveEntity& CopyFrom(const CCurveEntity& source);
    void FreeGeometry();
    void FreeDisplayCurve();
    void FreeCachedObjects();
    void Invalidate();
    bool SetChanged(bool on);

    int GetKind() const { return kind; }
    std::int16_t GetLayer() const { return layer; }
    void SetLayer(std::int16_t l) { layer = l; }
    int IsKind2or3() const { return (kind == 2 || kind == 3) ? 1 : 0; }
    int HasMark() const { return mark > 0 ? 1 : 0; }
    bool SetShowTangentHandles(bool on);
    int SetColor(int index);
    int IsSelectedUnmarked() const { return ((flags & kEntitySelected) && mark <= 0) ? 1 : 0; }
    int IsGripSelected() const { return (IsSelectedUnmarked() && (flags & kEntityGrips)) ? 1 : 0; }
    void SetSelected(bool on, int mode);
    int MatchesKindMask(std::uint32_t mask) const;
    CViewExtents GetExtents();
    int IsClosed();

    CSplineData* Spline() const { return kind == 7 ? dynamic_cast<CSplineData*>(kindData.get()) : nullptr; }
    CEllipticalArcData* EllipticalArc() const
    {
        return kind == 9 ? dynamic_cast<CEllipticalArcData*>(kindData.get()) : nullptr;
    }
    CPointData* Point() const { return kind == 10 ? dynamic_cast<CPointData*>(kindData.get()) : nullptr; }
    CCornerShapeData* CornerShape() const
    {
        return kind == 11 ? dynamic_cast<CCornerShapeData*>(kindData.get()) : nullptr;
    }
    CProfileData* Profile() const;

    // ---- extra record ----
    // The record, made with its defaults when there is none and `create` is set.
    CEntityExtra* GetExtra(bool create);
    void ClearSecondPoints() { points2.RemoveAll(); }
    void ClearExtraMarks();
    // With an extra record: removes from its drawing 1 (2, 3) every entity when `layerCode` < 0,
    // else those whose layer index is -layerCode.
    void ClearExtraDrawing1(int layerCode);
    void ClearExtraDrawing2(int layerCode);
    void ClearExtraDrawing3(int layerCode);

    // ---- the entity record (defined by the drawing database) ----
    // Header, mark (memory files with flag word 0 only), extra block and kind payload; 1, or 0
    // for a kind whose payload cannot be written yet (the stream is then failed).
    int WriteRecord(CRecordStream& stream) const;
    // Reads one record in the layout of the drawing's version. 1 read; 0 when the stream failed
    // (damaged, truncated, newer, or a kind that cannot be read yet: the read must end) or when
    // the record is whole but makes no entity (a spline under two fit points; the stream stays
    // good and the caller drops the entity).
    int ReadRecord(CRecordStream& stream, CVGXCurves& drawing, bool resolveRelative);
    static int RecordHeaderSize(const CVGXCurves& drawing);
    int ReadExtraRecord(CRecordStream& stream);
    int WriteExtraRecord(CRecordStream& stream) const;
    int ReadPcurveBlock(CRecordStream& stream);
    int WritePcurveBlock(CRecordStream& stream) const;
    static int ReadPcurveBlockInto(CRecordStream& stream, kernel::CKCurve*& curve);
    static void WritePcurveBlockOf(CRecordStream& stream, const kernel::CKCurve* curve);

    // ---- builders ----
    void BeginPolyline(double x, double y);
    kernel::CKCurve* BeginPolylineReserve(double x, double y, int n);
    void LineTo(double x, double y) { AppendPoint(kernel::CKPoint { x, y }); }
    void AppendPoint(kernel::CKPoint point);
    void ArcThroughPoints(kernel::CKPoint start, kernel::CKPoint middle, kernel::CKPoint end);
    void ArcTo(double cx, double cy, double radius, double startAngle, double sweep, int direction, int reversed);
    void ArcToSegment(const CSegment& segment, int reversed);
    void AppendSegment(const CSegment& segment);
    void SetLinePoints(double x1, double y1, double x2, double y2);
    void SetLine(double x1, double y1, double x2, double y2, int lineKind);
    void SetCenteredLine(double cx, double cy, double angle, double halfLength);
    void SetLineAtAngle(double x, double y, double angle, double length);
    void SetArc(double cx, double cy, double radius, double startAngle, double sweep);
    void SetArcFromSegment(const CSegment& segment);
    void SetArcEntity(double cx, double cy, double radius, double startAngle, double sweep, int direction);
    int SetArcThroughPoints(kernel::CKPoint start, kernel::CKPoint middle, kernel::CKPoint end);
    int SetArcCenterStartEnd(kernel::CKPoint start, kernel::CKPoint centre, kernel::CKPoint end, int direction);
    int SetArcCenterStartSweep(kernel::CKPoint start, kernel::CKPoint centre, double sweep);
    void SetSector(double cx, double cy, double radius, double startAngle, double sweep);
    void SetCircle(double cx, double cy, double radius);
    void SetEllipse(double cx, double cy, double a, double b, double rotation);
    void SetEllipticalArc(const CEllipticalArcRecord& record);
    int SetSpline(CPointArray* pointList);
    int SetClosedSpline(CPointArray* pointList);
    int SetSplineWithEnds(CPointArray* pointList, double tx0, double ty0, double tx1, double ty1);
    void SetPoint(double x, double y, int showSymbol, int fixedSize, double size, const std::string& symbolName,
                  double angle);
    int SetCornerShape(const CCornerShapeRecord& record);
    int SetRectangle(double x, double y, double width, double height, double r, double t);
    int SetCornerBlend(kernel::CKPoint a, kernel::CKPoint v, kernel::CKPoint c, kernel::CKPoint w, double setbackA,
                       double setbackC);

    // ---- segments, end points, display curves ----
    int GetSegmentCount(const kernel::CKCurve* c = nullptr);
    int GetSegment(CSegment& out, int i, bool wantMid, const kernel::CKCurve* c = nullptr);
    int GetSegments(CSegmentArray& array, bool wantMid, const kernel::CKCurve* c = nullptr);
    int GetPolylineVertices(CPointArray& out, const kernel::CKCurve* c = nullptr);
    int GetEndPoint(int which, double& outX, double& outY, const kernel::CKCurve* c = nullptr);
    int GetEndPointRec(int which, CPenPoint& out, const kernel::CKCurve* c = nullptr);
    int GetEndPointXY(int which, double xy[2], const kernel::CKCurve* c = nullptr);
    int GetEndTangent(int which, double& outTx, double& outTy, const kernel::CKCurve* c = nullptr);
    int GetEndAngle(int which, double& outAngle, const kernel::CKCurve* c = nullptr);
    static void AppendCurveToPolyline(const kernel::CKCurve* c, kernel::CKCurve* polyline);
    kernel::CKCurve* GetCurve(int which);
    kernel::CKCurve* TakeCurve();
    void SetCurve(kernel::CKCurve* c, bool copy, int newKind);
    kernel::CKCurve* TakeDisplayCurve();
    void RestoreDisplayCurve(kernel::CKCurve* c);
    static void UpdateCurveBox(kernel::CKCurve* c);
    static kernel::CKCurve* CurveToPolyline(const kernel::CKCurve* c, double tolerance);
    static kernel::CKCurve* ApproximateByPolyline(kernel::CKCurve* c);
    kernel::CKCurve* BuildDisplayCurve(const kernel::CKCurve* c = nullptr);
    kernel::CKCurve* BuildCornerShapeCurve();

    // ---- queries ----
    void IntersectWith(CCurveEntity& other, CPointArray& pointsOut, bool extended);
    int ExtendPolylineEnds(CCurveEntity& source, double length);
    void Reverse(kernel::CKCurve* c = nullptr);
    void ReverseEntity();
    kernel::CKCurve* ReversedCurveCopy(const kernel::CKCurve* c);
    int ProjectPoint(double x, double y, double& outX, double& outY, double& outAngle,
                     const kernel::CKCurve* c = nullptr);
    int PointAtLength(double d, double& outX, double& outY, double& outAngle, const kernel::CKCurve* c = nullptr);
    void SetLongLine(double px, double py, double qx, double qy, double margin);
    int PerpendicularFoot(double px, double py, double qx, double qy, double& outX, double& outY);
    int ContainsPoint(double x, double y);
    static int CurveContainsPoint(const kernel::CKCurve* c, double x, double y);
    int DivideIntoPoints(CPointArray& out, int n);
    int PlacePointsAlong(CVGXCurves& target, int n, const CPointStyle& pointStyle = CPointStyle());
    double GetLength();

    // ---- simplification and arc fitting ----
    int IsStraightPolyline(const kernel::CKCurve* c = nullptr);
    int SimplifyPolyline(double tolerance);
    int SimplifyProfile(double tolerance);
    void FitArcs(double tolerance, kernel::CKCurve* c = nullptr, bool force = false);

    // ---- closed profiles ----
    int GetProfileMemberCount() const;
    CCurveEntity* GetProfileMember(int i) const;
    int SetProfile(CCurveEntity& source, bool check, bool fitArcs, bool force);
    int AddHole(CCurveEntity& entity, bool check, bool fitArcs, bool force);
    int CanAddHole(CCurveEntity& entity);
    int IsSimpleClosed();
    int ContainsEntityInside(CCurveEntity& other);
    int ToPolylineCopy(CCurveEntity& out, bool fitArcs, bool force);
    CPenPoint GetLabelPoint();
    // 1 when a label point inside the profile's area was found (reported once when not).
    int ComputeLabelPoint();
    void SetLabelPoint(const CPenPoint& point, bool check);
    int IsInProfileArea(double x, double y);
    CProfileData* SetFillColor(int index);
    int GetFillColor() const;
    CProfileData* SetHatchPattern(int index);
    int GetHatchPattern() const;
    // A full circle (kind 5) of the centre and radius; 0 and an empty entity for a radius
    // below 1e-7.
    int MakeCircle(const CPenPoint& centre, double radius, double* radiusOut);

    // ---- offsets (the source entity is never changed; results go to the target) ----
    int OffsetCurveInto(CVGXCurves& target, double d, const kernel::CKCurve* c);
    int OffsetCurveSimple(CVGXCurves& target, double d, const kernel::CKCurve* c);
    static int AddRegionEntities(kernel::CKList* regions, CVGXCurves& target);
    int OffsetInto(CVGXCurves& target, double d, bool clear);
    int OffsetIntoSimple(CVGXCurves& target, double d, bool clear);
    int OffsetProfile(CVGXCurves& target, double d);
    int OffsetTowardsPoint(CVGXCurves& target, double d, double x, double y, bool loopOffset);

    // ---- area and orientation of a pcurve ----
    static double CurveArea(const kernel::CKCurve* c, bool absolute);
    static bool IsCounterClockwise(const kernel::CKCurve* c);

    // ---- texts and texts along a path (drawing database) ----
    // A text (kind 13) of the text (Windows-1252 bytes, codes replaced) at the insertion point;
    // a height below 1e-7 takes the default text height.
    void MakeText(const std::string& text, const CPenPoint& insertion, double rotation, double width, double height,
                  int justification, const CTextStyle& style);
    static std::string ReplaceTextCodes(std::string_view text);
    // The outline and the alignment point from the text's fields, refitted first.
    void RebuildTextOutline();
    // Refits width, height or width factor by the justification, measuring at height h0.
    int FitText(double h0, CTextMetrics* metrics);
    CTextStyle* GetTextStyleRecord() const;
    void DrawText(CRenderContext& context);
    void SetupTextTransform(CRenderContext& context);
    void SetTextAlignment(CRenderContext& context);
    // Clips to the text path begun before drawing and fills the extents with a checkerboard.
    void HighlightText(CRenderContext& context, int savedState);
    bool HitTestByPixels(double x, double y, double tolerance);
    // A text along the path entity's curve (kind 14); the underline code is dropped.
    void MakeTextOnPath(const std::string& text, double height, int justification, const CTextStyle& style,
                        CCurveEntity& path);
    int SetPathFromEntity(CCurveEntity& source);
    int FitTextToPath(double h0, CTextMetrics* metrics);
    void ComputePathTextOffset();
    int DrawTextOnPath(CRenderContext* context);
    void SetPathTextAlignment(CRenderContext& context);

    // ---- output to draw records: the curve copied, rotated by (c, n) about (rx, ry), scaled
    // by s about the origin, moved by (dx, dy); the entity is not changed ----
    void OutputToRecords(CDrawRecordList& list, double dx, double dy, double s, double c, double n, double rx,
                         double ry);
    void OutputCurve(const kernel::CKCurve* source, CDrawRecordList& list, double dx, double dy, double s, double c,
                     double n, double rx, double ry, int lineFlag);

    // ---- grips and path start (drawing database) ----
    // Grip points with pen flag 1 shown, 0 hidden; 0 without a geometry curve.
    int GetGripPoints(CPointArray& list, bool clear);
    // Two direction grips of an arc at a quarter and three quarters of its sweep, the angle x 1000
    // in the tag.
    int GetArcMidGrips(CPointArray& list, bool clear);
    // The entity's handle points (`points`), built when empty; the context gives the view.
    void BuildHandlePoints(const CRenderContext* context);
    // A closed polyline path made to start at its point nearest to (x, y); an open one reversed.
    int StartAtNearestPoint(double x, double y);

    // ---- drawing on a rendering context (drawing database) ----
    void Draw(CRenderContext& context);
    void DrawRotated(CRenderContext& context, double cosA, double sinA);
    void DrawPcurve(CDrawingDevice& dc, const CViewExtents& view, const kernel::CKCurve* c);
    static void DrawArc(CDrawingDevice& dc, const CViewExtents& view, double cx, double cy, double radius,
                        double startAngle, double sweep, int direction, bool moveFirst);
    // The angle between the chords of an arc of `pixels` device radius and the given sweep: half
    // a pixel from the arc, at most 0.3925, at least a thousandth of the sweep.
    static double ArcChordStep(double pixels, double sweep);
    void DrawPoint(CRenderContext& context);
    void DrawPointSymbol(CRenderContext& context);
    void CollectDirectionPoints(const kernel::CKCurve* c, CPointArray& list, bool onlyWhenEmpty);

    // ---- styled outlines (drawing database) ----
    int IsPlainCurveKind() const;
    int DrawStyledOutline(CRenderContext& context, const CLineStyle* style);
    int BuildStyledOutline(CRenderContext& context, const CLineStyle* style);
    int AddCurveStyled(const kernel::CKCurve* c, CRenderContext& context, const CLineStyle* style, double scale);
    int AddStyleSymbols(CRenderContext& context, const CLineStyle* style);
    void AddStyleSymbolsAlongCurve(CRenderContext& context, const CLineStyle* style, const kernel::CKCurve* c,
                                   int placement, CSymbol* symbol, double start, double repeat, double unit);

    // ---- profile fills and hatches (drawing database) ----
    // Before the outline of a closed profile: its solid, translucent or hatched fill, clipped to
    // the outline minus its holes.
    int DrawProfileFill(CRenderContext& context);
    void DrawSolidFill(CRenderContext& context, bool nested);
    void SetClipToProfile(CRenderContext& context);
    void DrawHatch(CRenderContext& context);
    // The clipped lines of one line family, appended to the profile's hatch records.
    void GenerateHatchLines(CRenderContext& context, const CStyleRecord& pattern, const CStyleLineRow& family);
    void DrawHatchSymbols(CRenderContext& context, const CStyleRecord& pattern, const CStyleLineRow& family);
    void DrawPatternSymbols(CRenderContext& context, const CStyleRecord& pattern, const CStyleSymbolRow& element);
    // The lattice point of a family nearest the centre of the extents.
    CPenPoint HatchOrigin(double period, double spacing, double originX, double originY, double shift, double angle);
    // A keyed picture drawn at the device point of (x, y) less the offset; tiles of at most
    // 3000 units for large ones. The number of blits.
    int BlitSymbol(CRenderContext& context, double x, double y, const CDeviceImage& image, int offsetX, int offsetY,
                   int sourceWidth, int sourceHeight, int width, int height, std::uint32_t keyColour);

    // ---- pictures and formatted text boxes (drawing database) ----
    void RegenerateRectangle();
    int DrawImageEntity(CRenderContext& context);
    // The picture stretched into the device rectangle; 0 without a picture.
    int BlitImage(CDrawingDevice& dc, int left, int top, int right, int bottom);
    static void TransparentBlit(CDrawingDevice& dc, const CDeviceImage& bitmap, int x, int y, int width, int height,
                                std::uint32_t transparent);
    void RegenerateRectangle2();
    int DrawTextBoxEntity(CRenderContext& context);
    int UpdateTextBoxMetafile(CRenderContext& context);
    // The checkered selection mark over a device rectangle; a negative colour is grey.
    void DrawSelectionHatch(CRenderContext& context, int left, int top, int right, int bottom, int colour);
    // ---- transformations (drawing database) ----
    // Each rebuilds the kind from its transformed defining values, transforms the extra record
    // with the entity, drops the caches and sets the changed flag. The integers and the owner are
    // handed on to nested rotations.
    void RotateAbout(double cx, double cy, int a1, int a2, int a3, CVGXCurves* owner, double angle);
    void RotatePoint(double cx, double cy, double angle, CPenPoint& p) const;
    void RotatePointPair(double cx, double cy, double angle, double& x, double& y) const;
    static void AddAngle(double angle, double& target) { target += angle; }
    static void RotateVector(double angle, double& vx, double& vy);
    void RotateCurve(double cx, double cy, double angle, kernel::CKCurve* c = nullptr);
    // Nothing when A and B lie closer than the drawing tolerance.
    void Mirror(CPenPoint a, CPenPoint b);
    static void MirrorPoint(const CPenPoint& a, const CPenPoint& b, double& x, double& y);
    static void MirrorAngle(const CPenPoint& a, const CPenPoint& b, double& angle);
    static void MirrorVector(const CPenPoint& a, const CPenPoint& b, double& vx, double& vy);
    void MirrorCurve(const CPenPoint& a, const CPenPoint& b, kernel::CKCurve* c = nullptr);
    void Translate(double dx, double dy);
    // 1 done; 0 for a singular matrix (reported, the entity unchanged). `snapshot` is the undo
    // snapshot the entity is recorded in first (not used yet).
    int ApplyMatrix(const CTransform2D& t, CVGXCurves* drawing, void* snapshot, int n);
    // 1 done; 0 for a zero factor (reported, the entity unchanged).
    int ScaleXY(const CPenPoint& centre, double sx, double sy, CVGXCurves* drawing, void* snapshot, int n);
    int ScaleAbout(const CPenPoint& centre, double f);
    int ApplyMatrixToPolyline(const CTransform2D& t, CVGXCurves* drawing, void* snapshot, int n,
                              kernel::CKCurve* c = nullptr);
    int ScaleXYPolyline(const CPenPoint& centre, double sx, double sy, CVGXCurves* drawing, void* snapshot, int n);
    void ScaleCurve(const CPenPoint& centre, double f, kernel::CKCurve* c = nullptr);

    // ---- hit test and pick helpers (drawing database) ----
    // 1 when (x, y) lies on the entity within t (or inside a closed outline where the kind says
    // so); the segment index and the nearest point through the outputs given.
    int HitTest(double x, double y, double t, bool probe, int* outIndex, CPenPoint* outPoint);
    // 1 when the entity went into simpler entities of the target, 0 when it was converted in
    // place or has no simpler form (drawing database).
    int ExplodeInto(CVGXCurves& target, void* undo, int sizeHint);
    void SetAuxFlag(bool on);

    // ---- print sheets (kind 28, drawing database) ----
    CPrintSheetData* GetPrintSheetData() const;
    int IsActivePrintSheet() const;
    // The sheet rectangle made again: fitted around the host drawing, or of its paper size about
    // its centre. The host is needed for a fitted sheet; the context may be null.
    void RebuildPrintSheet(CVGXCurves* host, CRenderContext* context);
    // Rebuilds a fitted sheet, or one without an outline.
    void UpdatePrintSheet(CVGXCurves* host, CRenderContext* context);
    int DrawPrintSheet(CRenderContext& context);

private:
    void DrawUnbounded(CRenderContext& context);
    void DrawGrips(CRenderContext& context);
    void DrawMarkers(CRenderContext& context, const CPointArray& vertices, const CPointArray& directions);
    kernel::CKCurve* FitArcsCurve(double tolerance, const kernel::CKCurve* c, bool force);
    int SplineFrom(CPointArray* pointList, int variant, double tx0, double ty0, double tx1, double ty1);
    int OffsetByKind(CVGXCurves& target, double d, bool simple);
    // The outline offset by outerD, each member by ccwMemberD or cwMemberD after its
    // orientation; through the region booleans when `regions` is set.
    int OffsetProfileParts(CVGXCurves& target, double outerD, double ccwMemberD, double cwMemberD, bool regions,
                           bool simple);
};

}  // namespace velmora
