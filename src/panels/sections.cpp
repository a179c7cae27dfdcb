// The root and tip sections from the archive, their scaled outlines, the sections between them
// and their previews.

#include "panels/pannello.h"

#include "platform/reporter.h"
#include "shared/database/database.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace velmora {

namespace {

constexpr int kMsgSectionMissing = 62853;

double Lerp(double a, double b, double t)
{
    return (1.0 - t) * a + t * b;
}

} // namespace

// Slot 0 is the root and 1 the tip; any other slot takes the chord of the current rib, which must
// be set beforehand.
double CPannelloBase::SlotChord(int slot) const
{
    return slot == 0 ? Corda0 : slot == 1 ? Corda1 : CurrentChord;
}

bool CPannelloBase::LoadSections()
{
    const bool root = LoadSection(0);
    // Done before the tip is loaded, because LoadSection scales by this chord and a zero would
    // collapse the outline to a point.
    if (m_kind != PanelKind::Ribbed && Corda1 < 1e-6)
        Corda1 = 0.1;
    return root && LoadSection(1);
}

// Slots 0 and 1 read their section from the archive; slot 2 uses the points InterpolateSectionAt
// left in Sections[2]. The outline is emptied first, so after a failed load it stays empty, which
// SetUpRib detects by its size.
bool CPannelloBase::LoadSection(int slot)
{
    CPointArray& outline = SectionOutline[slot];
    outline.RemoveAll();
    // Section points are in percent of chord: x = 40 on a chord of 250 becomes 100.
    const double scale = SlotChord(slot) * 0.01;
    CProfilo& section = Sections[slot];
    const bool ribbed = m_kind == PanelKind::Ribbed;
    const bool cnc = m_kind == PanelKind::Cnc;
    // The CNC kind always repanels and resamples: its cut paths need a dense outline.
    const bool interpolate = cnc || Interpola[slot] != 0;

    if (slot == 2) {
        // The interpolated section has no setting of its own and follows the root's.
        Interpola[2] = Interpola[0];
    } else {
        const std::string& name = slot == 0 ? NomeProfilo0 : NomeProfilo1;
        // The name reaches the archive as a bound parameter only.
        if (!section.LoadByName(name, false, g_pDatabase)) {
            ReportError(kMsgSectionMissing, name.c_str());
            // The cast relies on every panel that is not ribbed being a CPannelloSchiuma.
            if (!ribbed)
                static_cast<CPannelloSchiuma*>(this)->MaxThicknessX[slot]
                    = section.m_maxThicknessPosition * SlotChord(slot) * 0.01;
            return false;
        }
        section.Normalize(false);
        // One sparse surface is enough to repanel both.
        if (interpolate && (section.m_upper.GetSize() < 100 || section.m_lower.GetSize() < 100)) {
            section.Repanel(260, 1.0f, 0.15f, 0.2f, 1.0f, 1.0f, 1.0f, 1.0f);
            if (ribbed)
                section.Normalize(false);
        }
        // Must follow the normalising and repanelling, since the thickness figures it sets are
        // read below and by ThicknessScale.
        section.ComputeGeometryParameters();
        // The interpolation reads the tip on a resampled copy: never one of the coordinates
        // before this load.
        section.m_upper.DropResampled();
        section.m_lower.DropResampled();
        if (!ribbed)
            static_cast<CPannelloSchiuma*>(this)->MaxThicknessX[slot]
                = section.m_maxThicknessPosition * SlotChord(slot) * 0.01;
    }

    const CPointArray& upper = section.m_upper;
    const CPointArray& lower = section.m_lower;
    // The upper surface runs backwards and the lower forwards, so they meet at their first points
    // and form one continuous outline.
    for (int i = upper.GetSize() - 1; i >= 0; --i)
        outline.Add(upper[i]->x * scale, upper[i]->y * scale, 1);
    for (int i = 0; i < lower.GetSize(); ++i) {
        // A shared first point is kept once, as a repeated one would make a segment of no length.
        // Two surfaces of 50 points that share it give 99. The comparison is in percent of chord,
        // before scaling.
        if (i == 0 && upper.GetSize() > 0 && std::fabs(lower[0]->x - upper[0]->x) < 0.00001
            && std::fabs(lower[0]->y - upper[0]->y) < 0.00001)
            continue;
        outline.Add(lower[i]->x * scale, lower[i]->y * scale, 1);
    }
    if (interpolate)
        outline.Resample(m_nSampleCount);
    return true;
}

void CPannelloBase::InterpolateSectionAt(double t, double scale)
{
    CProfilo& current = Sections[2];
    current.m_upper.RemoveAll();
    current.m_lower.RemoveAll();
    CProfilo& root = Sections[0];
    CProfilo& tip = Sections[1];
    // Upper and lower surfaces have separate caches; with a shared one each call would displace
    // the other's answer.
    const std::vector<double>& upper = TipYAtRootX(tip.m_upper, root.m_upper, m_tipYAtRootX[0]);
    for (int i = 0; i < root.m_upper.GetSize(); ++i) {
        const CPenPoint& p = *root.m_upper[i];
        current.m_upper.Add(p.x, Lerp(p.y, upper[static_cast<size_t>(i)], t) * scale, 1);
    }
    const std::vector<double>& lower = TipYAtRootX(tip.m_lower, root.m_lower, m_tipYAtRootX[1]);
    for (int i = 0; i < root.m_lower.GetSize(); ++i) {
        const CPenPoint& p = *root.m_lower[i];
        current.m_lower.Add(p.x, Lerp(p.y, lower[static_cast<size_t>(i)], t) * scale, 1);
    }
    // LoadSection skips this for slot 2, and AddRibNumber needs the thickness position it sets.
    current.ComputeGeometryParameters();
}

// Returns the tip's y at each root x, recomputed only when the inputs changed. The reference
// points into the cache and holds until the next call with the same cache. An empty root gives an
// empty result.
const std::vector<double>& CPannelloBase::TipYAtRootX(CPointArray& tip, const CPointArray& root, CSurfaceYCache& cache)
{
    const int n = root.GetSize();
    // The first look-up builds the tip's resampled copy (and drops its repeated points) as the
    // look-ups always did; its answer is the first value whether the rest is kept or not.
    const double first = n > 0 ? tip.YAtX(root[0]->x, false) : 0.0;
    const CPointArray* resampled = tip.Resampled();
    const int m = resampled && n > 0 ? resampled->GetSize() : 0;
    // Stricter than ==: 0.0 and -0.0 count as different, while a NaN matches an identical NaN.
    auto sameBits = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // Compared where they stand: the kept answer serves while both inputs are bit for bit those
    // it was made from.
    auto unchanged = [&] {
        // The sizes are compared first so that the loops below cannot index past the cached
        // arrays. The surface is stored as x, y pairs, so 130 points take 260 values. With no
        // resampled points the cache is not used.
        if (m == 0 || cache.x.size() != static_cast<size_t>(n) || cache.y.size() != cache.x.size()
            || cache.surface.size() != 2 * static_cast<size_t>(m))
            return false;
        for (int i = 0; i < n; ++i)
            if (!sameBits(root[i]->x, cache.x[static_cast<size_t>(i)]))
                return false;
        for (int i = 0; i < m; ++i) {
            const CPenPoint& q = *(*resampled)[i];
            if (!sameBits(q.x, cache.surface[2 * static_cast<size_t>(i)])
                || !sameBits(q.y, cache.surface[2 * static_cast<size_t>(i) + 1]))
                return false;
        }
        return true;
    };
    if (unchanged())
        return cache.y;
    std::vector<double> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t>(i)] = root[i]->x;
    std::vector<double> surface;
    surface.reserve(2 * static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
        surface.push_back((*resampled)[i]->x);
        surface.push_back((*resampled)[i]->y);
    }
    cache.y.assign(static_cast<size_t>(n), 0.0);
    // Index 0 reuses the look-up already made above.
    for (int i = 0; i < n; ++i)
        cache.y[static_cast<size_t>(i)] = i == 0 ? first : tip.YAtX(x[static_cast<size_t>(i)], false);
    cache.x = std::move(x);
    cache.surface = std::move(surface);
    return cache.y;
}

namespace {

// The factor that makes the absolute thickness vary linearly along a straight-tapered span.
double ThicknessScale(
    const CProfilo& root, const CProfilo& tip, double chord0, double chord1, double chord, double t)
{
    const double t0 = root.m_maxThickness;
    const double t1 = tip.m_maxThickness;
    const double absolute = Lerp(chord0 * t0 * 0.01, chord1 * t1 * 0.01, t);
    const double relative = Lerp(t0, t1, t);
    const double denominator = relative * chord * 0.01;
    // A section without thickness or chord is left unscaled.
    return std::fabs(denominator) > 1e-12 ? absolute / denominator : 1.0;
}

} // namespace

// CurrentChord must already belong to this rib. An index out of range leaves Sections[2] as it
// was, and a zero span gives the root section. Only the straight-tapered planform corrects the
// thickness.
void CPannello::InterpolateRibSection(int rib)
{
    if (rib < 0 || rib >= RibStations.GetSize())
        return;
    const double t = LunghezzaST != 0.0 ? RibStations[rib]->x / LunghezzaST : 0.0;
    const double scale
        = TipoPianta == 0 ? ThicknessScale(Sections[0], Sections[1], Corda0, Corda1, CurrentChord, t) : 1.0;
    InterpolateSectionAt(t, scale);
}

void CPannelloSchiuma::InterpolateSection(int index)
{
    // Index 0 is the root and NumDimeNaso the tip, so 2 of 8 gives 0.25. The cast prevents an
    // integer division, which would give 0 for each step before the last.
    const double t = NumDimeNaso > 0 ? static_cast<double>(index) / NumDimeNaso : 0.0;
    const bool trapezoid = TipoPianta == 0 || m_kind == PanelKind::Cnc;
    const double scale
        = trapezoid ? ThicknessScale(Sections[0], Sections[1], Corda0, Corda1, CurrentChord, t) : 1.0;
    InterpolateSectionAt(t, scale);
}

void CPannelloBase::DrawSectionPreviews(CSheetItem* drawing)
{
    DrawSectionPreview(0, drawing);
    DrawSectionPreview(1, drawing);
}

// Without a drawing the preview goes to the slot's own RibDrawing. The target is emptied first, so
// this must precede other drawing into the same item.
void CPannelloBase::DrawSectionPreview(int slot, CSheetItem* drawing)
{
    CSheetItem& item = drawing ? *drawing : RibDrawing[slot];
    item.m_contours.RemoveAll();
    item.m_labels.RemoveAll();
    CContour* c = item.m_contours.GetAt(item.m_contours.AddNew());
    const CPointArray& outline = SectionOutline[slot];
    for (int i = 0; i < outline.GetSize(); ++i)
        c->AddPoint(outline[i]->x, outline[i]->y);
    // The chord line is a second contour, from the origin to the slot's chord length; CNC panels
    // do not get one.
    if (LineaCorda && m_kind != PanelKind::Cnc) {
        CContour* chord = item.m_contours.GetAt(item.m_contours.AddNew());
        chord->m_nPenStyle = 1;
        chord->AddPoint(0.0, 0.0);
        chord->AddPoint(SlotChord(slot), 0.0);
    }
    item.m_contours.RecalcExtents();
}

} // namespace velmora
