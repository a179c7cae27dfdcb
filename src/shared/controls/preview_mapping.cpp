/*
 * Fits a world rectangle into a device rectangle and produces the grid positions and readout
 * texts. The constructor fixes one scale and a pair of matching centre points, and the conversions
 * in both directions use only these. Grid and readouts take millimetres and do their arithmetic in
 * the display unit.
 */
#include "shared/controls/preview_mapping.h"

#include "platform/text_format.h"
#include "shared/settings/unita_misura.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kMaxGridLines = 50;
}  // namespace

CPreviewMapping::CPreviewMapping(const DeviceRect& device, const PreviewRect& world)
{
    const double ww = world.Width(), wh = world.Height();
    const double dw = device.Width(), dh = device.Height();
    // The smaller ratio makes both sides fit: 100 x 100 mm in 800 x 600 pixels gives 6, not 8. A
    // side without extent is left out to avoid dividing by zero.
    if (ww > 0 && wh > 0)
        m_scale = std::min(dw / ww, dh / wh);
    else if (ww > 0)
        m_scale = dw / ww;
    else if (wh > 0)
        m_scale = dh / wh;
    // The negated test also catches NaN. The scale must not be zero, because the conversions to
    // world coordinates divide by it.
    if (!(m_scale > 0) || !std::isfinite(m_scale))
        m_scale = 1;
    // Centre of the world on the centre of the device.
    m_wx0 = (world.left + world.right) / 2;
    m_wy0 = (world.bottom + world.top) / 2;
    m_dx0 = device.left + dw / 2;
    m_dy0 = device.top + dh / 2;
}

PreviewRect CPreviewMapping::ToWorld(int x0, int y0, int x1, int y1) const
{
    const double ax = ToWorldX(x0), bx = ToWorldX(x1), ay = ToWorldY(y0), by = ToWorldY(y1);
    // Device y runs downwards, so the corners may come out swapped; min and max restore the order.
    return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

PreviewRect WidenForFit(const PreviewRect& r)
{
    const double mx = r.Width() * 0.1, my = r.Height() * 0.1;
    return {r.left - mx, r.bottom - my, r.right + mx, r.top + my};
}

std::vector<double> GridLines(double fromMm, double toMm, const CDialUnitaMisura& units)
{
    std::vector<double> out;
    const double x0 = units.FromMm(fromMm), x1 = units.FromMm(toMm);
    double step = units.IsInches() ? 1 : 10;
    // A span of 500 mm stays at 10 mm steps, while 600 mm would need 60 lines and goes to 100 mm.
    if ((x1 - x0) / step > kMaxGridLines)
        step *= units.IsInches() ? 12 : 10;
    for (double v = std::trunc(x0 / step) * step; v < x1; v += step)
        out.push_back(units.ToMm(v));
    return out;
}

std::string CursorReadout(double xMm, double yMm, const CDialUnitaMisura& units)
{
    const std::string u = units.GetUnitAbbrev();
    return StrFormat("    x = %.3lf %s - y = %.3lf %s", units.FromMm(xMm), u.c_str(), units.FromMm(yMm), u.c_str());
}

std::string MeasureReadout(double x0Mm, double y0Mm, double x1Mm, double y1Mm, const CDialUnitaMisura& units)
{
    const std::string u = units.GetUnitAbbrev();
    const double dx = units.FromMm(x1Mm) - units.FromMm(x0Mm);
    const double dy = units.FromMm(y1Mm) - units.FromMm(y0Mm);
    const double d = std::sqrt(dx * dx + dy * dy);
    // The angle runs from -180 to 180 degrees, positive upwards: dx = 30, dy = 40 gives d = 50 and
    // alpha = 53.13.
    const double alpha = std::atan2(dy, dx) * kDegreesPerRadian;
    return StrFormat("dx = %.3f %s, dy = %.3f %s, d = %.3f %s, alpha = %.2f\u00b0      ", dx, u.c_str(), dy, u.c_str(), d,
                     u.c_str(), alpha);
}

}  // namespace velmora
