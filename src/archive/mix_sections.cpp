/*
 * Builds a new section from two source sections and stores it as an archive row. Each mix or
 * combination first passes through Start, which empties the result and turns away sources without
 * two usable surfaces. It then fills the result's upper and lower point arrays and ends by
 * recomputing the geometry parameters from them. The mixes walk the points of one source and look
 * up the other source's ordinate at the same x, so both sources must already share one chord
 * scale, which LoadMixSource arranges. StoreNewSection takes the finished result.
 */
#include "archive/mix_sections.h"

#include "shared/section/profilo.h"

namespace velmora {

namespace {

// The panelling of the mixes: XFoil's bunching 1.0, trailing-to-leading-edge density ratio 0.15,
// refined-area ratio 0.2, no refined ranges.
constexpr float kBunching = 1.0f;
constexpr float kEndRatio = 0.15f;
constexpr float kRefinedRatio = 0.2f;

double Share(int percent)
{
    return percent / 100.0;
}

// Empties the result; false when a source has no outline to mix (an empty archive, a section
// that did not load): the result then stays empty.
bool Start(const CProfilo& a, const CProfilo& b, CProfilo& result)
{
    // The result is emptied before the sources are checked, so it must be a different object from
    // both a and b. Passing a source as the result would wipe its surfaces here and make the check
    // below fail.
    result.m_upper.RemoveAll();
    result.m_lower.RemoveAll();
    if (HasSurfaces(a) && HasSurfaces(b))
        return true;
    result.ComputeGeometryParameters();
    return false;
}

}  // namespace

bool HasSurfaces(const CProfilo& section)
{
    return section.m_upper.GetSize() >= 2 && section.m_lower.GetSize() >= 2;
}

bool LoadMixSource(const std::string& name, CProfilo& section, CDatabase* database)
{
    // Loading goes into a local section, so on an unknown or empty name the caller's section keeps
    // its former content.
    CProfilo loaded;
    if (name.empty() || !loaded.LoadByName(name, false, database))
        return false;
    loaded.Normalize(false);
    section = loaded;
    return true;
}

void RepanelForMix(CProfilo& section)
{
    // The two surfaces are counted together: 130 + 129 points are repanelled, 130 + 130 are left
    // as they are.
    if (section.m_upper.GetSize() + section.m_lower.GetSize() < kMixMinimumPoints)
        section.Repanel(kMixPanelNodes, kBunching, kEndRatio, kRefinedRatio, 1.0f, 1.0f, 1.0f, 1.0f);
}

void MixUniform(CProfilo& a, CProfilo& b, int share, CProfilo& mix)
{
    if (!Start(a, b, mix))
        return;
    const double s = Share(share);
    // At 50 the points still come from A, from 51 on they come from B. Only the x positions depend
    // on this choice. The blend puts the ordinates back in A, B order, so a share of 70 gives 0.3
    // * yA + 0.7 * yB although p is then B's point.
    const bool baseIsA = share <= 50;
    CProfilo& base = baseIsA ? a : b;
    CProfilo& other = baseIsA ? b : a;
    auto blend = [&](const CPointArray& baseSurface, CPointArray& otherSurface, CPointArray& out) {
        for (int i = 0; i < baseSurface.GetSize(); ++i) {
            const CPenPoint& p = *baseSurface.GetAt(i);
            const double yOther = otherSurface.YAtX(p.x, false);
            const double yA = baseIsA ? p.y : yOther;
            const double yB = baseIsA ? yOther : p.y;
            out.Add(p.x, (1.0 - s) * yA + s * yB, 1);
        }
    };
    blend(base.m_upper, other.m_upper, mix.m_upper);
    blend(base.m_lower, other.m_lower, mix.m_lower);
    mix.ComputeGeometryParameters();
}

void MixFrontRear(CProfilo& a, CProfilo& b, int front, int rear, CProfilo& mix)
{
    if (!Start(a, b, mix))
        return;
    RepanelForMix(a);
    RepanelForMix(b);
    const double fa = Share(front);
    const double fc = Share(rear);
    auto blend = [&](const CPointArray& surfaceA, CPointArray& surfaceB, CPointArray& out) {
        for (int i = 0; i < surfaceA.GetSize(); ++i) {
            const CPenPoint& p = *surfaceA.GetAt(i);
            // f runs from 0 at the leading edge to 1 at the trailing edge, on a chord of 0 .. 100.
            // The weights add up to 1 at each x: with front 20 and rear 80, x = 25 gives wB = 0.25
            // * 0.8 + 0.75 * 0.2 = 0.35 and wA = 0.65.
            const double f = p.x / 100.0;
            const double wA = f * (1.0 - fc) + (1.0 - f) * (1.0 - fa);
            const double wB = f * fc + (1.0 - f) * fa;
            out.Add(p.x, wA * p.y + wB * surfaceB.YAtX(p.x, false), 1);
        }
    };
    blend(a.m_upper, b.m_upper, mix.m_upper);
    blend(a.m_lower, b.m_lower, mix.m_lower);
    mix.ComputeGeometryParameters();
}

void MixShapeCamber(CProfilo& a, CProfilo& b, ThicknessCamber& cacheA, ThicknessCamber& cacheB, int shape,
                    int camber, CProfilo& mix)
{
    if (!Start(a, b, mix))
        return;
    RepanelForMix(a);
    RepanelForMix(b);
    // The split has to follow the repanelling, because the cached curves carry the x positions of
    // the section they were made from. Once both caches are filled, the loop below reads nothing
    // else, so a changed section has no effect until its cache is cleared.
    if (cacheA.Empty())
        a.SplitThicknessCamber(cacheA.halfThickness, cacheA.meanLine);
    if (cacheB.Empty())
        b.SplitThicknessCamber(cacheB.halfThickness, cacheB.meanLine);
    const double sa = Share(shape);
    const double sb = Share(camber);
    for (int i = 0; i < cacheA.halfThickness.GetSize(); ++i) {
        const CPenPoint& p = *cacheA.halfThickness.GetAt(i);
        const double tB = cacheB.halfThickness.YAtX(p.x, false);
        const double cA = cacheA.meanLine.YAtX(p.x, false);
        const double cB = cacheB.meanLine.YAtX(p.x, false);
        const double t = tB * sa + p.y * (1.0 - sa);
        const double c = cB * sb + cA * (1.0 - sb);
        // Thickness is laid off vertically at the same x, not at right angles to the mean line.
        // With c = 1 and t = 7 the upper point is at 8 and the lower one at -6.
        mix.m_upper.Add(p.x, c + t, 1);
        mix.m_lower.Add(p.x, c - t, 1);
    }
    mix.ComputeGeometryParameters();
}

void MixUpperLower(CProfilo& a, CProfilo& b, const SurfaceChoices& choices, int upper, int lower, CProfilo& mix)
{
    if (!Start(a, b, mix))
        return;
    RepanelForMix(a);
    RepanelForMix(b);
    // The new surface of `side` (0 upper, 1 lower): a choice equal to the side takes that
    // section's surface as it is, the other one is mirrored.
    auto build = [](CProfilo& sa, int choiceA, CProfilo& sb, int choiceB, int side, double share, CPointArray& out) {
        CPointArray& surfaceA = choiceA == 0 ? sa.m_upper : sa.m_lower;
        CPointArray& surfaceB = choiceB == 0 ? sb.m_upper : sb.m_lower;
        // The sign is +1 when the chosen surface already lies on the side being built and -1 when
        // it has to be mirrored: a lower surface at y = -3 feeds the new upper surface as +3.
        const double signA = (choiceA != 0) == (side != 0) ? 1.0 : -1.0;
        const double signB = (choiceB != 0) == (side != 0) ? 1.0 : -1.0;
        for (int i = 0; i < surfaceA.GetSize(); ++i) {
            const CPenPoint& p = *surfaceA.GetAt(i);
            out.Add(p.x, signB * surfaceB.YAtX(p.x, false) * share + signA * p.y * (1.0 - share), 1);
        }
    };
    build(a, choices.aForUpper, b, choices.bForUpper, 0, Share(upper), mix.m_upper);
    build(a, choices.aForLower, b, choices.bForLower, 1, Share(lower), mix.m_lower);
    mix.ComputeGeometryParameters();
}

void CombineShapeCamber(CProfilo& a, CProfilo& b, CProfilo& result)
{
    if (!Start(a, b, result))
        return;
    ThicknessCamber ta;
    ThicknessCamber tb;
    a.SplitThicknessCamber(ta.halfThickness, ta.meanLine);
    b.SplitThicknessCamber(tb.halfThickness, tb.meanLine);
    result.BuildFromThicknessCamber(ta.halfThickness, tb.meanLine);
    result.ComputeGeometryParameters();
}

void CombineUpperLower(const CProfilo& a, const CProfilo& b, int upperChoice, int lowerChoice, CProfilo& result)
{
    if (!Start(a, b, result))
        return;
    auto append = [](const CPointArray& from, double sign, CPointArray& to) {
        for (int i = 0; i < from.GetSize(); ++i)
            to.Add(from.GetAt(i)->x, sign * from.GetAt(i)->y, 1);
    };
    // The points are copied with their own x positions, so the new upper and lower surfaces may
    // differ in number and spacing of points.
    if (upperChoice == 0)
        append(a.m_upper, 1.0, result.m_upper);
    else
        append(a.m_lower, -1.0, result.m_upper);
    if (lowerChoice != 0)
        append(b.m_lower, 1.0, result.m_lower);
    else
        append(b.m_upper, -1.0, result.m_lower);
    result.ComputeGeometryParameters();
}

bool StoreNewSection(CProfilo& result, const std::string& name, const std::string& notes, CDatabase* database)
{
    if (!HasSurfaces(result))
        return false;
    // All changes are made on a copy, so a failed store leaves the caller's result with its name,
    // notes and points as they were.
    CProfilo stored = result;
    stored.m_name = CProfilo::CutToCharacters(name, CProfilo::kMaxNameLength);
    stored.m_notes = CProfilo::CutToCharacters(notes, CProfilo::kMaxNotesLength);
    // A new row has no polars, so there is nothing to move with the chord: the normalising is
    // done in memory only.
    stored.Normalize(false);
    // The copy still carries whatever id the result had; it is reset so that the save makes a new
    // row.
    stored.m_id = -1;
    if (!stored.Save(-1, 0, database))
        return false;
    result = stored;
    return true;
}

}  // namespace velmora
