/*
 * Chooses the page size for a kind and maps page millimetres to device units and back. SetPage
 * must come before SetupDrawingArea, which derives from the page the scales and offsets that the
 * conversions read. The mirror flag is applied at conversion time, so it can change without a new
 * setup.
 */
#include "document/drawing_frame.h"

#include "document/document_kind.h"

#include <algorithm>
#include <cmath>

namespace velmora {

PageSize CDrawingFrame::ComputePageExtents(int kind, PageSize paper, PageSize current, PageSize fitted)
{
    if (IsSectionKind(kind))
        return paper;
    if (kind == 8)
        return {278.0, 100.0};
    if (kind == 9)
        return {278.0, 158.0};
    if (IsPanelKind(kind))
        return current;
    if (kind == 20 || kind == 21)
        return fitted;
    return {kGraphPageWidthMm, kGraphPageHeightMm};
}

PageSize CDrawingFrame::PaperForKind(int kind, double horzMm, double vertMm)
{
    if (IsTiledKind(kind))
        return {horzMm, vertMm};
    return {std::max(horzMm, vertMm), std::min(horzMm, vertMm)};
}

void CDrawingFrame::SetupDrawingArea(int kind, int scrollWidth, int scrollHeight, bool printing)
{
    m_areaWidth = scrollWidth - 10;
    m_areaHeight = scrollHeight - 10;
    // Below kind 12 one side of the area shrinks to keep the page's proportions: a 278 x 203 page
    // in an 810 x 810 scroll area gets 800 x 584.
    if (kind < 12 && m_page.width > 0 && m_page.height > 0 && m_areaHeight > 0) {
        double r = m_page.width / m_page.height;
        if (r > static_cast<double>(m_areaWidth) / m_areaHeight)
            m_areaHeight = static_cast<int>(m_areaWidth / r + 0.5);
        else
            m_areaWidth = static_cast<int>(r * m_areaHeight + 0.5);
    }
    if (printing) {
        m_scaleX = kPrinterUnitsPerMm;
        m_scaleY = -kPrinterUnitsPerMm;
        m_offsetX = m_offsetY = 0;
        return;
    }
    m_scaleX = m_page.width > 0 ? m_areaWidth / m_page.width : 1.0;
    m_scaleY = m_page.height > 0 ? m_areaHeight / m_page.height : 1.0;
    m_offsetX = m_offsetY = 5.0;
    // One scale for both axes, the smaller, keeps the drawing undistorted and within the area.
    if (kind == 20 || kind == 21)
        m_scaleX = m_scaleY = std::min(m_scaleX, m_scaleY);
}

int CDrawingFrame::ToDeviceX(double x) const
{
    if (m_mirror)
        x = m_page.width - x;
    return static_cast<int>(x * m_scaleX + m_offsetX + 0.5);
}

int CDrawingFrame::ToDeviceY(double y) const
{
    // On the printer y = 10 gives -99.5 here, which the cast cuts to -99, not -100.
    return static_cast<int>(y * m_scaleY + m_offsetY + 0.5);
}

double CDrawingFrame::DeviceToWorldX(int x) const
{
    double w = (x - m_offsetX) / m_scaleX;
    return m_mirror ? m_page.width - w : w;
}

double CDrawingFrame::DeviceToWorldY(int y) const
{
    return (y - m_offsetY) / m_scaleY;
}

int CDrawingFrame::LengthToDeviceY(double mm) const
{
    return static_cast<int>(std::fabs(m_scaleY) * mm + 0.5);
}

}  // namespace velmora
