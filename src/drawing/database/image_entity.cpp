// The picture entity: its record, outline and drawing, and the box placement it shares with the
// formatted text box.
#include "drawing/database/image_entity.h"

#include "drawing/database/render_context.h"
#include "drawing/database/text_box_entity.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/kind_operations.h"
#include "drawing/model/record_stream.h"
#include "kernel/curves/curve.h"
#include "kernel/curves/curve_constructors.h"
#include "kernel/curves/transforms.h"
#include "platform/reporter.h"
#include "shared/files/file_utils.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace velmora {

using namespace kernel;

namespace {

// DrawImageEntity paints the picture when at least one side of the device rectangle exceeds this:
// 11 x 3 pixels is painted, 10 x 10 is not and shows only its outline.
constexpr int kMinPicturePixels = 10;

// The payload of a box kind: its kind data's record (the defaults for an entity without data).
template <class Data, Data* (*DataOf)(const CCurveEntity&)>
int WriteBoxPayload(const CCurveEntity& e, CRecordStream& s)
{
    // Stands in for missing kind data, so the record has its full layout in the stream and a
    // reader stays in step.
    const Data defaults;
    const Data* d = DataOf(e);
    return (d ? d : &defaults)->Write(s);
}

// The entity takes the new data only after a complete read. On failure the half-filled object is
// dropped and the entity keeps the kind data it had.
template <class Data>
int ReadBoxPayload(CCurveEntity& e, CRecordStream& s, CVGXCurves&, bool)
{
    auto d = std::make_unique<Data>();
    if (!d->Read(s))
        return 0;
    e.kindData = std::move(d);
    return 1;
}

}  // namespace

// ---- the kind data ----

CImageEntityData* ImageDataOf(const CCurveEntity& entity)
{
    // Null covers three cases: another kind, no data, or data of another class. Callers therefore
    // need just one check.
    return entity.kind == 16 ? dynamic_cast<CImageEntityData*>(entity.kindData.get()) : nullptr;
}

// Rebuilds the image from the stored bytes. The decoder is chosen by the extension of filePath, so
// the path has to be set before this runs. On failure aspect keeps its earlier value.
bool CImageEntityData::DecodeStored(std::string* error)
{
    image.Destroy();
    const int type = ImageTypeFromExtension(filePath);
    if (!image.Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), type, error))
        return false;
    // Both sizes are tested because the height is a divisor. The cast keeps the fraction: 300 x
    // 200 gives 1.5, where an integer division would give 1.
    if (image.GetWidth() > 0 && image.GetHeight() > 0)
        aspect = static_cast<double>(image.GetWidth()) / image.GetHeight();
    return true;
}

// The flag and the bytes are set before decoding, so a picture that does not decode is still
// written out as embedded, byte for byte.
bool CImageEntityData::SetEmbeddedBytes(std::string encoded, std::string* error)
{
    embedded = 1;
    bytes = std::move(encoded);
    return DecodeStored(error);
}

// The field order has to match Read exactly, since nothing in the record marks the fields. Stream
// failure is tested once, at the end.
int CImageEntityData::Write(CRecordStream& s) const
{
    for (double v : { x, y, width, height, angle })
        s.WriteDouble(v);
    s.WriteCountedString(filePath);
    s.WriteInt32(embedded);
    s.WriteInt32(option);
    if (embedded) {
        // This branch also takes an embedded entity with neither bytes nor a valid image. The
        // empty string still writes its count, which Read expects whenever embedded is not zero.
        if (!bytes.empty() || !image.IsValid()) {
            s.WriteCountedString(bytes);
        } else {
            // A valid image without bytes is encoded in the type the extension names, because
            // DecodeStored will pick its decoder from that same extension.
            std::vector<std::uint8_t> encoded;
            image.Encode(encoded, ImageTypeFromExtension(filePath));
            s.WriteCountedString(std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()));
        }
    }
    transform.Write(s);
    return s.Failed() ? 0 : 1;
}

int CImageEntityData::Read(CRecordStream& s)
{
    for (double* v : { &x, &y, &width, &height, &angle })
        s.ReadDouble(*v);
    s.ReadCountedString(filePath);
    s.ReadInt32(embedded);
    s.ReadInt32(option);
    // The count is checked against the bytes left before anything is made for it.
    if (embedded)
        s.ReadCountedString(bytes);
    // Stops before a path or bytes from a truncated record are used for decoding or file access.
    if (s.Failed())
        return 0;
    std::string error;
    bool readable = true;
    if (embedded) {
        readable = DecodeStored(&error);
    } else {
        // With the error code argument the file test reports trouble without throwing. An empty
        // path or a missing file leaves readable true, so no message appears; one is given only
        // for a file that exists but does not load.
        std::error_code ec;
        if (!filePath.empty() && std::filesystem::is_regular_file(filePath, ec)) {
            readable = image.Load(filePath, ImageTypeFromExtension(filePath), &error);
            if (readable && image.GetHeight() > 0)
                aspect = static_cast<double>(image.GetWidth()) / image.GetHeight();
        }
    }
    // An unreadable picture does not end the read: the transform still follows in the stream and
    // must be consumed.
    if (!readable) {
        image.Destroy();
        ReportError(kMsgPictureNotReadable, filePath.c_str());
    }
    if (!transform.Read(s)) {
        s.Fail();
        return 0;
    }
    return 1;
}

int CreateDibForDC(CDeviceImage& bitmap, const CDrawingDevice& dc, int width, int height)
{
    (void)dc;
    // Reset first, so a refused size leaves the caller with an empty image, not its previous one.
    bitmap = CDeviceImage {};
    if (width < 1 || height < 1 || width > 32767 || height > 32767
        || static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > CRasterImage::kMaxPixels)
        return 0;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFFFFFFFFu);
    return 1;
}

// ---- the boxes ----

void SetBoxOutline(CCurveEntity& e, double x, double y, double w, double h, double angle,
                   const CTransform2D& transform)
{
    e.FreeGeometry();
    // Only sizes near zero are replaced, by ten drawing tolerances, so that a flat box still has
    // four distinct corners.
    const double least = 10.0 * DrawingTolerance();
    if (std::fabs(w) < 1e-7)
        w = least;
    if (std::fabs(h) < 1e-7)
        h = least;
    // The first corner is repeated to close the path. For w = 4 and h = 2 it runs (-2, 1), (2, 1),
    // (2, -1), (-2, -1), (-2, 1).
    const CKPoint corners[] = { { -w / 2, h / 2 }, { w / 2, h / 2 }, { w / 2, -h / 2 }, { -w / 2, -h / 2 },
                                { -w / 2, h / 2 } };
    CKCurve* c = CurvePcurveFromPoints(corners, 5);
    if (!c)
        return;
    if (std::fabs(angle) > 1e-7)
        CurveRotate(c, CKPoint { 0.0, 0.0 }, angle);
    // The angle is applied while the box is still centred on the origin. Turning it after the
    // translation would swing it around the drawing's origin. The copy keeps the caller's
    // transform unchanged.
    CTransform2D placed(transform);
    placed.Translate(x, y);
    placed.TransformCurve(c);
    e.curve = c;
}

CBoxPlacement::CBoxPlacement(CRenderContext& rc, double x, double y, double w, double h, double angle,
                             const CTransform2D& transform)
    : m_context(rc)
{
    const CViewExtents& view = *rc.m_pView;
    // Half sizes in pixels, made positive so that left <= right and top <= bottom. With bx = 50,
    // by = 20 and the centre at pixel (300, 200), an unturned box ends as (250, 180, 350, 220).
    const int bx = std::abs(view.WorldToDeviceLengthX(w / 2));
    const int by = std::abs(view.WorldToDeviceLengthY(h / 2));
    rect = CDeviceRect { -bx, -by, bx, by };
    // The centre of the box is where its transform, moved to the position, takes the origin.
    const double cx = x + transform.m[2], cy = y + transform.m[5];
    if (std::fabs(angle) >= 1e-7 || !transform.IsIdentity()) {
        CTransform2D t;
        t.Rotate(angle);
        // The shift is cleared here because cx and cy already contain it; left in, it would move
        // the box twice.
        CTransform2D linear(transform);
        linear.SetElement(0, 2, 0.0);
        linear.SetElement(1, 2, 0.0);
        t.Multiply(linear);
        rc.SetRecordTransform(cx, cy, t);
        m_transformed = true;
    } else {
        const int dx = view.WorldToDeviceX(cx), dy = view.WorldToDeviceY(cy);
        rect = CDeviceRect { rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy };
    }
}

void CBoxPlacement::Restore()
{
    // Resets only a transform this object set. Clearing the flag lets Restore be called early,
    // with the destructor's later call doing nothing.
    if (m_transformed)
        m_context.ResetTransform();
    m_transformed = false;
}

void RegisterBoxKinds()
{
    CKindOperations& image = KindOperations(16);
    image.writePayload = WriteBoxPayload<CImageEntityData, ImageDataOf>;
    image.readPayload = ReadBoxPayload<CImageEntityData>;
    image.regenerate = [](CCurveEntity& e) { e.RegenerateRectangle(); };
    CKindOperations& box = KindOperations(15);
    box.writePayload = WriteBoxPayload<CTextBoxEntityData, TextBoxDataOf>;
    box.readPayload = ReadBoxPayload<CTextBoxEntityData>;
    box.regenerate = [](CCurveEntity& e) { e.RegenerateRectangle2(); };
}

// ---- the entity ----

void CCurveEntity::RegenerateRectangle()
{
    const CImageEntityData* d = ImageDataOf(*this);
    if (!d)
        return;
    // The outline is a copy of these values, so it has to be regenerated after any of them
    // changes.
    SetBoxOutline(*this, d->x, d->y, d->width, d->height, d->angle, d->transform);
    Invalidate();
}

void CCurveEntity::TransparentBlit(CDrawingDevice& dc, const CDeviceImage& bitmap, int x, int y, int width,
                                   int height, std::uint32_t transparent)
{
    dc.DrawImageKeyed(bitmap, CDeviceRect { x, y, x + width, y + height }, CDeviceColor::FromColorRef(transparent));
}

int CCurveEntity::BlitImage(CDrawingDevice& dc, int left, int top, int right, int bottom)
{
    const CImageEntityData* d = ImageDataOf(*this);
    if (!d || !d->image.IsValid())
        return 0;
    const CRasterImage& picture = d->image;
    CDeviceImage dib;
    if (!CreateDibForDC(dib, dc, picture.GetWidth(), picture.GetHeight()))
        return 0;
    // The picture's rows count from the bottom; the buffer's from the top.
    for (int row = 0; row < picture.GetHeight(); ++row) {
        std::uint32_t* out = dib.pixels.data() + static_cast<std::size_t>(row) * dib.width;
        // In a picture 3 rows high, buffer row 0 reads picture row 2. The mask drops the top byte
        // of the colour and the OR makes each pixel opaque.
        for (int col = 0; col < picture.GetWidth(); ++col)
            out[col] = 0xFF000000u | (picture.GetPixelColor(col, picture.GetHeight() - 1 - row) & 0xFFFFFF);
    }
    dc.DrawImage(dib, CDeviceRect { left, top, right, bottom });
    return 1;
}

int CCurveEntity::DrawImageEntity(CRenderContext& rc)
{
    CImageEntityData* d = ImageDataOf(*this);
    if (!d || !rc.m_pDC || !rc.m_pView)
        return 1;
    CDrawingDevice& dc = *rc.m_pDC;
    const bool selected = IsSelectedUnmarked() != 0;
    bool shown = false;
    {
        // The block ends the placement before the outline is drawn. The curve already includes the
        // angle and the transform, so under the device transform it would be turned twice.
        CBoxPlacement box(rc, d->x, d->y, d->width, d->height, d->angle, d->transform);
        const CDeviceRect& r = box.rect;
        const bool large = r.right - r.left > kMinPicturePixels || r.bottom - r.top > kMinPicturePixels;
        if (large)
            shown = BlitImage(dc, r.left, r.top, r.right, r.bottom) != 0;
        if (selected)
            DrawSelectionHatch(rc, r.left, r.top, r.right, r.bottom, -1);
    }
    // The outline is skipped only for a picture that was painted and is not selected. Small,
    // missing and selected pictures all get it.
    if (shown && !selected)
        return 1;
    DrawPcurve(dc, *rc.m_pView, curve);
    return 1;
}

}  // namespace velmora
