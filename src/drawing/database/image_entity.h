// The picture entity (kind 16): a rectangle of given width and height centred on a position,
// turned by an angle and by the entity's own transform, showing a picture embedded in the drawing
// or loaded from its file. The outline (the geometry curve) is what hit tests, extents and
// selection use.
//
// Stored record after the pcurve block: position x, y, width, height, angle (doubles); the file
// path (counted string); embedded (int32); an option word (int32, kept, not interpreted); when
// embedded, the picture's byte count (int32) and bytes, encoded in the type the path's extension
// names; the transform's record.
//
// Embedded bytes are kept as they were read and written back unchanged, so a drawing saved again
// holds the very same picture; only a picture embedded without bytes of its own is encoded.
// Pictures are outside input: the byte count is checked against the bytes left, and a picture
// that cannot be decoded leaves the entity drawing its outline, after a message with the path.
#pragma once

#include "drawing/model/curve_entity.h"
#include "drawing/model/transform_2d.h"
#include "import/raster/raster_image.h"
#include "platform/device/drawing_device.h"

#include <cstdint>
#include <memory>
#include <string>

namespace velmora {

class CRenderContext;

// The picture (its path) cannot be read: only its outline is drawn.
inline constexpr int kMsgPictureNotReadable = 64040;

class CImageEntityData : public CKindData {
public:
    CImageEntityData() = default;
    CImageEntityData(const CImageEntityData&) = default;
    CImageEntityData& operator=(const CImageEntityData&) = default;
    std::unique_ptr<CKindData> Clone() const override { return std::make_unique<CImageEntityData>(*this); }

    int Write(CRecordStream& s) const;
    // 0 with the stream failed for a record cut short or a byte count that cannot be right; a
    // picture that cannot be decoded is reported and left empty (1).
    int Read(CRecordStream& s);
    // Takes encoded picture bytes as the embedded picture; false (picture left empty, the bytes
    // kept) when they do not decode in the type of the path's extension.
    bool SetEmbeddedBytes(std::string bytes, std::string* error = nullptr);

    double x = 0.0, y = 0.0;
    std::uint8_t positionFlag = 1;
    double width = 100.0, height = 100.0;
    double angle = 0.0;
    std::string filePath;
    std::int32_t embedded = 0;
    std::int32_t option = 0;
    CRasterImage image;
    // The embedded picture as stored.
    std::string bytes;
    CTransform2D transform;
    double aspect = 1.0;

private:
    bool DecodeStored(std::string* error);
};

CImageEntityData* ImageDataOf(const CCurveEntity& entity);

// A pixel buffer of width x height for the device (32 bits a pixel, white); 0 when no buffer of
// that size can be made.
int CreateDibForDC(CDeviceImage& bitmap, const CDrawingDevice& dc, int width, int height);

// ---- the boxes of kinds 15 and 16 ----

// The closed outline of a w x h rectangle about the origin, turned by the angle, then by the
// transform moved to (x, y); a size below 1e-7 becomes 10 x the drawing tolerance.
void SetBoxOutline(CCurveEntity& e, double x, double y, double w, double h, double angle,
                   const CTransform2D& transform);

// The device rectangle of a box and the device transform it is drawn under: (-bx, -by, bx, by)
// about the box's centre, under the angle and the transform when either turns it, else moved to
// the centre's device point. Restores the context's transform when it goes.
class CBoxPlacement {
public:
    CBoxPlacement(CRenderContext& context, double x, double y, double w, double h, double angle,
                  const CTransform2D& transform);
    ~CBoxPlacement() { Restore(); }
    CBoxPlacement(const CBoxPlacement&) = delete;
    CBoxPlacement& operator=(const CBoxPlacement&) = delete;
    void Restore();

    CDeviceRect rect {};

private:
    CRenderContext& m_context;
    bool m_transformed = false;
};

// The database's operations of kinds 15 and 16.
void RegisterBoxKinds();

}  // namespace velmora
