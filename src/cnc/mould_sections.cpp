/*
 * Builds the 3D cross-sections of a panel mould between a root and a tip section. A constructor
 * copies the panel's planform and reads the saved settings; LoadSections must then fill both
 * sections before any outline can be blended. ComputeStations gives positions t as fractions of
 * Lunghezza, and ComputeSection turns one t into an upper and a lower point list. It takes chord,
 * sweep, twist and height from the law methods, while SectionOutline blends, resamples and tilts
 * the outline. The laws read member values without checking them, so the two Limit methods hold
 * the allowed ranges.
 */
#include "cnc/mould.h"

#include "drawing/model/curve_entity.h"
#include "panels/pannello.h"
#include "platform/reporter.h"
#include "shared/database/database.h"
#include "shared/settings/ini_file.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr int kMsgSectionMissing = 62853;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

double Lerp(double a, double b, double u)
{
    // Written as a weighted sum so that u = 0 gives exactly a and u = 1 exactly b. Values of u
    // outside 0..1 extrapolate, which TwistAngle uses for negative curvature.
    return (1.0 - u) * a + u * b;
}

double ClampUnit(double u)
{
    // Rounding can push a ratio slightly past 1, where asin would return NaN.
    return std::clamp(u, -1.0, 1.0);
}

// Inserts `per(k)` equally spaced stations into the interval between stations k - 1 and k.
template <class Count>
void Refine(CPointArray& list, Count per)
{
    // The result grows in a separate list because the loop still reads the old stations by index.
    // With stations 0 and 1 and per(1) = 3, the new ones are 0.25, 0.5 and 0.75.
    CPointArray out;
    const int n = list.GetSize();
    for (int k = 0; k < n; ++k) {
        if (k > 0) {
            const int extra = per(k);
            const double a = list[k - 1]->x, b = list[k]->x;
            for (int e = 1; e <= extra; ++e)
                out.Add(a + (b - a) * e / (extra + 1), 0.0, 1);
        }
        out.Add(list[k]->x, 0.0, 1);
    }
    list = out;
}

void RefineNearRoot(CPointArray& list, int m)
{
    // The first interval gets m extra stations, the next m - 1, down to one in interval m. With m
    // = 2, stations 0, 1, 2, 3 become 0, 0.33, 0.67, 1, 1.5, 2, 3. An m of 0 changes nothing.
    Refine(list, [m](int k) { return k <= m ? m - k + 1 : 0; });
}

void RefineNearTip(CPointArray& list, int j)
{
    // Mirror of RefineNearRoot: interval j + 1 gets one extra station and each later one gets one
    // more. With 10 stations and j = 6, intervals 7, 8 and 9 get 1, 2 and 3.
    Refine(list, [j](int k) { return k > j ? k - j : 0; });
}

}  // namespace

// ---- construction and settings ---------------------------------------------------------------

CDialStampoPannello::CDialStampoPannello()
{
    Units.Load();
    LoadSettings();
}

void CDialStampoPannello::CopyPanel(CPannelloBase& panel)
{
    // Must come before the copies below, which read the panel's planform fields.
    panel.ComputePlanform();
    TipoPianta = panel.TipoPianta;
    Lunghezza = panel.Lunghezza;
    Corda0 = panel.Corda0;
    Corda1 = panel.Corda1;
    Incidenza0 = panel.Incidenza0;
    Incidenza1 = panel.Incidenza1;
    Freccia = panel.Freccia;
    // For TipoPianta 0 both lengths are equal, so the ratio LunghezzaST / Lunghezza used for the
    // last station is 1.
    LunghezzaST = TipoPianta == 0 ? panel.Lunghezza : panel.LunghezzaST;
    NomeProfilo0 = panel.NomeProfilo0;
    NomeProfilo1 = panel.NomeProfilo1;
    Units.Load();
    LoadSettings();
}

CDialStampoPannello::CDialStampoPannello(CPannello& panel)
{
    CopyPanel(panel);
}

CDialStampoPannello::CDialStampoPannello(CPannello_Pol& panel)
{
    CopyPanel(panel);
}

CDialStampoPannello::CDialStampoPannello(CPannello_Pol_Cnc& panel)
{
    // Has to run before LunghezzaST is overwritten, since it sets that field too.
    CopyPanel(panel);
    // A CNC core has no elliptical tip.
    LunghezzaST = Lunghezza;
}

void CDialStampoPannello::LoadSettings()
{
    // Values are taken as stored, without range checks; LimitValues and LimitTwistDihedral do the
    // clamping. Keys must stay the same as in SaveSettings, or a value falls back to its default
    // on the next load.
    const CIniFile ini;
    CIniFile::Batch batch(ini);
    const char* s = kSection;
    TipoStampo = ini.GetInt(s, "TipoStampo", 0);
    Parte = ini.GetInt(s, "Parte", 0);
    Negativo = ini.GetInt(s, "Negativo", 0);
    Estrusione = ini.GetDouble(s, "Estrusione", 0.0);
    BordoRoot = ini.GetDouble(s, "BordoRoot", 10.0);
    BordoTip = ini.GetDouble(s, "BordoTip", 10.0);
    BordoBE = ini.GetDouble(s, "BordoBE", 10.0);
    BordoBU = ini.GetDouble(s, "BordoBU", 10.0);
    AltezzaRoot = ini.GetDouble(s, "AltezzaRoot", 50.0);
    AltezzaTotale = ini.GetDouble(s, "AltezzaTotale", 100.0);
    Diedro = ini.GetDouble(s, "Diedro", 0.0);
    TipoDiedro = ini.GetInt(s, "TipoDiedro", 0);
    CurvaturaDiedro = ini.GetInt(s, "CurvaturaDiedro", 50);
    PosPercAsseSwashout = ini.GetDouble(s, "PosPercAsseSwashout", 25.0);
    TipoSvergolamento = ini.GetInt(s, "TipoSvergolamento", 0);
    CurvaturaSvergolamento1 = ini.GetInt(s, "CurvaturaSvergolamento1", 50);
    CurvaturaSvergolamento2 = ini.GetInt(s, "CurvaturaSvergolamento2", 50);
    NumSezioni = ini.GetInt(s, "NumSezioni", 50);
    NumAround = ini.GetInt(s, "NumAround", 100);
    TerminaleEllittico = ini.GetInt(s, "TerminaleEllittico", 0);
    Inverti = ini.GetInt(s, "Inverti", 0);
    Doppio = ini.GetInt(s, "Doppio", 0);
    InterpolazioneAvanzata = ini.GetInt(s, "InterpolazioneAvanzata", 0);
    ConcentraSuBE = ini.GetInt(s, "ConcentraSuBE", 0);
    VersoAlto = ini.GetInt(s, "VersoAlto", 0);
    ProfiloVerticale = ini.GetInt(s, "ProfiloVerticale", 0);
}

bool CDialStampoPannello::SaveSettings() const
{
    CIniFile ini;
    CIniFile::Batch batch(ini);
    const char* s = kSection;
    bool ok = true;
    // The write stands before "&& ok" so that it still runs after an earlier failure; swapped, the
    // first failed key would stop all later ones from being written.
    auto I = [&](const char* key, int v) { ok = ini.WriteInt(s, key, v) && ok; };
    auto D = [&](const char* key, double v) { ok = ini.WriteDouble(s, key, v) && ok; };
    I("TipoStampo", TipoStampo);
    I("Parte", Parte);
    I("Negativo", Negativo);
    D("Estrusione", Estrusione);
    D("BordoRoot", BordoRoot);
    D("BordoTip", BordoTip);
    D("BordoBE", BordoBE);
    D("BordoBU", BordoBU);
    D("AltezzaRoot", AltezzaRoot);
    D("AltezzaTotale", AltezzaTotale);
    D("Diedro", Diedro);
    I("TipoDiedro", TipoDiedro);
    I("CurvaturaDiedro", CurvaturaDiedro);
    D("PosPercAsseSwashout", PosPercAsseSwashout);
    I("TipoSvergolamento", TipoSvergolamento);
    I("CurvaturaSvergolamento1", CurvaturaSvergolamento1);
    I("CurvaturaSvergolamento2", CurvaturaSvergolamento2);
    I("NumSezioni", NumSezioni);
    I("NumAround", NumAround);
    I("TerminaleEllittico", TerminaleEllittico);
    I("Inverti", Inverti);
    I("Doppio", Doppio);
    I("InterpolazioneAvanzata", InterpolazioneAvanzata);
    I("ConcentraSuBE", ConcentraSuBE);
    I("VersoAlto", VersoAlto);
    I("ProfiloVerticale", ProfiloVerticale);
    // Commit comes first for the same reason: it is attempted even when a write has failed, but
    // the result is then still false.
    return batch.Commit() && ok;
}

bool CDialStampoPannello::LoadSections(CDatabase* database)
{
    // A null database means the program's global one.
    if (database == nullptr)
        database = g_pDatabase;
    // Index 0 is the root and index 1 the tip throughout. On failure the method stops at once, so
    // the root may already be replaced when the tip cannot be loaded.
    const std::string* names[2] = { &NomeProfilo0, &NomeProfilo1 };
    for (int i = 0; i < 2; ++i) {
        CProfilo& p = Sections[i];
        if (!p.LoadByName(*names[i], false, database)) {
            ReportError(kMsgSectionMissing, names[i]->c_str());
            return false;
        }
        // The outline code scales by chord / 100 and treats x = 100 as the trailing edge, so the
        // sections have to be in percent of chord before they are used.
        p.Normalize(false);
        p.Repanel(260, 1.0f, 0.15f, 0.2f, 1.0f, 1.0f, 1.0f, 1.0f);
        p.ComputeGeometryParameters();
    }
    return true;
}

void CDialStampoPannello::LimitValues()
{
    // AltezzaRoot is limited in this loop first, because both lower bounds of AltezzaTotale depend
    // on it.
    for (double* v : { &BordoRoot, &BordoTip, &BordoBE, &BordoBU, &AltezzaRoot })
        *v = std::max(*v, 0.0);
    AltezzaTotale = std::max(AltezzaTotale, AltezzaRoot);
    // Makes room for a raised tip: with AltezzaRoot 50 and Diedro 80, a total of 100 becomes 130.
    // A negative Diedro has no effect, as the line above already demands at least AltezzaRoot.
    AltezzaTotale = std::max(AltezzaTotale, Diedro + AltezzaRoot);
    NumSezioni = std::clamp(NumSezioni, 1, 100);
    NumAround = std::clamp(NumAround, 50, 250);
}

void CDialStampoPannello::LimitTwistDihedral()
{
    // The curvatures are percentages that the laws divide by 100 to get a blend weight between -1
    // and 1; the axis position is a percentage of the local chord.
    CurvaturaDiedro = std::clamp(CurvaturaDiedro, -100, 100);
    PosPercAsseSwashout = std::clamp(PosPercAsseSwashout, 0.0, 100.0);
    CurvaturaSvergolamento1 = std::clamp(CurvaturaSvergolamento1, -100, 100);
    CurvaturaSvergolamento2 = std::clamp(CurvaturaSvergolamento2, -100, 100);
}

// ---- stations ----------------------------------------------------------------------------------

void CDialStampoPannello::ComputeStations(CPointArray& list) const
{
    list.RemoveAll();
    // At least one interval, so the division below cannot be by zero and the list holds both ends.
    const int ns = std::max(m_ns, 1);
    // The last station: 1 with the elliptical tip, otherwise the fraction of the length where the
    // panel is cut off. SectionOutline repeats this expression to find the joint, so both must
    // change together.
    const double a = TerminaleEllittico || Lunghezza <= 0.0 ? 1.0 : LunghezzaST / Lunghezza;
    const double s = a / ns;
    if (TipoPianta == 0) {
        for (int i = 0; i <= ns; ++i)
            list.Add(i * s, 0.0, 1);
    } else {
        // Sine spacing crowds the stations towards the tip, where an elliptical chord shrinks
        // fastest. With ns = 2 and a = 1 they are 0, 0.707 and 1. Dividing by the last sine makes
        // the final station land on a.
        const double last = std::sin(ns * s * kPi / 2.0);
        for (int i = 0; i <= ns; ++i) {
            const double t = std::sin(i * s * kPi / 2.0);
            list.Add(last > 0.0 ? t * a / last : i * s, 0.0, 1);
        }
    }
    if (TipoDiedro != 1)
        return;
    // A negative curvature makes DihedralHeight rise steeply at the root, so extra stations go
    // there. Each pass works on the already refined list: 51 stations with TipoPianta 0 give m = 8
    // and 36 more, then the pass with 4 adds another 10.
    if (CurvaturaDiedro < 0) {
        const int m = TipoPianta == 0 ? list.GetSize() / 6 : list.GetSize() / 8;
        RefineNearRoot(list, m);
        RefineNearRoot(list, 4);
        // Without ProfiloVerticale the sections also tilt with the slope, which changes fastest
        // here, so the first intervals are split further.
        if (!ProfiloVerticale) {
            RefineNearRoot(list, 4);
            RefineNearRoot(list, 2);
        }
    } else if (CurvaturaDiedro > 0 && TipoPianta == 0) {
        // A positive curvature is steepest at the tip. Sizes are read again for each pass: 51
        // stations give j = 43 and grow to 79, so the next pass starts from 75. Other planforms
        // are skipped because sine spacing already crowds their tip.
        RefineNearTip(list, static_cast<int>(list.GetSize() * 0.85));
        RefineNearTip(list, list.GetSize() - 4);
        if (!ProfiloVerticale) {
            RefineNearTip(list, list.GetSize() - 4);
            RefineNearTip(list, list.GetSize() - 2);
        }
    }
}

// ---- laws ----------------------------------------------------------------------------------

double CDialStampoPannello::TwistAngle(double t) const
{
    // Incidences are in degrees and the result is in radians. The ends are answered directly, so
    // they match the given incidences whatever the law.
    const double i0 = Incidenza0, i1 = Incidenza1, d = i1 - i0;
    if (t < 1e-7)
        return i0 * kDeg;
    if (std::fabs(t - 1.0) < 1e-7)
        return i1 * kDeg;
    if (std::fabs(i0 - i1) < 1e-7)
        return i0 * kDeg;
    const double lin = Lerp(i0, i1, t);
    switch (TipoSvergolamento) {
    case 0:
        return lin * kDeg;
    case 1: {
        // Blends chord times sine of the angle, the height difference between the section's ends,
        // instead of the angle itself. With chords 200 and 100 and incidences 0 and -2, the middle
        // gives about -0.67 degrees where the linear law gives -1. A chord near zero falls back to
        // linear.
        const double c = Lerp(Corda0, Corda1, t);
        if (std::fabs(c) < 1e-12)
            return lin * kDeg;
        return std::asin(ClampUnit(Lerp(Corda0 * std::sin(i0 * kDeg), Corda1 * std::sin(i1 * kDeg), t) / c));
    }
    case 2: {
        const int k = CurvaturaSvergolamento1;
        if (k == 0)
            return lin * kDeg;
        // Positive k holds the twist back towards the tip, negative k brings it forward to the
        // root. From 0 to -4 degrees at t = 0.5, linear is -2, k = 100 gives -1, k = 50 gives -1.5
        // and k = -100 gives -3.
        if (k > 0)
            return Lerp(lin, i0 + d * t * t, k / 100.0) * kDeg;
        return Lerp(lin, i0 + d * (1.0 - (1.0 - t) * (1.0 - t)), -k / 100.0) * kDeg;
    }
    case 3: {
        const int k = CurvaturaSvergolamento2;
        if (k == 0)
            return lin * kDeg;
        // One cosine curve serves both signs, since a negative weight extrapolates to the other
        // side of the line. From 0 to -4 degrees at t = 0.5, k = 100 gives about -1.17 and k =
        // -100 about -2.83.
        return Lerp(lin, Lerp(i0, i1, 1.0 - std::cos(kPi * t / 2.0)), k / 100.0) * kDeg;
    }
    default:
        return 0.0;
    }
}

double CDialStampoPannello::EllipseWidth(double, double b, double u)
{
    // cos(asin(u)) is sqrt(1 - u * u), the quarter ellipse: b = 1 and u = 0.6 give 0.8. Clamping
    // makes it 0 beyond the end instead of NaN.
    return b * std::cos(std::asin(ClampUnit(u)));
}

double CDialStampoPannello::DihedralHeight(double t) const
{
    // The height runs from AltezzaRoot at the root to AltezzaRoot + Diedro at the tip. Both ends
    // are answered directly, and so is any t outside 0..1, which DihedralSlope asks for when it
    // samples around an end.
    const double ar = AltezzaRoot, d = Diedro;
    if (t < 1e-7)
        return ar;
    if (t > 1.0 - 1e-7)
        return ar + d;
    if (std::fabs(d) < 1e-7)
        return ar;
    const double lin = Lerp(0.0, d, t) + ar;
    switch (TipoDiedro) {
    case 0:
        return lin;
    case 1: {
        const int k = CurvaturaDiedro;
        if (k == 0)
            return lin;
        // Positive k bends the line towards a quarter ellipse that stays low and climbs at the
        // tip; negative k uses one that climbs at the root. With AltezzaRoot 50, Diedro 100 and t
        // = 0.6, linear is 110, k = 100 gives 70 and k = 50 gives 90.
        if (k > 0)
            return Lerp(lin, ar + d * (1.0 - EllipseWidth(1.0, 1.0, t)), k / 100.0);
        return Lerp(lin, ar + d * EllipseWidth(1.0, 1.0, 1.0 - t), -k / 100.0);
    }
    default:
        return ar;
    }
}

double CDialStampoPannello::DihedralSlope(double t) const
{
    // At an inner station this is a central difference over two small steps of t, with the run
    // converted to length. A rise of 100 over a length of 1000 gives atan(0.1), about 0.0997
    // radians.
    return std::atan2(DihedralHeight(t + 0.00001) - DihedralHeight(t - 0.00001), Lunghezza * 0.00002);
}

double CDialStampoPannello::EllipticChord(double y) const
{
    // y is a distance along the span, not a fraction. At 0.6 of Lunghezza the chord is 0.8 of
    // Corda0, and at the full length it is zero.
    return Lunghezza > 0.0 ? Corda0 * std::cos(std::asin(ClampUnit(y / Lunghezza))) : Corda0;
}

double CDialStampoPannello::EllipticOffsets(double t) const
{
    // Shifts the shrinking chord so that, with Freccia 0, its middle stays at Corda0 / 2. For
    // Corda0 200 at t = 0.6 the chord is 160 and the shift -20, so the section spans 20 to 180.
    return -(Corda0 / 2.0 + Freccia) * (1.0 - EllipseWidth(1.0, 1.0, t));
}

// ---- sections --------------------------------------------------------------------------------

void CDialStampoPannello::ComputeSection(double t, CPoint3DArray& upper, CPoint3DArray& lower)
{
    upper.RemoveAll();
    lower.RemoveAll();
    double c, dx;
    if (TipoPianta == 0) {
        c = Lerp(Corda0, Corda1, t);
        dx = -Freccia * t;
    } else {
        c = EllipticChord(t * Lunghezza);
        dx = EllipticOffsets(t);
    }
    const double theta = TwistAngle(t), h = DihedralHeight(t);
    // The outline arrives already tilted, with its leading edge at x = Corda0 and its height
    // measured from the chord line.
    SectionOutline(t, upper, lower, c);
    // The twist axis lies at a percentage of the local chord behind the leading edge: Corda0 200,
    // chord 160 and 25 percent give 160. It is stated in the unshifted outline's coordinates, so
    // the rotation must precede the translation.
    const double px = Corda0 - c * PosPercAsseSwashout / 100.0;
    for (CPoint3DArray* a : { &upper, &lower })
        for (CPoint3D& p : *a) {
            p.RotateXY(theta, px, 0.0);
            p.Translate(dx, h, 0.0);
        }
}

double CDialStampoPannello::TiltPivotHeight(const CPoint3DArray& upper, const CPoint3DArray& lower) const
{
    if (TipoPianta == 0)
        return 0.0;
    // Takes the crest of the upper surface when dihedral and curvature have the same sign,
    // otherwise the lowest point of the lower one. Starting from 0 keeps the pivot on the chord
    // line if no point lies beyond it.
    double y = 0.0;
    if ((Diedro > 0) == (CurvaturaDiedro > 0)) {
        for (const CPoint3D& p : upper)
            y = std::max(y, p.y);
    } else {
        for (const CPoint3D& p : lower)
            y = std::min(y, p.y);
    }
    return y;
}

void CDialStampoPannello::SectionOutline(double t, CPoint3DArray& upper, CPoint3DArray& lower, double chord)
{
    const double z = t * Lunghezza;
    double r = 1.0;
    const CProfilo &root = Sections[0], &tip = Sections[1];
    // Blending percent thickness and chord separately would not give a linear real thickness. With
    // chords 200 and 100 and thicknesses of 10 and 20 percent, both ends are 20 thick but the
    // middle would be 22.5; r = 20 / 22.5 brings it back to 20. Zero thickness leaves r at 1.
    if (TipoPianta == 0) {
        const double th0 = root.m_maxThickness, th1 = tip.m_maxThickness;
        const double below = Lerp(th0, th1, t) * chord / 100.0;
        if (std::fabs(below) > 1e-12)
            r = Lerp(Corda0 * th0 / 100.0, Corda1 * th1 / 100.0, t) / below;
    }
    const bool havePoints = !root.m_upper.IsEmpty() && !root.m_lower.IsEmpty() && !tip.m_upper.IsEmpty()
        && !tip.m_lower.IsEmpty();
    if (chord >= 1.0 && havePoints) {
        const double scale = chord / 100.0;
        // Sections with the same name need no alignment of their crests, so the plain blend is
        // enough.
        if (InterpolazioneAvanzata && root.m_name != tip.m_name)
            InterpolateOutlineAdvanced(t, upper, lower, scale, r);
        else
            InterpolateOutline(t, upper, lower, scale, r);
    } else {
        // A chord below 1, as at an elliptical tip, or a section without points collapses to a
        // single place at the leading edge. The point is repeated as often as InterpolateOutline
        // would aim for, so the lists are not left empty.
        upper.RemoveAll();
        lower.RemoveAll();
        const int n = static_cast<int>(m_na * PointFactor());
        for (int i = 0; i < n; ++i) {
            upper.Add(CPoint3D { Corda0, 0.0, z, 0 });
            lower.Add(CPoint3D { Corda0, 0.0, z, 0 });
        }
    }
    // What is dropped depends only on the index and the list size, so two lists of equal size stay
    // matched point for point.
    if (ConcentraSuBE) {
        ThinRearPoints(upper);
        ThinRearPoints(lower);
    }
    // The section where a double panel meets its mirror image stays upright: tilted, the two
    // halves would cross there and leave the mould open along the joint.
    const double last = TerminaleEllittico || Lunghezza <= 0.0 ? 1.0 : LunghezzaST / Lunghezza;
    // The joint is the last station with Inverti and the root otherwise.
    const bool joint = Doppio && (Inverti ? t > last - 1e-7 : t < 1e-7);
    if (!ProfiloVerticale && !joint) {
        const double alpha = DihedralSlope(t);
        const double y0 = TiltPivotHeight(upper, lower);
        for (CPoint3DArray* a : { &upper, &lower })
            for (CPoint3D& p : *a)
                p.RotateYZ(alpha, y0, z);
    }
    // Makes the two surfaces share identical end points, so the outline is closed. The lists are
    // empty when an interpolation failed.
    if (!upper.IsEmpty() && !lower.IsEmpty()) {
        upper[0] = lower[0];
        upper.Last() = lower.Last();
    }
}

namespace {

// The midpoint of the two lists' ends at the back (append) or at the front (insert), when their
// heights differ: the outline is closed there.
void CloseEnd(CPointArray& a, CPointArray& b, bool front)
{
    if (a.IsEmpty() || b.IsEmpty())
        return;
    const CPenPoint& p = front ? *a[0] : *a.GetLast();
    const CPenPoint& q = front ? *b[0] : *b.GetLast();
    if (std::fabs(p.y - q.y) <= 1e-7)
        return;
    // Worked out before anything is inserted, because p and q refer into the lists and an
    // insertion may move their points.
    const double x = (p.x + q.x) / 2.0, y = (p.y + q.y) / 2.0;
    if (front) {
        a.InsertAt(0, x, y, 1);
        b.InsertAt(0, x, y, 1);
    } else {
        a.Add(x, y, 1);
        b.Add(x, y, 1);
    }
}

bool Divide(const CDialStampoPannello& mould, CPointArray& points, CPointArray& out, int n)
{
    // Emptied first, so an early failure leaves no old points behind. The count n is passed on
    // before PointFactor is applied.
    out.RemoveAll();
    if (points.GetSize() < 2)
        return false;
    CCurveEntity spline;
    if (!spline.SetSpline(&points))
        return false;
    mould.ResampleOutline(spline, out, n);
    return !out.IsEmpty();
}

void SetEnd(CPointArray& list, const CPenPoint& p, bool front)
{
    // Only the position is replaced; the point's other fields stay. The list must not be empty.
    CPenPoint& q = front ? *list[0] : *list.GetLast();
    q.x = p.x;
    q.y = p.y;
}

}  // namespace

void CDialStampoPannello::InterpolateOutline(double t, CPoint3DArray& upper, CPoint3DArray& lower, double scale,
    double ratio)
{
    // Cleared before any work, so a failed division below returns empty lists, which
    // SectionOutline checks for.
    upper.RemoveAll();
    lower.RemoveAll();
    CPointArray lists[2];
    CPointArray* surfaces[2][2] = { { &Sections[0].m_upper, &Sections[1].m_upper },
        { &Sections[0].m_lower, &Sections[1].m_lower } };
    for (int s = 0; s < 2; ++s) {
        CPointArray& root = *surfaces[s][0];
        CPointArray& tip = *surfaces[s][1];
        for (int i = 0; i < root.GetSize(); ++i) {
            const double x = root[i]->x, y = root[i]->y;
            // The root's x positions lead and the tip's height is looked up at the same x, so the
            // sections may have different numbers of points.
            const double yt = tip.YAtX(x, false);
            // x is mirrored: with Corda0 200 and chord 150, a point at 40 percent lands at 200 -
            // 1.5 * 40 = 140. The leading edge stays at Corda0 for every chord.
            lists[s].Add(Corda0 - scale * x, ratio * scale * Lerp(y, yt, t), 1);
        }
    }
    CloseEnd(lists[0], lists[1], false);
    CloseEnd(lists[0], lists[1], true);
    CPointArray divided[2];
    if (!Divide(*this, lists[0], divided[0], m_na) || !Divide(*this, lists[1], divided[1], m_na))
        return;
    for (int s = 0; s < 2; ++s) {
        // Puts the exact end points back after resampling, so both surfaces still meet where
        // CloseEnd joined them.
        SetEnd(divided[s], *lists[s][0], true);
        SetEnd(divided[s], *lists[s].GetLast(), false);
    }
    const double z = t * Lunghezza;
    upper.FromPoints2D(divided[0], z);
    lower.FromPoints2D(divided[1], z);
}

void CDialStampoPannello::InterpolateOutlineAdvanced(double t, CPoint3DArray& upper, CPoint3DArray& lower,
    double scale, double ratio)
{
    upper.RemoveAll();
    lower.RemoveAll();
    CPointArray* surfaces[2][2] = { { &Sections[0].m_upper, &Sections[1].m_upper },
        { &Sections[0].m_lower, &Sections[1].m_lower } };
    // The crest of each surface of each section: the highest upper point, the lowest lower one.
    int crest[2][2];
    for (int s = 0; s < 2; ++s)
        for (int e = 0; e < 2; ++e) {
            const CPointArray& a = *surfaces[s][e];
            int best = 0;
            for (int i = 1; i < a.GetSize(); ++i)
                if (s == 0 ? a[i]->y > a[best]->y : a[i]->y < a[best]->y)
                    best = i;
            crest[s][e] = best;
        }
    auto crestX = [&](int s, int e) { return (*surfaces[s][e])[crest[s][e]]->x; };
    // When the crests already line up on both surfaces, stretching would change nothing and the
    // plain blend is used.
    if (std::fabs(crestX(0, 0) - crestX(0, 1)) < 1e-7 && std::fabs(crestX(1, 0) - crestX(1, 1)) < 1e-7) {
        InterpolateOutline(t, upper, lower, scale, ratio);
        return;
    }
    CPointArray front[2], rear[2];
    for (int s = 0; s < 2; ++s) {
        CPointArray& root = *surfaces[s][0];
        CPointArray& tip = *surfaces[s][1];
        const double xr = crestX(s, 0), xt = crestX(s, 1);
        // Front: the tip's leading part stretched so that its crest meets the root's.
        double rho = std::fabs(xt) <= 1e-7 ? 1.0 : xr / xt;
        CPointArray mapped;
        for (int i = 0; i <= crest[s][1]; ++i)
            mapped.Add(tip[i]->x * rho, tip[i]->y, 1);
        for (int i = 0; i <= crest[s][0]; ++i) {
            const double x = root[i]->x, y = root[i]->y;
            const double yt = mapped.YAtX(x, false);
            front[s].Add(Corda0 - scale * Lerp(x, x / rho, t), ratio * scale * Lerp(y, yt, t), 1);
        }
        // Rear: the same from the crest to the trailing edge.
        rho = std::fabs(xt - 100.0) <= 1e-7 ? 1.0 : (xr - 100.0) / (xt - 100.0);
        CPointArray mappedRear;
        for (int i = crest[s][1]; i < tip.GetSize(); ++i)
            mappedRear.Add(xr - (xt - tip[i]->x) * rho, tip[i]->y, 1);
        for (int i = crest[s][0]; i < root.GetSize(); ++i) {
            const double x = root[i]->x, y = root[i]->y;
            const double yt = mappedRear.YAtX(x, false);
            const double x2 = xt - (xr - x) / rho;
            rear[s].Add(Corda0 - scale * Lerp(x, x2, t), ratio * scale * Lerp(y, yt, t), 1);
        }
    }
    const double k3 = 0.33, k6 = 0.66;
    // Only the leading edge is closed here and only the trailing edge for the rear part. The other
    // end of each part is the crest, where the surfaces lie a full thickness apart and must not be
    // joined.
    CloseEnd(front[0], front[1], true);
    CPointArray dividedFront[2], dividedRear[2];
    // About a third of the points go to the front and two thirds to the rear: an m_na of 100 gives
    // 33 and 66 before PointFactor.
    if (!Divide(*this, front[0], dividedFront[0], static_cast<int>(m_na * k3))
        || !Divide(*this, front[1], dividedFront[1], static_cast<int>(m_na * k3)))
        return;
    for (int s = 0; s < 2; ++s)
        SetEnd(dividedFront[s], *front[s][0], true);
    CloseEnd(rear[0], rear[1], false);
    if (!Divide(*this, rear[0], dividedRear[0], static_cast<int>(m_na * k6))
        || !Divide(*this, rear[1], dividedRear[1], static_cast<int>(m_na * k6)))
        return;
    const double z = t * Lunghezza;
    for (int s = 0; s < 2; ++s) {
        dividedFront[s].CopyFrom(dividedRear[s], 1);
        SetEnd(dividedFront[s], *rear[s].GetLast(), false);
    }
    upper.FromPoints2D(dividedFront[0], z);
    lower.FromPoints2D(dividedFront[1], z);
}

void CDialStampoPannello::ResampleOutline(CCurveEntity& spline, CPointArray& list, int n) const
{
    const int target = static_cast<int>(n * PointFactor());
    spline.DivideIntoPoints(list, target);
    // The spline may return a different number of points than asked for, but upper and lower have
    // to match. Surplus points are removed, or copies added, at index 2, which leaves the first
    // two points alone. Lists of two or fewer are left as they are.
    while (list.GetSize() > target && list.GetSize() > 2)
        list.RemoveAt(2);
    // The point is copied first, since the insertion may move the one it is taken from.
    while (list.GetSize() < target && list.GetSize() > 2)
        list.InsertCopyAt(2, CPenPoint(*list[2]));
}

void CDialStampoPannello::ThinRearPoints(CPoint3DArray& list)
{
    const int n = list.GetSize();
    if (n < 3)
        return;
    std::vector<bool> keep(static_cast<size_t>(n), true);
    auto pass = [&](int from, int above, int counter, int every) {
        // Walks from `from` down to just above `above` and keeps every point whose counter is a
        // multiple of `every`.
        for (int i = from; i > above; --i, ++counter)
            if (counter % every != 0)
                keep[static_cast<size_t>(i)] = false;
    };
    // Thinning eases towards the leading edge: one in four is kept at the rear, then one in three,
    // one in two, and all in the first tenth. The last point is never visited, so the trailing
    // edge stays. A list of 100 points shrinks to 38.
    const int f4 = static_cast<int>(0.4 * n);
    pass(n - 2, f4, 1, 4);
    pass(f4, n / 5, 0, 3);
    pass(n / 5, n / 10, 0, 2);
    CPoint3DArray out;
    out.Reserve(n);
    for (int i = 0; i < n; ++i)
        if (keep[static_cast<size_t>(i)])
            out.Add(list[i]);
    list = out;
}

}  // namespace velmora
