// The peer libraries the region kernel is checked against: GEOS (through its C interface) and
// Clipper, on the same polygons the kernel gets, circles flattened within 1e-6 mm.
#pragma once

#include "kernel/curves/kernel_records.h"

#include <geos_c.h>
#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace velmora::kernel::test {

using Ring = std::vector<CKPoint>;

// Points of a circle, counter-clockwise, no chord farther than `sagitta` from the arc.
inline Ring FlatCircle(CKPoint centre, double radius, double sagitta = 1e-6) {
    // A chord spanning the angle step lies radius * (1 - cos(step / 2)) from its arc, and this is
    // that formula solved for step. With radius 1 and sagitta 1e-6, step is about 0.0028284, and 2
    // pi / step = 2221.4 gives 2222 points. The clamp keeps acos in its domain when the sagitta is
    // more than twice the radius.
    const double step = 2.0 * std::acos(std::max(-1.0, 1.0 - sagitta / radius));
    // Rounded up, so that the chords never span more than step. The floor of 8 keeps a tiny circle
    // a real polygon: with the sagitta equal to the radius, step is pi and would give 2 points.
    const int n = std::max(8, static_cast<int>(std::ceil(2.0 * 3.141592653589793 / step)));
    Ring ring;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * 3.141592653589793 * i / n;
        ring.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return ring;
}

// A star-shaped polygon about the centre: sorted random angles, random radii.
inline Ring RandomStar(std::mt19937& rng, CKPoint centre, int n, double rMin, double rMax) {
    std::uniform_real_distribution<double> ua(0.0, 2.0 * 3.141592653589793), ur(rMin, rMax);
    std::vector<double> angles(n);
    for (double& a : angles) a = ua(rng);
    // In order of angle the vertices go round the centre once, counter-clockwise; in the order
    // drawn, the sides would jump back and forth across it.
    std::sort(angles.begin(), angles.end());
    Ring ring;
    for (double a : angles) {
        const double r = ur(rng);
        ring.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return ring;
}

// Owns one GEOS context, which every call here passes on. Each Geom keeps that handle in its
// deleter, so a Geom must be gone before the Geos object that made it.
class Geos {
public:
    Geos() : m_ctx(GEOS_init_r()) {}
    ~Geos() { GEOS_finish_r(m_ctx); }
    // A copy would hold the same handle, and the context would be finished twice.
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;
    GEOSContextHandle_t ctx() const { return m_ctx; }

    struct Deleter {
        GEOSContextHandle_t ctx;
        void operator()(GEOSGeometry* g) const {
            if (g) GEOSGeom_destroy_r(ctx, g);
        }
    };
    using Geom = std::unique_ptr<GEOSGeometry, Deleter>;

    // Takes ownership of a raw result. GEOS returns null when an operation fails; that becomes an
    // empty Geom, which Valid answers with false.
    Geom Own(GEOSGeometry* g) const { return Geom(g, Deleter{m_ctx}); }

    // The ring comes back raw, with no owner: the caller has to hand it to something that takes it
    // over, as Polygon does.
    GEOSGeometry* RingGeom(const Ring& ring) const {
        // GEOS wants a linear ring closed by repeating its first point, hence one coordinate more:
        // for 4 corners the index 4 % 4 = 0 writes the first again.
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_ctx, static_cast<unsigned>(ring.size() + 1), 2);
        for (size_t i = 0; i <= ring.size(); ++i) {
            const CKPoint& p = ring[i % ring.size()];
            GEOSCoordSeq_setXY_r(m_ctx, seq, static_cast<unsigned>(i), p.x, p.y);
        }
        return GEOSGeom_createLinearRing_r(m_ctx, seq);
    }

    Geom Polygon(const Ring& outer, const std::vector<Ring>& holes = {}) const {
        std::vector<GEOSGeometry*> h;
        for (const Ring& r : holes) h.push_back(RingGeom(r));
        // The new polygon takes over the shell and the hole rings, so they are not destroyed here;
        // the array h itself stays ours.
        return Own(GEOSGeom_createPolygon_r(m_ctx, RingGeom(outer), h.empty() ? nullptr : h.data(),
                                            static_cast<unsigned>(h.size())));
    }

    // GEOSisValid_r answers 2 on an exception, so only an exact 1 counts as valid.
    bool Valid(const GEOSGeometry* g) const { return g && GEOSisValid_r(m_ctx, g) == 1; }

    double Area(const GEOSGeometry* g) const {
        double a = 0.0;
        GEOSArea_r(m_ctx, g, &a);
        return a;
    }

    Geom Union(const GEOSGeometry* a, const GEOSGeometry* b) const { return Own(GEOSUnion_r(m_ctx, a, b)); }
    Geom Difference(const GEOSGeometry* a, const GEOSGeometry* b) const { return Own(GEOSDifference_r(m_ctx, a, b)); }
    Geom Intersection(const GEOSGeometry* a, const GEOSGeometry* b) const { return Own(GEOSIntersection_r(m_ctx, a, b)); }
    Geom SymDifference(const GEOSGeometry* a, const GEOSGeometry* b) const { return Own(GEOSSymDifference_r(m_ctx, a, b)); }

    // The polygons of a result (empty parts left out): their areas and hole counts, largest first.
    struct Part {
        double area;
        int holes;
    };
    std::vector<Part> Parts(const GEOSGeometry* g) const {
        std::vector<Part> parts;
        const int n = GEOSGetNumGeometries_r(m_ctx, g);
        for (int i = 0; i < n; ++i) {
            // A borrowed pointer into g, not to be destroyed. A plain polygon counts as one
            // geometry, itself, so single and multiple results take the same path.
            const GEOSGeometry* p = GEOSGetGeometryN_r(m_ctx, g, i);
            // An overlay can also yield points and lines where the operands merely touch; they
            // have no area and are not parts.
            if (GEOSGeomTypeId_r(m_ctx, p) != GEOS_POLYGON || GEOSisEmpty_r(m_ctx, p)) continue;
            parts.push_back({Area(p), GEOSGetNumInteriorRings_r(m_ctx, p)});
        }
        std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.area > b.area; });
        return parts;
    }

private:
    GEOSContextHandle_t m_ctx;
};

// Clipper works on integers: coordinates scaled by this factor.
inline constexpr double kClipperScale = 1e6;

inline ClipperLib::Path ClipperPath(const Ring& ring) {
    ClipperLib::Path path;
    for (const CKPoint& p : ring)
        path.push_back(ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(std::llround(p.x * kClipperScale)),
                                            static_cast<ClipperLib::cInt>(std::llround(p.y * kClipperScale))));
    return path;
}

struct ClipperResult {
    double area = 0.0;
    int outers = 0;
    int holes = 0;
};

inline ClipperResult ClipperRun(ClipperLib::ClipType op, const ClipperLib::Paths& a, const ClipperLib::Paths& b) {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(a, ClipperLib::ptSubject, true);
    clipper.AddPaths(b, ClipperLib::ptClip, true);
    // A tree rather than plain paths, because its nodes know whether they are holes.
    ClipperLib::PolyTree tree;
    clipper.Execute(op, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    ClipperResult r;
    for (ClipperLib::PolyNode* n = tree.GetFirst(); n; n = n->GetNext()) {
        // Areas carry the scale squared: a unit square is 1e12 before the division. Clipper winds
        // holes against their outers, so their areas are negative and the sum is net: 100 - 36 =
        // 64.
        const double a = ClipperLib::Area(n->Contour) / (kClipperScale * kClipperScale);
        r.area += a;
        if (n->IsHole()) ++r.holes; else ++r.outers;
    }
    return r;
}

}  // namespace velmora::kernel::test
