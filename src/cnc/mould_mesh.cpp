/*
 * Builds the mould's triangles from section outlines computed at stations along the span. Outlines
 * of neighbouring stations are joined by strips, the ends are closed, and inversion, doubling and
 * turning over are then applied to the finished solid. The working counts are set before either
 * build starts. For a half mould the block extents and base height must be known before an end is
 * closed, and an end without a border leaves its base corners in a member from which the last
 * piece of the base is laid.
 */
#include "cnc/mould.h"

#include "panels/sheet_layout.h"
#include "platform/reporter.h"
#include "viewer/stl_importer.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

namespace velmora {

namespace {

constexpr double kInchPerMm = 0.03937007874015748;

// The progress window of a build, as the panel sheets open it: STOP sets the flag.
class CBuildSteps {
public:
    // Clears the flag before the window opens, so an earlier STOP does not end this build. The
    // flag is not owned and must outlive this object; without a user interface it alone decides.
    explicit CBuildSteps(int* stop)
        : m_stop(stop)
    {
        *m_stop = 0;
        if (CSheetLayoutUi* ui = CurrentSheetLayoutUi())
            m_progress = ui->OpenProgress(stop);
    }
    // False when the build must end.
    bool Continue()
    {
        if (m_progress && !m_progress->PumpMessages())
            *m_stop = 1;
        return *m_stop == 0;
    }
    void Step(long long done, long long total)
    {
        if (m_progress)
            m_progress->SetProgress(done, total);
    }

private:
    int* m_stop;
    std::unique_ptr<IPanelProgress> m_progress;
};

// The bar's total for a loop over `stations`: the station count less 3, which is what the bar
// has always shown, but never 0 or less for the shortest builds.
long long ProgressTotal(int stations)
{
    // 51 stations give 48, 3 give 2 and 2 give 1.
    return stations > 3 ? stations - 3 : std::max(stations - 1, 1);
}

CVector3 Raised(const CVector3& v, double dz)
{
    return CVector3 { v.x, v.y, v.z + dz };
}

}  // namespace

void CDialStampoPannello::ReserveTriangles(CStlSolid& solid, int stations, int surfaces) const
{
    // Each interval: the surfaces' strips, up to 14 side triangles; the ends and a double panel's
    // mirror image on top. Growing a mesh of this size step by step costs more than building it.
    const size_t around = static_cast<size_t>(m_na * PointFactor()) + 2;
    // A quad is two triangles. With 51 stations, 100 points around, factor 1 and one surface: 51
    // (2 x 102 + 14) + 8 x 102 + 32 = 11966. A low estimate costs time, not correctness.
    size_t triangles = static_cast<size_t>(stations) * (2 * around * static_cast<size_t>(surfaces) + 14)
        + 8 * around + 32;
    if (Doppio)
        triangles *= 2;
    solid.Vertices.reserve(solid.Vertices.size() + 3 * triangles);
}

CVector3 CDialStampoPannello::Vertex(const CPoint3D& p, double offset) const
{
    return CVector3 { p.z, p.x, p.y + offset };
}

const CPoint3DArray& CDialStampoPannello::Surface(const CPoint3DArray& upper, const CPoint3DArray& lower) const
{
    return Parte == 0 ? upper : lower;
}

// The sign makes a positive extrusion move either surface away from the other one.
double CDialStampoPannello::SurfaceOffset() const
{
    return Parte == 0 ? Estrusione : -Estrusione;
}

bool CDialStampoPannello::BuildMouldMesh(CStlImporter& mesh, bool preview)
{
    // The build works on these copies, so the preview's limits leave the settings alone: 80
    // sections preview as 50.
    m_ns = NumSezioni;
    m_na = NumAround;
    if (preview) {
        m_ns = std::min(m_ns, kPreviewSections);
        m_na = std::min(m_na, kPreviewAround);
    }
    try {
        CStlSolid& solid = mesh.AddSolid();
        const bool built = TipoStampo == 1 ? BuildHalfMould(solid) : BuildFullMould(solid);
        if (!built)
            return false;
        // Everything before this is in millimetres, including the tolerances of the build, so the
        // conversion comes last.
        mesh.CleanAndMoveToOrigin();
        if (Units.IsInches())
            mesh.Scale(kInchPerMm);
        return true;
    } catch (const std::exception& e) {
        ReportText(MessageKind::Error, MessageButtons::Ok, "CreaFileStl error");
        ReportText(MessageKind::Error, MessageButtons::Ok, e.what());
        return false;
    }
}

// Points are paired by index, so both outlines must run the same way with matching divisions;
// surplus points of the longer one are ignored.
void CDialStampoPannello::MeshStrip(CStlSolid& solid, const CPoint3DArray& a, const CPoint3DArray& b, int winding,
    double offset)
{
    const int n = std::min(a.GetSize(), b.GetSize());
    if (n < 2)
        return;
    for (int j = 0; j + 1 < n; ++j)
        solid.AddQuad(Vertex(a[j], offset), Vertex(b[j], offset), Vertex(b[j + 1], offset), Vertex(a[j + 1], offset),
            winding);
    // The strip above was shifted as a whole. These two walls join its first and last edges back
    // to the unshifted edges, where the flanges meet the section; they face opposite ways, hence
    // the opposite windings.
    if (std::fabs(offset) > 1e-7) {
        solid.AddQuad(Vertex(a[0]), Vertex(b[0]), Vertex(b[0], offset), Vertex(a[0], offset), winding);
        solid.AddQuad(Vertex(a[n - 1]), Vertex(b[n - 1]), Vertex(b[n - 1], offset), Vertex(a[n - 1], offset),
            1 - winding);
    }
}

// Closes an end with quads between the two outlines at equal indices; a section that could not be
// built adds nothing.
void CDialStampoPannello::MeshSectionCap(CStlSolid& solid, double t, int winding)
{
    CPoint3DArray upper, lower;
    ComputeSection(t, upper, lower);
    const int n = std::min(upper.GetSize(), lower.GetSize());
    for (int j = 0; j + 1 < n; ++j)
        solid.AddQuad(Vertex(lower[j]), Vertex(lower[j + 1]), Vertex(upper[j + 1]), Vertex(upper[j]), winding);
}

bool CDialStampoPannello::BuildFullMould(CStlSolid& solid)
{
    CPointArray stations;
    ComputeStations(stations);
    const int count = stations.GetSize();
    if (count < 2)
        return false;
    CBuildSteps steps(&m_stop);
    ReserveTriangles(solid, count, 2);
    // The pointers are swapped after each interval, so its far section becomes the next one's near
    // section and each station is computed once.
    CPoint3DArray outlines[4];
    CPoint3DArray *u0 = &outlines[0], *l0 = &outlines[1], *u1 = &outlines[2], *l1 = &outlines[3];
    for (int i = 0; i + 1 < count; ++i) {
        if (!steps.Continue())
            return false;
        if (i == 0)
            ComputeSection(stations[0]->x, *u0, *l0);
        ComputeSection(stations[i + 1]->x, *u1, *l1);
        MeshStrip(solid, *u0, *u1, 1, 0.0);
        MeshStrip(solid, *l0, *l1, 0, 0.0);
        std::swap(u0, u1);
        std::swap(l0, l1);
        steps.Step(i, ProgressTotal(count));
    }
    // A doubled panel leaves the end where its mirrored copy joins uncapped, or a wall would
    // remain inside: the first station normally, the last one when inverted.
    if (!(Doppio && !Inverti))
        MeshSectionCap(solid, stations[0]->x, 0);
    if (!(Doppio && Inverti))
        MeshSectionCap(solid, stations[count - 1]->x, 1);
    // Inversion must precede doubling: it brings the tip end, left open above, to where the copy
    // joins, and the shift returns the mirrored span to positive X.
    if (Inverti) {
        solid.MirrorX(1);
        solid.Translate(TerminaleEllittico ? Lunghezza : LunghezzaST, 0.0, 0.0);
    }
    if (Doppio)
        solid.AddMirroredCopy(1);
    return true;
}

bool CDialStampoPannello::BuildHalfMould(CStlSolid& solid)
{
    CPointArray stations;
    ComputeStations(stations);
    const int count = stations.GetSize();
    if (count < 2)
        return false;
    // Upper surface with Negativo 0, or lower surface with Negativo set, puts the base at height 0
    // under the surface. The other two pairings put it at AltezzaTotale, above the surface (100 by
    // default). Every face then turns the other way, which w carries.
    const bool same = (Parte == 0) == (Negativo == 0);
    m_zb = same ? 0.0 : AltezzaTotale;
    const int w = same ? 0 : 1;
    const double offset = SurfaceOffset();
    CBuildSteps steps(&m_stop);
    ReserveTriangles(solid, count, 1);
    std::vector<CVector3> le, te;
    le.reserve(static_cast<size_t>(count));
    te.reserve(static_cast<size_t>(count));
    CPoint3DArray outlines[4];
    CPoint3DArray *u0 = &outlines[0], *l0 = &outlines[1], *u1 = &outlines[2], *l1 = &outlines[3];
    for (int i = 0; i + 1 < count; ++i) {
        if (!steps.Continue())
            return false;
        if (i == 0) {
            ComputeSection(stations[0]->x, *u0, *l0);
            if (!u0->IsEmpty()) {
                le.push_back(Vertex((*u0)[0]));
                te.push_back(Vertex(u0->Last()));
            }
        }
        ComputeSection(stations[i + 1]->x, *u1, *l1);
        if (!u0->IsEmpty() && !l0->IsEmpty() && !u1->IsEmpty() && !l1->IsEmpty()) {
            le.push_back(Vertex((*u1)[0]));
            te.push_back(Vertex(u1->Last()));
            MeshStrip(solid, Surface(*u0, *l0), Surface(*u1, *l1), 1 - w, offset);
        }
        std::swap(u0, u1);
        std::swap(l0, l1);
        steps.Step(i, ProgressTotal(count));
    }
    // The walls below index both edge lists by station, so a single section that could not be
    // built ends the build here.
    if (static_cast<int>(le.size()) != count || static_cast<int>(te.size()) != count)
        return false;
    // The outermost edge points of all stations set the block's sides, keeping them straight on a
    // tapered panel: edges at 300 and 0 with borders of 10 give 310 and -10.
    double yle = le[0].y, yte = te[0].y;
    for (const CVector3& p : le)
        yle = std::max(yle, p.y);
    for (const CVector3& q : te)
        yte = std::min(yte, q.y);
    m_xmin = stations[0]->x * Lunghezza - BordoRoot;
    m_xmax = stations[count - 1]->x * Lunghezza + BordoTip;
    m_ymax = yle + BordoBE;
    m_ymin = yte - BordoBU;
    const double zb = m_zb, ymax = m_ymax, ymin = m_ymin;
    const bool rootEnd = !(Doppio && !Inverti), tipEnd = !(Doppio && Inverti);
    // An end without a border closes from the surface straight down to the base, whose edge there
    // then carries every corner of that closure: the base of the end interval is laid over those
    // corners, so that no corner sits on the middle of a base edge (a gap to a printer's slicer).
    const bool rootOpen = rootEnd && BordoRoot < 1e-7, tipOpen = tipEnd && BordoTip < 1e-7;
    // Going round the block: leading-edge flange, its side wall, base, trailing-edge wall and
    // flange. Neighbours share their corners exactly, so the shell closes.
    for (int i = 0; i + 1 < count; ++i) {
        const CVector3 &p0 = le[i], &p1 = le[i + 1], &q0 = te[i], &q1 = te[i + 1];
        solid.AddQuad(p0, p1, { p1.x, ymax, p1.z }, { p0.x, ymax, p0.z }, w);
        solid.AddQuad({ p0.x, ymax, p0.z }, { p1.x, ymax, p1.z }, { p1.x, ymax, zb }, { p0.x, ymax, zb }, w);
        if (!((i == 0 && rootOpen) || (i + 2 == count && tipOpen)))
            solid.AddQuad({ p0.x, ymax, zb }, { p1.x, ymax, zb }, { q1.x, ymin, zb }, { q0.x, ymin, zb }, w);
        solid.AddQuad({ q0.x, ymin, zb }, { q1.x, ymin, zb }, { q1.x, ymin, q1.z }, { q0.x, ymin, q0.z }, w);
        solid.AddQuad({ q0.x, ymin, q0.z }, { q1.x, ymin, q1.z }, q1, q0, w);
    }
    // These persist between builds, and closing an open end appends to them.
    m_endBase[0].clear();
    m_endBase[1].clear();
    if (rootEnd)
        MeshBlockEnd(solid, stations[0]->x, w);
    if (tipEnd)
        MeshBlockEnd(solid, stations[count - 1]->x, 1 - w);
    // With two stations and both ends open there is a single interval: one call lays its base
    // between both end edges and the second call is skipped.
    if (rootOpen)
        MeshOpenEndBase(solid, m_endBase[0], { { le[1].x, ymax, zb }, { te[1].x, ymin, zb } },
            tipOpen && count == 2 ? &m_endBase[1] : nullptr, !same);
    if (tipOpen && !(rootOpen && count == 2))
        MeshOpenEndBase(solid, m_endBase[1], { { le[count - 2].x, ymax, zb }, { te[count - 2].x, ymin, zb } },
            nullptr, !same);
    if (Inverti) {
        solid.MirrorX(1);
        solid.Translate(TerminaleEllittico ? Lunghezza : LunghezzaST, 0.0, 0.0);
    }
    if (Doppio)
        solid.AddMirroredCopy(1);
    // A half turn is a rotation, not a mirroring, so the faces keep pointing outwards.
    if (!same && VersoAlto)
        solid.Rotate180AboutY();
    return true;
}

void CDialStampoPannello::MeshOpenEndBase(CStlSolid& solid, const std::vector<CVector3>& end,
    const std::vector<CVector3>& far, const std::vector<CVector3>* farEnd, bool up)
{
    // The base between the end edge (leading-edge corner first) and the far edge: a fan from the
    // far edge's leading-edge corner over the end edge, and one from the end edge's trailing-edge
    // corner over the far edge, both facing down (up for a block over the surface).
    const std::vector<CVector3>& other = farEnd ? *farEnd : far;
    if (end.size() < 2 || other.size() < 2)
        return;
    auto face = [&](const CVector3& a, const CVector3& b, const CVector3& c) {
        // Twice the signed area seen from above; the base is level, so the sign alone tells
        // whether the face looks up. Corners (0,0), (1,0), (0,1) give 1, facing up.
        const double z = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if ((z > 0.0) == up)
            solid.AddTriangle(a, b, c);
        else
            solid.AddTriangle(a, c, b);
    };
    const CVector3& farLeading = other.front();
    for (size_t k = 0; k + 1 < end.size(); ++k)
        face(farLeading, end[k], end[k + 1]);
    // Both fans share the diagonal from the far leading corner to this one. An end edge of 5
    // corners and a far edge of 2 give 4 + 1 triangles.
    const CVector3& endTrailing = end.back();
    for (size_t k = 0; k + 1 < other.size(); ++k)
        face(endTrailing, other[k + 1], other[k]);
}

void CDialStampoPannello::MeshBlockEnd(CStlSolid& solid, double t, int f)
{
    CPoint3DArray upper, lower;
    ComputeSection(t, upper, lower);
    const int n = std::min(upper.GetSize(), lower.GetSize());
    if (n < 2)
        return;
    const CPoint3DArray& s = Surface(upper, lower);
    const double offset = SurfaceOffset();
    const int g = 1 - f;
    const bool tipEnd = t > 1e-7;
    const double border = tipEnd ? BordoTip : BordoRoot;
    const double xe = tipEnd ? m_xmax : m_xmin;
    const double zb = m_zb, ymax = m_ymax, ymin = m_ymin;
    const CVector3 P = Vertex(upper[0]), Q = Vertex(upper.Last());
    double hle = P.z, hte = Q.z;
    const double yle = P.y, yte = Q.y;
    // Without a border there is no shelf at edge height, so the parting line drops to the base and
    // the end face reaches down to it.
    if (border < 1e-7)
        hle = hte = zb;
    // Height of the straight line between the two edges at a point's Y: with 50 at Y 200 and 40 at
    // Y 0, Y 100 gives 45. Without a chord length the division is avoided.
    auto parting = [&](const CVector3& v) {
        if (std::fabs(yle - yte) < 1e-12)
            return hle;
        return hte + (hle - hte) * (v.y - yte) / (yle - yte);
    };
    auto triangle = [&](const CVector3& a, const CVector3& b, const CVector3& c, int w) {
        if (w == 1)
            solid.AddTriangle(b, a, c);
        else
            solid.AddTriangle(a, b, c);
    };
    std::vector<CVector3>& base = m_endBase[tipEnd ? 1 : 0];
    // Collected from the leading to the trailing side, the inner points and the far corners
    // following in the loop: n outline points give n + 2 corners.
    if (border < 1e-7) {
        base.push_back({ xe, ymax, zb });
        base.push_back({ xe, P.y, zb });
    }
    for (int j = 0; j + 1 < n; ++j) {
        const CVector3 M = Vertex(s[j]), N = Vertex(s[j + 1]);
        // The end points take the edge heights themselves, since a rounded interpolation could
        // miss the flange's corner.
        const double hm = j == 0 ? hle : parting(M);
        const double hn = j + 2 == n ? hte : parting(N);
        if (border < 1e-7) {
            if (j > 0)
                base.push_back({ M.x, M.y, hm });
            if (j + 2 == n) {
                base.push_back({ xe, Q.y, zb });
                base.push_back({ xe, ymin, zb });
            }
        }
        const CVector3 a { M.x, M.y, hm }, b { N.x, N.y, hn }, c = Raised(N, offset), d = Raised(M, offset);
        // Without a border an extruded surface's end face runs from the base past the edge to the
        // raised surface, and the edge's own corner (where the flange and the side wall meet)
        // lies on its side: it becomes a corner of the face as well.
        const bool split = border < 1e-7 && std::fabs(offset) > 1e-7;
        const CVector3* onDA = split && j == 0 ? &M : nullptr;
        const CVector3* onBC = split && j + 2 == n ? &N : nullptr;
        if (!onDA && !onBC) {
            solid.AddQuad(a, b, c, d, f);
        } else {
            auto face = [&](const CVector3& u, const CVector3& v, const CVector3& w3) {
                if (f == 1)
                    solid.AddTriangle(w3, v, u);
                else
                    solid.AddTriangle(u, v, w3);
            };
            // Corners in order are a, b, N, c, d, M, with N or M absent when not needed. N alone
            // gives abN, aNc, acd; M alone gives abc, acM, Mcd; both, for a two-point outline,
            // give abN, aNM, MNc, Mcd.
            const CVector3& right = onBC ? *onBC : c;
            face(a, b, right);
            if (onBC)
                face(a, *onBC, onDA ? *onDA : c);
            if (onDA) {
                face(onBC ? *onDA : a, onBC ? *onBC : c, onBC ? c : *onDA);
                face(*onDA, c, d);
            } else {
                face(a, c, d);
            }
        }
        // With a border, each outline step adds a shelf out to the block's end, the end wall below
        // it, and a base triangle to one shared corner. The three triangles after the loop
        // complete that base rectangle.
        if (border > 1e-7) {
            solid.AddQuad({ xe, M.y, hm }, { xe, N.y, hn }, { N.x, N.y, hn }, { M.x, M.y, hm }, f);
            solid.AddQuad({ xe, M.y, zb }, { xe, N.y, zb }, { xe, N.y, hn }, { xe, M.y, hm }, f);
            triangle({ xe, N.y, zb }, { xe, M.y, zb }, { P.x, ymax, zb }, f);
        }
    }
    // The true edge heights, as hle and hte may have been lowered to the base.
    const double hp = P.z, hq = Q.z;
    if (border > 1e-7) {
        triangle({ xe, P.y, zb }, { xe, ymax, zb }, { P.x, ymax, zb }, f);
        triangle({ xe, Q.y, zb }, { P.x, ymax, zb }, { Q.x, ymin, zb }, f);
        triangle({ xe, ymin, zb }, { xe, Q.y, zb }, { Q.x, ymin, zb }, f);
        solid.AddQuad({ xe, P.y, hp }, P, { P.x, ymax, hp }, { xe, ymax, hp }, f);
        solid.AddQuad({ xe, ymax, hp }, { P.x, ymax, hp }, { P.x, ymax, zb }, { xe, ymax, zb }, f);
        solid.AddQuad({ xe, Q.y, hq }, Q, { Q.x, ymin, hq }, { xe, ymin, hq }, g);
        solid.AddQuad({ xe, ymin, hq }, { Q.x, ymin, hq }, { Q.x, ymin, zb }, { xe, ymin, zb }, g);
    }
    // The end wall beside the section, from each edge out to the block's side, is needed with or
    // without a border.
    solid.AddQuad({ xe, P.y, hp }, { xe, P.y, zb }, { xe, ymax, zb }, { xe, ymax, hp }, g);
    solid.AddQuad({ xe, Q.y, hq }, { xe, Q.y, zb }, { xe, ymin, zb }, { xe, ymin, hq }, f);
}

}  // namespace velmora
