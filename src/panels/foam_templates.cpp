// The template lines of the hand-cut foam core: the upper and lower guiding edges of the root and
// tip templates, moved to the template planes that may stand off the panel ends and allowed for
// the wire and the melted foam, with the section outline in that plane and the template angle.
#include "panels/hole_shapes.h"
#include "panels/line_offset.h"
#include "panels/line_segment.h"
#include "panels/pannello.h"

#include "drawing/model/contour.h"

#include <algorithm>
#include <cmath>

namespace velmora {

int CLineSegment::SetAtX(const CLineSegment& a, const CLineSegment& b, double atX)
{
    x = atX;
    y = 0.0;
    z = 0.0;
    if (!(std::fabs(a.x - b.x) >= 0.001))
        return 0;
    CPenPoint out;
    if (!IntersectSegmentAtX(atX, CPenPoint { a.x, a.y }, CPenPoint { b.x, b.y }, out, 1, 1))
        return 0;
    y = out.y;
    if (!IntersectSegmentAtX(atX, CPenPoint { a.x, a.z }, CPenPoint { b.x, b.z }, out, 1, 1))
        return 0;
    z = out.y;
    return std::isfinite(y) && std::isfinite(z) ? 1 : 0;
}

namespace {

double Chord(const CPannelloBase& p, int end)
{
    return end == 0 ? p.Corda0 : p.Corda1;
}

double Incidence(const CPannelloBase& p, int end)
{
    return end == 0 ? p.Incidenza0 : p.Incidenza1;
}

} // namespace

void CPannello_Pol::BuildTemplates(double d, double k0, double k1)
{
    auto report = [this](int step) {
        if (Progress) {
            Progress->SetProgress(step, ProgressTotal);
            Progress->PumpMessages();
        }
    };
    BuildTemplateLines(0, 1);
    report(1);
    BuildTemplateLines(1, 0);
    report(2);
    if (std::fabs(d) > 0.1 || std::fabs(k0) > 0.1 || std::fabs(k1) > 0.1) {
        double up[2] = { 0.0, 0.0 }, down[2] = { 0.0, 0.0 };
        const double k[2] = { k0, k1 };
        for (int e = 0; e < 2; ++e) {
            switch (DimaTipo) {
            case 0:
                up[e] = (k[e] - d) / 2.0;
                down[e] = -(d + k[e]) / 2.0;
                break;
            case 1:
                up[e] = (d + k[e]) / 2.0;
                down[e] = -(d + k[e]) / 2.0;
                break;
            case 2:
                up[e] = k[e] / 2.0;
                down[e] = -k[e] / 2.0;
                break;
            default:
                break;
            }
        }
        OffsetTemplateLine(TemplateUpper[0], up[0], 1);
        OffsetTemplateLine(TemplateUpper[1], up[1], 1);
        report(3);
        OffsetTemplateLine(TemplateLower[0], down[0], 0);
        OffsetTemplateLine(TemplateLower[1], down[1], 0);
        report(4);
    }
    if (!TemplateUpper[0].IsEmpty() && !TemplateUpper[1].IsEmpty()) {
        for (int e = 0; e < 2; ++e) {
            TemplateLeadingEnd[e] = *TemplateUpper[e][0];
            TemplateTrailingEnd[e] = *TemplateUpper[e].GetLast();
        }
    }
}

void OffsetLineAsContour(CPointArray& line, double distance, int isUpper)
{
    if (line.GetSize() < 2 || !std::isfinite(distance))
        return;
    CContour c;
    for (int i = 0; i < line.GetSize(); ++i)
        c.AddPoint(line[i]->x, line[i]->y);
    c.RecalcExtents();
    c.Offset(-distance, 0, 0);
    line.RemoveAll();
    // The offset closes the line: its last two points belong to the closing edge.
    for (int i = 0; i + 2 < c.GetSize(); ++i)
        line.Add(c[i]->x, c[i]->y, 1);
    // The joint with the closing edge can leave the first point standing off the line's start.
    while (line.GetSize() >= 2) {
        const bool higher = line[0]->y > line[1]->y;
        if (isUpper ? higher : !higher)
            line.RemoveAt(0);
        else
            break;
    }
    // A template edge is a function of x: points that run back are dropped, and the walk looks
    // again at the stretch before, where removing a point can uncover another turn-back.
    for (int i = 0; i + 1 < line.GetSize();) {
        if (line[i]->x > line[i + 1]->x) {
            line.RemoveAt(i);
            i = std::max(0, i - 20);
        } else {
            ++i;
        }
    }
}

void CPannello_Pol::OffsetTemplateLine(CPointArray& line, double distance, int isUpper)
{
    OffsetLineAsContour(line, distance, isUpper);
}

double CPannello_Pol::TemplateScaleFactor(int end) const
{
    // The chord where the template stands, DimaD beyond the end, on the straight chord line of
    // the panel; the holes and marks measured on the end's chord scale by it.
    const int other = 1 - end;
    CPenPoint out;
    if (!IntersectSegmentAtXEx(-DimaD[end], 0.0, Chord(*this, end), LunghezzaST, Chord(*this, other), out, 1, 1))
        return 1.0;
    const double r = out.y / Chord(*this, end);
    return out.y > 0.0 && std::isfinite(r) ? r : 1.0;
}

void CPannello_Pol::BuildTemplateLines(int e, int o)
{
    TemplateUpper[e].RemoveAll();
    TemplateLower[e].RemoveAll();
    TemplateSection[e].RemoveAll();
    CPointArray& rotated = RotatedOutline[e];
    const int lead = rotated.FindMinXIndex(nullptr);
    const bool plain = (DimaD[e] < 0.1 && TipoPianta == 0) || (e == 0 && TipoPianta == 1);
    if (plain) {
        for (int i = lead; i >= 0; --i)
            TemplateUpper[e].AddCopy(*rotated[i]);
        if (lead >= 0)
            for (int i = lead; i < rotated.GetSize(); ++i)
                TemplateLower[e].AddCopy(*rotated[i]);
        TemplateAngle[e] = Incidence(*this, e) * M_PI / 180.0;
        TemplateSection[e].CopyFrom(SectionOutline[e], 0);
        return;
    }

    const double at = -DimaD[e];
    CLineSegment r;
    const CLineSegment angleE(0.0, std::sin(Incidence(*this, e) * M_PI / 180.0), 0.0);
    const CLineSegment angleO(LunghezzaST, std::sin(Incidence(*this, o) * M_PI / 180.0), 0.0);
    if (r.SetAtX(angleE, angleO, at))
        TemplateAngle[e] = std::asin(std::clamp(r.y, -1.0, 1.0));

    const double ce = Chord(*this, e), co = Chord(*this, o);
    const double ratio = ce > 0.0 && std::isfinite(co / ce) ? co / ce : 1.0;
    // Each point of end e continued through its match on end o's surface of the same side.
    auto extrapolate = [&](CPointArray& own, CPointArray& far, int from, int to, int step, bool upper,
                           CPointArray& target) {
        if (far.GetSize() < 2)
            return;
        for (int i = from; i != to; i += step) {
            const CPenPoint& p = *own[i];
            const double xo = p.x * ratio;
            const double yo = upper ? far.UpperYAtX(xo, false) : far.LowerYAtX(xo, false);
            if (r.SetAtX(CLineSegment(0.0, p.x, p.y), CLineSegment(LunghezzaST, xo, yo), at))
                target.Add(r.y, r.z, 1);
        }
    };
    CPointArray& section = SectionOutline[e];
    const int sectionLead = section.FindMinXIndex(nullptr);
    if (sectionLead >= 0) {
        extrapolate(section, SectionOutline[o], 0, sectionLead + 1, 1, true, TemplateSection[e]);
        extrapolate(section, SectionOutline[o], sectionLead + 1, section.GetSize(), 1, false, TemplateSection[e]);
    }
    if (TipoPianta == 0) {
        if (lead >= 0) {
            extrapolate(rotated, RotatedOutline[o], lead, -1, -1, true, TemplateUpper[e]);
            extrapolate(rotated, RotatedOutline[o], lead, rotated.GetSize(), 1, false, TemplateLower[e]);
        }
    } else {
        BuildEllipticTipTemplate();
    }
}

void CPannello_Pol::BuildEllipticTipTemplate()
{
    TemplateUpper[1].RemoveAll();
    TemplateLower[1].RemoveAll();
    // Levelled copies: the rotated outlines stay what the other builders read.
    CPointArray root(RotatedOutline[0]), tip(RotatedOutline[1]);
    const CPointArray& section = SectionOutline[1];
    if (root.GetSize() < 3 || tip.GetSize() < 3 || section.GetSize() < 3)
        return;
    root.LevelChord();
    tip.LevelChord();
    const CPenPoint* sectionLead = section.FindMinX();
    const double P = TipLeadingEdgeY;
    const double L = P - sectionLead->x;
    const double R = P - section[0]->x;
    const CPenPoint* rootLead = root.FindMinX();
    const double start = rootLead->x;
    const double Lr = std::fabs(root[0]->x - rootLead->x);
    const double step = std::max(1.0, Lr * 0.001);
    if (!std::isfinite(start) || !std::isfinite(Lr) || !std::isfinite(L) || !std::isfinite(R))
        return;

    auto build = [&](bool upper, CPointArray& line) {
        int k = 0;
        const long long n = static_cast<long long>(std::ceil((Lr - start) / step));
        for (long long s = 0; s < n; ++s) {
            double x = start + step * static_cast<double>(s);
            if (!(x < Lr))
                break;
            if (x > -R) {
                line.Add(x, 0.0, 0);
            } else if (x <= -L - step) {
                line.Add(x, 0.0, 2);
                k = line.GetSize();
            } else {
                x = std::max(x, -L);
                const double yr = upper ? root.UpperYAtX(x, false) : root.LowerYAtX(x, false);
                const double yt = upper ? tip.UpperYAtX(x + L, false) : tip.LowerYAtX(x + L, false);
                CLineSegment q;
                if (q.SetAtX(CLineSegment(0.0, x + L, yt), CLineSegment(LunghezzaST, x, yr), -DimaD[1]))
                    line.Add(q.y - L, q.z, 1);
            }
        }
        // Ahead of the tip the line lies on the chord: where that is further from the surface
        // than the template's height allows, the stretch before the tip bends towards it.
        const double h = DimaH[1] - 5.0;
        if (k > 0 && k < line.GetSize()) {
            const double dy = line[0]->y - line[k]->y;
            if (std::fabs(dy) > h) {
                const double amount = upper ? std::fabs(dy + h) : std::fabs(dy - h);
                for (int m = 0; m <= k; ++m) {
                    const double f = static_cast<double>(m) / k;
                    line[k - m]->y += (upper ? 1.0 : -1.0) * f * f * f * amount;
                }
            }
        }
    };
    build(true, TemplateUpper[1]);
    build(false, TemplateLower[1]);
}

void CPannello_Pol::CutTemplateHoles(int e, int selected, CPointArray& section, CSheetItem* item, int toTemplatePlane)
{
    // Only the preview has a base copy to start again from; a template item is built on.
    CSheetItem& target = item ? *item : RibDrawing[e];
    if (m_nPreviewMode != -1 && !item)
        target.CopyFrom(RibBase[e]);
    const int o = 1 - e;
    const double chord = Chord(*this, e) * (toTemplatePlane ? TemplateScaleFactor(e) : 1.0);
    double t = 0.0;
    if (ApplicaCoperturaSup)
        t = std::max(t, SpessoreCoperturaSup);
    if (ApplicaCoperturaInf)
        t = std::max(t, SpessoreCoperturaInf);
    const double thickness = Sections[e].m_maxThickness * chord * 0.01;
    for (int i = 0; i < Alleggerimenti.GetSize(); ++i) {
        const CAlleggerimento& hole = Alleggerimenti[i];
        CContour* c = target.m_contours.GetAt(target.m_contours.AddNew());
        c->m_nColor = i == selected ? kSheetHighlightColor : 0;
        double x1 = e == 0 ? hole.x1_0 : hole.x1_1, x2 = e == 0 ? hole.x2_0 : hole.x2_1;
        if (toTemplatePlane) {
            CLineSegment r;
            const double x1o = o == 0 ? hole.x1_0 : hole.x1_1, x2o = o == 0 ? hole.x2_0 : hole.x2_1;
            if (!r.SetAtX(CLineSegment(0.0, x1, x2), CLineSegment(LunghezzaST, x1o, x2o), -DimaD[e]))
                continue;
            x1 = r.y;
            x2 = r.z;
        }
        if (!std::isfinite(x1) || !std::isfinite(x2) || section.GetSize() < 6 || !(chord > 0.0))
            continue;
        const double b = thickness * hole.SpessBordoPerc * 0.01 + t;
        if (hole.TipoSezione == 0)
            ProfileHole(section, b, x1, x2, chord, *c, true);
        else
            EllipseHole(section, thickness, hole.SpessBordoPerc, x1, x2, chord, *c);
    }
    target.m_contours.RecalcExtents();
}

} // namespace velmora
