// Stand-ins for the item builders of the rib, cut-contour and nose sheets, so that the sheet
// layout links and can be tried on panels: each item is a rectangle of the station's chord by a
// tenth of it. Removed when the real builders land.
#include "panels/pannello.h"

#include "platform/text_format.h"

#include <cmath>
#include <stdexcept>

namespace velmora {

namespace {

void FillRectangle(CSheetItem& item, int key, const std::string& name, double chord)
{
    if (!std::isfinite(chord) || chord <= 0.0)
        throw std::invalid_argument("no usable chord");
    item.m_nKey = key;
    item.m_strName = name;
    item.m_contours.RemoveAll();
    CContour outline;
    outline.AddPoint(0.0, 0.0);
    outline.AddPoint(chord, 0.0);
    outline.AddPoint(chord, 0.1 * chord);
    outline.AddPoint(0.0, 0.1 * chord);
    outline.AddPoint(0.0, 0.0);
    item.m_contours.AddCopy(outline);
    item.m_contours.RecalcExtents();
}

CSheetItem& LastItem(CSheetItemList& items)
{
    if (items.GetSize() == 0)
        throw std::logic_error("no item to fill");
    return *items.GetAt(items.GetSize() - 1);
}

// The linear chord at span fraction t.
double LinearChord(const CPannelloBase& p, double t)
{
    if (!std::isfinite(t) || t < -1e-9 || t > 1.0 + 1e-9)
        throw std::invalid_argument("station outside the panel");
    return (1.0 - t) * p.Corda0 + t * p.Corda1;
}

double RibChord(const CPannello& p, int i)
{
    if (i < 0 || i >= p.RibStations.GetSize() || !(p.LunghezzaST > 0.0))
        throw std::invalid_argument("no such rib");
    return LinearChord(p, p.RibStations[i]->x / p.LunghezzaST);
}

} // namespace

void CPannello::BuildRibSheetItems(int i)
{
    FillRectangle(LastItem(Sheets[0].Items), i, StrFormat("Centina #%2.2i", i + 1), RibChord(*this, i));
}

void CPannello::BuildContourSheetItems(int i)
{
    FillRectangle(LastItem(Sheets[2].Items), i, StrFormat("Centina #%2.2i", i + 1), RibChord(*this, i));
}

void CPannello::BuildNoseRibItems(int i)
{
    FillRectangle(LastItem(Sheets[1].Items), i, StrFormat("Dima naso #%2.2i", i + 1), RibChord(*this, i));
}

void CPannello_Pol::BuildNoseTemplateItems(int a)
{
    if (NumDimeNaso <= 0)
        throw std::invalid_argument("no nose templates");
    FillRectangle(LastItem(Sheets[1].Items), a, StrFormat("Dima naso #%2.2i", a + 1),
        LinearChord(*this, static_cast<double>(a) / NumDimeNaso));
}

void CPannello_Pol_Cnc::BuildNoseTemplateItems(int a)
{
    if (NumDimeNaso <= 0)
        throw std::invalid_argument("no nose templates");
    FillRectangle(LastItem(Sheets[1].Items), a, StrFormat("Dima naso #%2.2i", a + 1),
        LinearChord(*this, static_cast<double>(a) / NumDimeNaso));
}

} // namespace velmora
