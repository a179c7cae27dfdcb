/*
 * Owns one drawing store through m_drawing and passes each request on to the free functions that
 * work on it. Create must come before Load, and the other calls hand over the raw pointer, which
 * is null until then. Layer names and states travel as two parallel lists, so that a dialog can
 * edit them away from the store.
 */
#include "import/dxf/dxf_drawing.h"

#include <algorithm>

namespace velmora {

int CDxfDrawing::Create()
{
    if (m_drawing)
        return 0;
    m_drawing = DxfDrawingCreate();
    return m_drawing ? 1 : 0;
}

int CDxfDrawing::Free()
{
    return DxfDrawingFree(m_drawing);
}

int CDxfDrawing::Load(const std::filesystem::path& path, const DxfProgress& progress)
{
    return m_drawing ? DxfLoadDrawing(*m_drawing, 0, path, progress) : 0;
}

int CDxfDrawing::Draw(CDrawingDevice& dc, const DxfCancel& cancel) const
{
    // The fonts a paint selects are its own and given back by it.
    return DxfDrawingPaint(m_drawing.get(), dc, cancel);
}

int CDxfDrawing::ToContours(CContourList& list, const DxfCancel& cancel) const
{
    return DxfToContours(m_drawing.get(), list, cancel);
}

int CDxfDrawing::SetViewport(int x, int y, int width, int height)
{
    return DxfDrawingSetViewport(m_drawing.get(), x, y, width, height);
}

int CDxfDrawing::GetView(DxfViewState& out) const
{
    return DxfDrawingGetView(m_drawing.get(), out);
}

int CDxfDrawing::SetView(const DxfViewState& view)
{
    return DxfDrawingSetView(m_drawing.get(), view);
}

int CDxfDrawing::GetExtents(CViewExtents& out) const
{
    // A local rectangle receives the extents, so out keeps its value when there are none.
    DxfRect r;
    if (!DxfDrawingGetExtents(m_drawing.get(), r))
        return 0;
    out = CViewExtents(r.left, r.top, r.right, r.bottom);
    return 1;
}

int CDxfDrawing::ZoomTo(const DxfRect* rect)
{
    return DxfDrawingZoomTo(m_drawing.get(), rect);
}

void CDxfDrawing::GetLayers(std::vector<std::string>& names, std::vector<std::int32_t>& states) const
{
    names.clear();
    states.clear();
    if (!m_drawing)
        return;
    for (const DxfLayerRecord& layer : m_drawing->layers) {
        names.push_back(layer.name);
        states.push_back(layer.visible);
    }
}

void CDxfDrawing::SetLayers(const std::vector<std::string>& names, const std::vector<std::int32_t>& states)
{
    if (!m_drawing)
        return;
    // Pairs end at the shorter list: with three names and two states the third name is not looked
    // up, so states is not read past its end.
    const std::size_t n = std::min(names.size(), states.size());
    for (DxfLayerRecord& layer : m_drawing->layers) {
        // The search runs for each layer of the table, so layers that share a name take the same
        // value.
        const auto at = std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(n), layer.name);
        if (at != names.begin() + static_cast<std::ptrdiff_t>(n))
            layer.visible = states[static_cast<std::size_t>(at - names.begin())];
    }
}

}  // namespace velmora
