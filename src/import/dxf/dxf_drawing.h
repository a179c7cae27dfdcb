// The DXF drawing a document and its views hold: the owner of one drawing store, forwarding to the
// store's functions, with the layer states as the layers dialog reads and writes them.
#pragma once

#include "drawing/model/view_extents.h"
#include "import/dxf/dxf_contours.h"
#include "import/dxf/dxf_reader.h"
#include "import/dxf/dxf_render.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora {

class CDxfDrawing {
public:
    // A new store; 0 when there is one already (the first is kept) or memory is short.
    int Create();
    // Frees the store; its result (1 when one was freed).
    int Free();
    // Reads a DXF file into the store; 0 without one.
    int Load(const std::filesystem::path& path, const DxfProgress& progress = {});
    // Paints the drawing in its view; 0 without a store.
    int Draw(CDrawingDevice& dc, const DxfCancel& cancel = {}) const;
    // Appends the drawing's lines, arcs, polylines and splines as contours; 0 without a store.
    int ToContours(CContourList& list, const DxfCancel& cancel = {}) const;

    // 0 without a store.
    int SetViewport(int x, int y, int width, int height);
    int GetView(DxfViewState& out) const;
    int SetView(const DxfViewState& view);
    int GetExtents(CViewExtents& out) const;
    // Fits the world rectangle, or the whole drawing when null, into the viewport.
    int ZoomTo(const DxfRect* rect);

    // Every layer's name and visibility value, in table order; both empty without a store.
    void GetLayers(std::vector<std::string>& names, std::vector<std::int32_t>& states) const;
    // Each layer takes the value of the first entry of its exact name; a layer not named keeps its
    // own.
    void SetLayers(const std::vector<std::string>& names, const std::vector<std::int32_t>& states);

    const DxfDrawingData* Data() const { return m_drawing.get(); }

private:
    DxfDrawingHandle m_drawing;
};

}  // namespace velmora
