// Dumps one page of a panel sheet into a DXF file through the kernel's DXF module, for tests that
// read the placed parts back with an independent reader: one polyline per contour of every placed
// item, in page millimetres (y upwards) with the item's offsets and mirrors applied as the drawing
// applies them, closed where the contour is (its last point repeats its first, or it is drawn
// closed). Header only: the users link the kernel and the drawing model.
#pragma once

#include "drawing/model/contour.h"
#include "drawing/model/sheet_page.h"
#include "kernel/dxf/dxf_entity.h"
#include "kernel/dxf/dxf_file.h"

#include <cmath>
#include <filesystem>
#include <vector>

namespace velmora::test {

// The placed extents of the dumped contours.
struct SheetDumpExtents {
    double left = 1e300, bottom = 1e300, right = -1e300, top = -1e300;
    int polylines = 0;
    int closed = 0;
};

inline bool DumpSheetPageDxf(const CSheetPage& page, const std::filesystem::path& file, SheetDumpExtents* extents = nullptr)
{
    using namespace velmora::kernel;
    CKDxfFile* f = DxfOpen(file.c_str(), kDxfWrite | kDxfAscii);
    if (!f)
        return false;
    SheetDumpExtents ext;
    bool ok = true;
    for (int i = 0; i < page.m_items.GetSize() && ok; ++i) {
        const CSheetItem& item = *page.m_items.GetAt(i);
        const CViewExtents& m = item.m_contours.m_extents;
        for (int c = 0; c < item.m_contours.GetSize() && ok; ++c) {
            const CContour& contour = *item.m_contours.GetAt(c);
            if (contour.GetSize() < 2)
                continue;
            std::vector<CKPoint> points;
            for (int k = 0; k < contour.GetSize(); ++k) {
                double x = contour.GetAt(k)->x, y = contour.GetAt(k)->y;
                if (item.m_nMirrorX)
                    x = m.right + m.left - x;
                if (item.m_nMirrorY)
                    y = m.top + m.bottom - y;
                CKPoint p{};
                p.x = x + item.m_dOffsetX;
                p.y = y + item.m_dOffsetY;
                points.push_back(p);
            }
            const CKPoint& a = points.front();
            const CKPoint& b = points.back();
            bool closed = contour.m_nDrawClosed != 0;
            if (points.size() > 2 && std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9) {
                points.pop_back();  // the closing flag stands for the repeated point
                closed = true;
            }
            for (const CKPoint& p : points) {
                ext.left = std::min(ext.left, p.x);
                ext.right = std::max(ext.right, p.x);
                ext.bottom = std::min(ext.bottom, p.y);
                ext.top = std::max(ext.top, p.y);
            }
            ++ext.polylines;
            ext.closed += closed ? 1 : 0;
            ok = DxfWritePolyline(f, "0", points.data(), nullptr, static_cast<int>(points.size()), closed);
        }
    }
    if (!ok) {
        DxfAbandon(f);
        return false;
    }
    if (extents)
        *extents = ext;
    return DxfClose(f);
}

}  // namespace velmora::test
