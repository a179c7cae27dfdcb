/*
 * Turns a cut record into vertex arrays in scene coordinates. The axes, block and path builders
 * each derive the same scale and offsets from the record and fill separate arrays, so their
 * pictures line up whatever order they run in. The path builder follows the wire point by point,
 * finds where it crosses the block's two end faces and spans the cut surface between successive
 * crossings. UpdateWire later moves the wire alone, and does nothing until the path builder has
 * set wireBuilt.
 */
#include "simulator/simulation_scene.h"

#include "simulator/percorso_taglio.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

struct V3 {
    double x, y, z;
};

V3 Sub(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Cross product of the edges a-b and a-c, scaled to length 1. Swapping b and c flips its
// direction, so the vertex order picks the lit side. Three points on one line give the zero vector
// instead of a division by zero.
V3 Normal(const V3& a, const V3& b, const V3& c)
{
    V3 u = Sub(b, a), v = Sub(c, a);
    V3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (len > 0)
        n = {n.x / len, n.y / len, n.z / len};
    return n;
}

CSimVertex P(double x, double y, double z) { return {float(x), float(y), float(z)}; }

CSimLitVertex Lit(double x, double y, double z, const V3& n, std::uint32_t colour)
{
    return {float(x), float(y), float(z), float(n.x), float(n.y), float(n.z), colour};
}

V3 Of(const CSimVertex& v) { return {v.x, v.y, v.z}; }

// One triangle of a cut surface, its three vertices with the triangle's normal.
void Triangle(std::vector<CSimLitVertex>& out, const CSimVertex& a, const CSimVertex& b, const CSimVertex& c,
              std::uint32_t colour)
{
    V3 n = Normal(Of(a), Of(b), Of(c));
    for (const CSimVertex* v : {&a, &b, &c})
        out.push_back(Lit(v->x, v->y, v->z, n, colour));
}

// Point 0 only begins segment 1, so its flag is ignored. Flags 1, 0, 2, 1 give segments 1 to 2 as
// one run that is not rapid and segment 3 as a rapid one: the feed set apart counts with the
// cutting feed. Fewer than two points give no runs.
std::vector<CSimRun> Runs(const CPathPointArray& path)
{
    std::vector<CSimRun> runs;
    for (int i = 1; i < int(path.GetSize()); ++i) {
        bool rapid = path[std::size_t(i)].flag == kFlagRapid;
        if (!runs.empty() && runs.back().rapid == rapid)
            runs.back().last = i;
        else
            runs.push_back({i, i, rapid});
    }
    return runs;
}

}  // namespace

double CSimulationScene::GetScale(const CPercorsoTaglio& r)
{
    double extent = std::max(r.m_machine.Width(), r.m_machine.Height());
    if (!(extent > 0) || !std::isfinite(extent))
        return 1.0;
    return 4.0 / extent;
}

double CSimulationScene::EyeZ(const CPercorsoTaglio& r)
{
    return GetScale(r) * r.m_thickness - 5;
}

void CSimulationScene::Clear()
{
    axes.clear();
    block.clear();
    leftPath.clear(), rightPath.clear(), leftTrack.clear(), rightTrack.clear();
    surfaceA.clear(), surfaceB.clear();
    areas.clear();
    leftRuns.clear(), rightRuns.clear();
    wireBuilt = false;
}

void CSimulationScene::BuildAxes(const CPercorsoTaglio& r)
{
    axes.clear();
    if (!r.m_loaded)
        return;
    const double s = GetScale(r), S = r.m_span;
    const double ox = s * r.m_sceneOffsetX, oy = s * r.m_sceneOffsetY, oz = s * r.m_sceneOffsetZ;
    const V3 origins[2] = {{-s * S / 2 + ox, oy, oz}, {s * S / 2 + ox, oy, oz}};
    // Appends one line as two vertices, both given as offsets from the point a.
    auto line = [&](const V3& a, double ax, double ay, double az, double bx, double by, double bz) {
        axes.push_back(P(a.x + ax, a.y + ay, a.z + az));
        axes.push_back(P(a.x + bx, a.y + by, a.z + bz));
    };
    for (const V3& O : origins) {  // the x axes, an arrow and the letter X
        V3 T{O.x, O.y + 0.5, O.z};
        line(O, 0, 0, 0, 0, 0.5, 0);
        line(T, 0, 0, 0, 0.05, -0.05, 0);
        line(T, 0, 0, 0, -0.05, -0.05, 0);
        line(T, 0.04, 0.05, 0, -0.04, 0.15, 0);
        line(T, -0.04, 0.05, 0, 0.04, 0.15, 0);
    }
    for (const V3& O : origins) {  // the y axes (the machine's up), an arrow and the letter Y
        V3 U{O.x, O.y, O.z - 0.5};
        line(O, 0, 0, 0, 0, 0, -0.5);
        line(U, 0, 0, 0, -0.05, 0, 0.05);
        line(U, 0, 0, 0, 0.05, 0, 0.05);
        line(U, 0, 0, -0.1, -0.025, 0, -0.15);
        line(U, -0.025, 0, -0.05, 0.025, 0, -0.15);
    }
}

void CSimulationScene::BuildBlock(const CPercorsoTaglio& r, std::uint32_t colour)
{
    block.clear();
    if (!r.m_loaded)
        return;
    const double s = GetScale(r);
    const double ox = s * r.m_sceneOffsetX, oy = s * r.m_sceneOffsetY, oz = s * r.m_sceneOffsetZ;
    const double XL = s * r.m_leftFace + ox, XR = s * r.m_rightFace + ox;
    const double YT = s * r.m_block.top + oy, YB = s * r.m_block.bottom + oy;
    // Up is the scene's -z, so height is subtracted: with s 0.002, oz 0, a bottom face at 50 and a
    // thickness of 200, Zb is -0.1 and Zt is -0.5.
    const double Zb = oz - s * r.m_offsetY, Zt = Zb - s * r.m_thickness;
    struct Corner {
        double x, y;
    };
    const Corner nearLeft{XL, YB}, nearRight{XR, YB};
    Corner farLeft{XL, YT}, farRight{XR, YT};
    if (r.m_alignment) {
        // The end faces skewed by the alignment angle: the plan is a parallelogram.
        const double W = r.m_width, a = r.m_alignmentAngle;
        // The width is measured along the slanted side: a width of 100 at 30 degrees shifts the
        // far edge by 50 and puts it 86.6 deep, before scaling.
        farLeft = {XL + s * W * std::sin(a), YB + s * W * std::cos(a)};
        farRight = {farLeft.x + s * r.m_length, farLeft.y};
    }
    // Drops any alpha in the caller's colour, which would otherwise mix with the two alphas set
    // below.
    colour &= 0x00FFFFFF;
    // The left-hand corners are the more transparent: the block grows opaque towards the right.
    const std::uint32_t left = (kBlockLeftAlpha << 24) | colour, right = (kBlockRightAlpha << 24) | colour;
    // Appends one strip of four vertices. leftHand runs parallel to the corners, so reordering a
    // face's corners means choosing its flags anew.
    auto face = [&](std::initializer_list<std::pair<Corner, double>> corners, bool leftHand[4], V3 n) {
        int i = 0;
        for (const auto& [c, z] : corners) {
            block.push_back(Lit(c.x, c.y, z, n, leftHand[i] ? left : right));
            ++i;
        }
    };
    bool lrlr[4] = {true, false, true, false};
    bool llrr[4] = {true, true, false, false};
    bool rrrr[4] = {false, false, false, false};
    bool llll[4] = {true, true, true, true};
    face({{farLeft, Zb}, {farRight, Zb}, {nearLeft, Zb}, {nearRight, Zb}}, lrlr, {0, 0, -1});
    face({{farLeft, Zt}, {farRight, Zt}, {nearLeft, Zt}, {nearRight, Zt}}, lrlr, {0, 0, -1});
    face({{farLeft, Zt}, {farRight, Zt}, {farLeft, Zb}, {farRight, Zb}}, lrlr, {0, -1, 0});
    face({{nearLeft, Zt}, {nearLeft, Zb}, {nearRight, Zt}, {nearRight, Zb}}, llrr, {0, -1, 0});
    face({{farRight, Zb}, {farRight, Zt}, {nearRight, Zb}, {nearRight, Zt}}, rrrr, {1, 0, 0});
    face({{farLeft, Zb}, {nearLeft, Zb}, {farLeft, Zt}, {nearLeft, Zt}}, llll, {-1, 0, 0});
}

void CSimulationScene::BuildPaths(const CPercorsoTaglio& r)
{
    leftPath.clear(), rightPath.clear(), leftTrack.clear(), rightTrack.clear();
    surfaceA.clear(), surfaceB.clear(), areas.clear();
    leftRuns.clear(), rightRuns.clear();
    wireBuilt = false;
    if (!r.m_loaded || !r.PathsPaired())
        return;
    const std::size_t n = r.PointCount();
    const double s = GetScale(r), S = r.m_span;
    const double ox = s * r.m_sceneOffsetX, oy = s * r.m_sceneOffsetY, oz = s * r.m_sceneOffsetZ;
    const double L = r.m_leftDistance, R = r.m_rightDistance;
    // The cotangent of the alignment angle, computed with this constant as the stored scenes were.
    const double k = std::tan(1.57079632675 - r.m_alignmentAngle);
    // In the plan each skewed face is the line x = k g + c, with g the distance from the left
    // carriage. c1 and c2 make the two lines pass through the block's x start at g = L and g = S -
    // R.
    const double c1 = r.m_blockXStart - L * k, c2 = r.m_blockXStart - (S - R) * k;
    leftPath.reserve(n), rightPath.reserve(n), leftTrack.reserve(n), rightTrack.reserve(n);
    if (n > 1)
        surfaceA.reserve(6 * (n - 1)), surfaceB.reserve(6 * (n - 1));
    for (std::size_t i = 0; i < n; ++i) {
        const CPathPoint& a = r.m_left[i];
        const CPathPoint& b = r.m_right[i];
        leftPath.push_back(P(-s * S / 2 + ox, s * a.x + oy, -s * a.y));
        rightPath.push_back(P(s * S / 2 + ox, s * b.x + oy, -s * b.y));
        double fL = L, fR = S - R;
        if (r.m_alignment && S != 0) {
            // Equates the wire's line, a.x + g (b.x - a.x) / S, with each face's line and solves
            // for g. At 45 degrees k is about 1; with L and R 100, S 1000, the block start at 0
            // and both carriages at x = 50, gL is 150 and gR is 950.
            const double d = k - (b.x - a.x) / S;
            const double gL = (a.x - c1) / d, gR = (a.x - c2) / d;
            // A wire parallel to the skewed faces never crosses them: the square crossing stands.
            if (std::isfinite(gL) && std::isfinite(gR))
                fL = gL, fR = gR;
        }
        // Fractions of the way from left carriage to right, used to interpolate both coordinates.
        // A zero span falls back to the wire's two ends.
        const double tL = S != 0 ? fL / S : 0.0, tR = S != 0 ? fR / S : 1.0;
        const double pLx = a.x + tL * (b.x - a.x), pLy = a.y + tL * (b.y - a.y);
        const double pRx = a.x + tR * (b.x - a.x), pRy = a.y + tR * (b.y - a.y);
        // The 0.002 moves each track just outside its end face, so that line and face do not
        // compete for the same depth.
        leftTrack.push_back(P(s * (fL - S / 2) + ox - 0.002, s * pLx + oy, -s * pLy));
        rightTrack.push_back(P(s * (fR - S / 2) + ox + 0.002, s * pRx + oy, -s * pRy));
        if (i == 0)
            continue;
        // The left path's flag alone decides for the pair. With alignment on, the wire must also
        // have reached the block's x start at the left face; the tolerance counts a point lying
        // exactly on it.
        const bool cuts = a.flag == kFlagFeed && (!r.m_alignment || pLx > r.m_blockXStart - 1e-7);
        if (!cuts) {
            // A degenerate pair that draws nothing keeps the index of every later segment.
            surfaceA.insert(surfaceA.end(), 6, CSimLitVertex{});
            surfaceB.insert(surfaceB.end(), 6, CSimLitVertex{});
            continue;
        }
        const CSimVertex& flPrev = leftTrack[i - 1];
        const CSimVertex& flCur = leftTrack[i];
        const CSimVertex& frPrev = rightTrack[i - 1];
        const CSimVertex& frCur = rightTrack[i];
        // The four crossings are split along the diagonal flPrev to frCur. surfaceB takes the same
        // triangles in reverse vertex order, so its normals face the other way. Either way segment
        // i occupies six vertices from 6 (i - 1): segment 5 starts at vertex 24.
        Triangle(surfaceA, flPrev, frCur, flCur, kSurfaceAColour);
        Triangle(surfaceA, flPrev, frPrev, frCur, kSurfaceAColour);
        Triangle(surfaceB, flPrev, flCur, frCur, kSurfaceBColour);
        Triangle(surfaceB, flPrev, frCur, frPrev, kSurfaceBColour);
    }
    leftRuns = Runs(r.m_left);
    rightRuns = Runs(r.m_right);

    const double Xmax = r.m_machineX, Ymax = r.m_machineY;
    const V3 normal{1, 0, 0};
    // One rectangle just outside each carriage plane, its corners in strip order.
    for (double x : {-s * S / 2 + ox - 0.001, s * S / 2 + ox + 0.001}) {
        areas.push_back(Lit(x, oy, oz, normal, kAreaColour));
        areas.push_back(Lit(x, oy, oz - s * Ymax, normal, kAreaColour));
        areas.push_back(Lit(x, oy + s * Xmax, oz, normal, kAreaColour));
        areas.push_back(Lit(x, oy + s * Xmax, oz - s * Ymax, normal, kAreaColour));
    }
    // Must come before the call below, which returns at once while this is false.
    wireBuilt = true;
    UpdateWire(r, int(n) - 1);
}

void CSimulationScene::Rebuild(const CPercorsoTaglio& r, std::uint32_t blockColour)
{
    BuildBlock(r, blockColour);
    BuildAxes(r);
    BuildPaths(r);
}

void CSimulationScene::UpdateWire(const CPercorsoTaglio& r, int index)
{
    // An index outside the paths leaves the wire where it was.
    if (!wireBuilt || !r.m_loaded || !r.PathsPaired() || index < 0 || std::size_t(index) >= r.PointCount())
        return;
    const double s = GetScale(r), S = r.m_span, ox = s * r.m_sceneOffsetX, oy = s * r.m_sceneOffsetY;
    const CPathPoint& a = r.m_left[std::size_t(index)];
    const CPathPoint& b = r.m_right[std::size_t(index)];
    wire[0] = P(-s * S / 2 + ox, s * a.x + oy, -s * a.y);
    wire[1] = P(s * S / 2 + ox, s * b.x + oy, -s * b.y);
}

// Relies on the runs being sorted by first, as Runs builds them. With runs starting at 1, 3 and 6,
// index 4 gives 2 and index 0 gives 0.
std::size_t CSimulationScene::RunsThrough(const std::vector<CSimRun>& runs, int index)
{
    // The runs that begin at or before the index (segment `index` ends at point `index`).
    auto it = std::upper_bound(runs.begin(), runs.end(), index,
                               [](int i, const CSimRun& run) { return i < run.first; });
    return std::size_t(it - runs.begin());
}

}  // namespace velmora
