/*
 * Lets an entity of kind 27 stand for another drawing file, held in a document of its own.
 * LoadXref finds and opens the file, applies the layer overrides and moves the entities into host
 * coordinates, so drawing and exploding need no further transform. The placement matrix must
 * change together with those entities, or a later reload would put them elsewhere. A host file
 * stores only the path, the placement data and the overrides; reading it loads the referenced file
 * again.
 */
#include "drawing/database/xref_reference.h"

#include "drawing/database/block_reference.h"
#include "drawing/database/drawing_document.h"
#include "drawing/database/locate_file.h"
#include "drawing/database/render_context.h"
#include "drawing/model/kind_operations.h"
#include "drawing/model/record_stream.h"
#include "drawing/model/vgx_curves.h"
#include "shared/files/file_utils.h"

#include <cmath>
#include <filesystem>

namespace velmora {

// The document exists from construction on, and the other functions here use it without a null
// check.
CXrefData::CXrefData() : document(std::make_unique<CDrawingDocument>()), fileTime(static_cast<std::int32_t>(std::time(nullptr)))
{
}

CXrefData::~CXrefData() = default;

std::unique_ptr<CKindData> CXrefData::Clone() const
{
    auto copy = std::make_unique<CXrefData>();
    copy->CopyFrom(*this);
    return copy;
}

void CXrefData::CopyFrom(const CXrefData& source)
{
    // Copying onto itself would replace the document with an empty one before its entities were
    // read.
    if (&source == this)
        return;
    path = source.path;
    pathKind = source.pathKind;
    overlay = source.overlay;
    value1 = source.value1;
    value2 = source.value2;
    scale = source.scale;
    document = std::make_unique<CDrawingDocument>();
    document->params = source.document->params;
    document->GetDrawing().AppendDrawing(source.document->GetDrawing());
    loaded = source.loaded;
    fileTime = source.fileTime;
    placement = source.placement;
    resolvedPath = source.resolvedPath;
    hostFolder = source.hostFolder;
    layerOverrides.CopyFrom(source.layerOverrides);
    // Replaces the path and kind copied above. The copy names its file by the resolved path, so it
    // no longer depends on the host folder: "sub/a" of kind 1 under "/d" becomes "/d/sub/a" of
    // kind 0.
    path = source.resolvedPath;
    pathKind = 0;
}

// The order of the fields is the file form, and Read must follow it exactly. The resolved path,
// host folder and load state are not stored.
int CXrefData::Write(CRecordStream& s) const
{
    s.WriteCountedString(path);
    s.WriteInt16(pathKind);
    s.WriteInt16(overlay);
    s.WriteDouble(value1);
    s.WriteDouble(value2);
    s.WriteDouble(scale);
    placement.Write(s);
    layerOverrides.Write(s);
    return s.Failed() ? 0 : 1;
}

int CXrefData::Read(CRecordStream& s)
{
    s.ReadCountedString(path);
    s.ReadInt16(pathKind);
    s.ReadInt16(overlay);
    s.ReadDouble(value1);
    s.ReadDouble(value2);
    s.ReadDouble(scale);
    // The matrix and the overrides are read only while the stream is good. On failure the object
    // may be half filled and should be dropped, as ReadPayload does.
    if (s.Failed() || !placement.Read(s) || !layerOverrides.Read(s))
        return 0;
    return s.Failed() ? 0 : 1;
}

// Order matters: the base point goes to the origin, then the scale, then the placement. With base
// point (10, 5), scale 2 and a placement that moves by (100, 0), the point (13, 5) becomes (3, 0),
// (6, 0) and finally (106, 0).
CTransform2D CXrefData::GetTransform() const
{
    CTransform2D t;
    t.Translate(-document->params.valueA, -document->params.valueB);
    t.ScaleAbout(CPenPoint(), scale, scale);
    t.Multiply(placement);
    return t;
}

// Leaves the drawing empty, so the caller has to load it again, as TransformXref does.
void CXrefData::ApplyMatrix(const CTransform2D& t)
{
    placement.Multiply(t);
    document->GetDrawing().RemoveAll();
}

// Null means that the entity is no reference or has no matching data; the functions below test for
// it before they do anything.
CXrefData* XrefDataOf(const CCurveEntity& entity)
{
    return entity.kind == 27 ? dynamic_cast<CXrefData*>(entity.kindData.get()) : nullptr;
}

CVGXCurves* GetXrefDrawing(const CCurveEntity& entity)
{
    const CXrefData* d = XrefDataOf(entity);
    return d ? &d->document->GetDrawing() : nullptr;
}

// The paths and the placement stay, which is all LoadXref needs to bring the contents back.
void UnloadXref(CCurveEntity& e)
{
    if (CXrefData* d = XrefDataOf(e)) {
        d->document->GetDrawing().RemoveAll();
        d->document->layerTable.RemoveAll();
        d->loaded = 0;
    }
}

void ApplyXrefLayerOverrides(CCurveEntity& e)
{
    CXrefData* d = XrefDataOf(e);
    if (!d)
        return;
    CLayerTable* layers = d->document->GetDrawing().layers;
    if (!layers)
        return;
    for (int i = 0; i < d->layerOverrides.GetCount(); ++i) {
        const CLayer* o = d->layerOverrides.GetLayer(i);
        bool found = false;
        const int at = layers->FindByName(o->name, found);
        // An override whose layer is not in the loaded drawing is passed over; layers are matched
        // by name and not by position.
        if (!found)
            continue;
        CLayer* l = layers->GetLayer(at);
        l->on = o->on;
        l->collected = o->collected;
        l->printable = o->printable;
    }
}

void RebuildXrefOutline(CCurveEntity& e)
{
    CXrefData* d = XrefDataOf(e);
    if (!d)
        return;
    CVGXCurves& drawing = d->document->GetDrawing();
    drawing.RecalcExtents();
    // A copy, so the placeholder square below does not alter the drawing's own extents.
    CViewExtents x = drawing.extents;
    if (drawing.GetSize() == 0) {
        // Nothing loaded: a square at the insertion point stands for the reference.
        double px = 0.0, py = 0.0;
        d->placement.TransformPoint(px, py);
        // A scale of zero or less would give an empty or reversed square, so it counts as 1.
        const double side = kXrefPlaceholderSize * (d->scale > 0.0 ? d->scale : 1.0);
        x.left = px;
        x.bottom = py;
        x.right = px + side;
        x.top = py + side;
    }
    SetRectangleOutline(e, x);
}

void LoadXref(CCurveEntity& e, const std::string& basePath)
{
    CXrefData* d = XrefDataOf(e);
    if (!d)
        return;
    // Unloading first means that each early return below leaves an empty, unloaded reference and
    // not stale contents.
    UnloadXref(e);
    struct COutline {
        CCurveEntity& e;
        // The destructor rebuilds the outline on each way out, after the final transform when the
        // load gets that far.
        ~COutline() { RebuildXrefOutline(e); }
    } outline { e };
    if (d->path.empty())
        return;
    // A base path marks a load that comes from reading a host file; overlay references stay
    // unloaded then. The path itself is not used further.
    if (!basePath.empty() && d->overlay == 1)
        return;
    // A path resolved earlier is used again as it is. For kind 1, "../a" in the folder "/jobs/one"
    // resolves to "/jobs/a". Other kinds than 0, 1 and 2 leave it empty, and the load stops below.
    if (d->resolvedPath.empty()) {
        if (d->pathKind == 0 || d->pathKind == 2) {
            d->resolvedPath = d->path;
        } else if (d->pathKind == 1) {
            const std::filesystem::path relative(d->path);
            d->resolvedPath = relative.is_absolute() || d->hostFolder.empty()
                                  ? d->path
                                  : (std::filesystem::path(d->hostFolder) / relative).lexically_normal().string();
        }
    }
    if (d->resolvedPath.empty())
        return;
    int changed = 0;
    if (!LocateMissingFile(d->resolvedPath, changed))
        return;
    // The file was found elsewhere, so the stored path follows it. The kind may stay 1, since the
    // relative branch above accepts an absolute path.
    if (changed) {
        d->overlay = 0;
        d->path = d->resolvedPath;
    }
    d->loaded = d->document->Open(d->resolvedPath, false, 1) ? 1 : 0;
    if (d->loaded) {
        // Runs after the open because the file brings its own layer states, which the host's
        // overrides replace.
        ApplyXrefLayerOverrides(e);
        std::time_t modified = 0;
        if (FileExists(d->resolvedPath, &modified))
            d->fileTime = static_cast<std::int32_t>(modified);
    }
    // The entities arrive in the coordinates of their own file and get the full transform once.
    d->document->GetDrawing().ApplyMatrixAll(d->GetTransform());
}

void TransformXref(CCurveEntity& e, const CTransform2D& t)
{
    if (CXrefData* d = XrefDataOf(e)) {
        d->ApplyMatrix(t);
        // The reload applies the whole updated placement to fresh entities. The empty base path
        // lets overlay references load too.
        LoadXref(e, std::string());
    }
}

int DrawXref(CCurveEntity& e, CRenderContext& rc)
{
    CXrefData* d = XrefDataOf(e);
    if (!d || !d->loaded)
        return 0;
    // An overlay shows when the host draws it directly, but not when it sits inside another
    // reference.
    if (rc.m_nReferenceDepth > 0 && d->overlay == 1)
        return 0;
    CDrawingDocument& doc = *d->document;
    CVGXCurves& drawing = doc.GetDrawing();
    // The referenced drawing resolves its styles, colours and weights in its own document's
    // tables and scales; the host's come back whatever the draw does.
    struct CRestore {
        CRenderContext& rc;
        CSymbolList* symbols = rc.m_pSymbols;
        CLineStyleTable* lineStyles = rc.m_pLineStyles;
        CStyleTable* styles = rc.m_pStyles;
        CColorPaletteDlg* palette = rc.m_pPalette;
        CLineWeightDlg* weights = rc.m_pLineWeights;
        // Saved although this function does not set it, so that a change made during the draw ends
        // here.
        CLayerTable* layers = rc.m_pLayers;
        double patternScale = rc.m_dPatternScale;
        double weightScale = rc.m_dWeightScale;
        double weightZoom = rc.m_dWeightZoom;
        ~CRestore()
        {
            rc.m_pSymbols = symbols;
            rc.m_pLineStyles = lineStyles;
            rc.m_pStyles = styles;
            rc.m_pPalette = palette;
            rc.m_pLineWeights = weights;
            rc.m_pLayers = layers;
            rc.m_dPatternScale = patternScale;
            rc.m_dWeightScale = weightScale;
            rc.m_dWeightZoom = weightZoom;
            --rc.m_nReferenceDepth;
        }
    } restore { rc };
    // Raised only after the restorer exists, whose destructor lowers it again, so the depth stays
    // balanced even if the draw throws.
    ++rc.m_nReferenceDepth;
    rc.m_pSymbols = &doc.symbols;
    rc.m_pLineStyles = drawing.GetLineStyleTable();
    rc.m_pStyles = drawing.GetStyleTable();
    rc.m_pPalette = &doc.palette;
    rc.m_pLineWeights = &doc.lineWeights;
    rc.m_dPatternScale = drawing.drawingScale;
    rc.m_dWeightScale = drawing.unitFactor;
    rc.m_dWeightZoom = drawing.unitDivisor;
    doc.palette.SetDarkBackground(rc.m_bDark != 0);
    drawing.Draw(rc);
    return 1;
}

CPenPoint GetXrefInsertPoint(const CCurveEntity& e)
{
    const CXrefData* d = XrefDataOf(e);
    return d ? PlacementOrigin(d->placement) : CPenPoint();
}

double GetXrefRotation(const CCurveEntity& e)
{
    const CXrefData* d = XrefDataOf(e);
    return d ? PlacementRotation(d->placement) : 0.0;
}

// Applies t to the loaded entities directly, with no reload. They already carry the base point,
// scale and old placement, so t alone is right here, where the full transform would apply those
// twice.
void SimilarityXref(CCurveEntity& e, const CTransform2D& t)
{
    CXrefData* d = XrefDataOf(e);
    if (!d)
        return;
    d->placement.Multiply(t);
    d->document->GetDrawing().ApplyMatrixAll(t);
    RebuildXrefOutline(e);
}

void TranslateXref(CCurveEntity& e, double dx, double dy)
{
    CXrefData* d = XrefDataOf(e);
    if (!d)
        return;
    // The placement and the entities move by the same amount, so a later reload lands in the same
    // place.
    d->placement.Translate(dx, dy);
    d->document->GetDrawing().TranslateAll(dx, dy);
}

int ExplodeXref(CCurveEntity& e, CVGXCurves& target)
{
    CXrefData* d = XrefDataOf(e);
    if (!d)
        return 0;
    // An empty drawing is loaded first. Its entities are then in host coordinates and are appended
    // as they are; the result is 1 even if the load brought nothing.
    if (d->document->GetDrawing().GetSize() == 0)
        LoadXref(e, std::string());
    target.AppendDrawing(d->document->GetDrawing());
    return 1;
}

namespace {

int WritePayload(const CCurveEntity& e, CRecordStream& s)
{
    const CXrefData* d = XrefDataOf(e);
    if (!d) {
        // The stream is marked as failed as well, so the error shows there even if the result is
        // ignored.
        s.Fail();
        return 0;
    }
    return d->Write(s);
}

int ReadPayload(CCurveEntity& e, CRecordStream& s, CVGXCurves&, bool resolveRelative)
{
    auto d = std::make_unique<CXrefData>();
    if (!d->Read(s))
        return 0;
    // Must precede LoadXref, which resolves relative paths against this folder.
    if (!s.FilePath().empty())
        d->hostFolder = std::filesystem::path(s.FilePath()).parent_path().string();
    e.kindData = std::move(d);
    // A referenced file that cannot be found or opened is no read error: the entity is kept with
    // its placeholder outline. The flag only decides whether overlay references load now.
    LoadXref(e, resolveRelative ? s.FilePath() : std::string());
    return 1;
}

}  // namespace

void RegisterXrefKind()
{
    // The number must match the kind that XrefDataOf tests. Until this has run, the two payload
    // functions are not in the table.
    CKindOperations& ops = KindOperations(27);
    ops.writePayload = WritePayload;
    ops.readPayload = ReadPayload;
}

}  // namespace velmora
