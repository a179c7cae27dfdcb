/*
 * Finds where a rational Bezier span, shifted by its offset, meets the x axis, by cutting it into
 * pieces whose y runs one way. Step drives the recursion: Setup bounds a piece and proposes a cut,
 * pieces clear of the axis are dropped, monotone ones are settled from their ends or by
 * SolveBracketed, and the rest are cut and handed back to Step. Pieces too small to cut go to
 * MultipleRoot. Record passes results to the caller's list, where a crossing met from two
 * neighbouring pieces is merged. Control points are stored as x w, y w, w, hence the divisions by
 * the third number.
 */
#include "kernel/splines/axis_crossings.h"

#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/tolerances.h"
#include "kernel/splines/bezier_numerics.h"

#include <cmath>
#include <cstdlib>

namespace velmora::kernel {

namespace {

constexpr int kAxisMaxDepth = 60;

// The two filters overlap by the tolerance, so a crossing at the origin passes for either side.
bool SideOk(int side, double x) {
    if (side == 1) return x >= -ModelTol();
    if (side == -1) return x <= ModelTol();
    return true;
}

double Coord(const CKPoint& p, int c) { return c == 0 ? p.x : p.y; }

// Treats the coordinate as linear between the end points: ends at -1 and 3 with value 0 give 1 / 4
// = 0.25. The result is held within 0.1 .. 0.9, so ends at -1 and 99 give 0.1 and not 0.01, and a
// cut made there shortens both parts.
bool Guess(const CKBezierSpan& s, int c, double value, double* u) {
    CKPoint a, b;
    if (!BezierStartPoint(s.control, s.n, s.offset, &a) || !BezierEndPoint(s.control, s.n, s.offset, &b)) {
        return false;
    }
    const double den = Coord(b, c) - Coord(a, c);
    double x = den != 0.0 ? (value - Coord(a, c)) / den : 0.5;
    *u = std::fmin(0.9, std::fmax(0.1, x));
    return true;
}

// Plain Newton from Guess, at most ten steps. On failure *u holds the starting value and not the
// last iterate, because Step then uses it as the place to cut.
bool Solve(const CKBezierSpan& s, int c, double value, double* u) {
    if (!Guess(s, c, value, u)) {
        *u = 0.5;
        return false;
    }
    const double start = *u;
    double x = start;
    for (int it = 0; it < 10; ++it) {
        CKPoint d[2];
        if (!BezierEvaluate(s.control, s.n, s.offset, x, 1, d) || std::fabs(Coord(d[1], c)) <= Resolution()) {
            *u = start;
            return false;
        }
        const double step = -(Coord(d[0], c) - value) / Coord(d[1], c);
        x += step;
        // The first step may overshoot by any amount and is pulled back to the end. Later ones may
        // pass an end by up to 0.2; beyond that the iteration is taken as diverging.
        if (x > 1.0) {
            if (it > 0 && x > 1.2) {
                *u = start;
                return false;
            }
            x = 1.0;
        } else if (x < 0.0) {
            if (it > 0 && x < -0.2) {
                *u = start;
                return false;
            }
            x = 0.0;
        }
        if (std::fabs(step) <= Resolution()) {
            *u = x;
            return true;
        }
    }
    *u = start;
    return false;
}

// Newton for a root of unknown multiplicity. With g = f / f' and h = f' / f'', the estimate m = h
// / (h - g) equals k for a k-fold root, and a step of -g m lands on it. For (u - 0.3)^2 at u =
// 0.5, g = 0.1 and h = 0.2, so m = 2 and the step is -0.2, straight to 0.3. A result below 1 means
// no root.
int MultipleRoot(const CKBezierSpan& s, int c, double value, double* u) {
    const double mt = ModelTol();
    double x = 0.5, prev = -1.0, lastStep = 1.0, bestU = 0.5, bestR = 1e300;
    int multiplicity = 0;
    for (int it = 0; it < 10; ++it) {
        CKPoint d[3];
        if (!BezierEvaluate(s.control, s.n, s.offset, x, 2, d)) return 0;
        const double r = std::fabs(Coord(d[0], c) - value);
        if (it == 0 || r <= bestR) {
            bestR = r;
            bestU = x;
        }
        const double c1 = Coord(d[1], c), c2 = Coord(d[2], c);
        // Both quotients lose their meaning when a derivative vanishes, which is normal on a
        // multiple root. The best point so far decides: within the tolerance it is the root,
        // otherwise this is a flat place off the value.
        if (std::fabs(c1) <= mt || std::fabs(c2) <= mt) {
            if (bestR > mt) return -1;
            *u = bestU;
            return multiplicity > 0 ? multiplicity : 1;
        }
        const double g = (Coord(d[0], c) - value) / c1, h = c1 / c2;
        const double m = h / (h - g);
        // After a tiny step the estimate should have settled; a jump of 0.2 or more shows that
        // rounding rules the quotients, so the best point is used and the iteration ends.
        if (std::fabs(lastStep) <= 1e-8 && std::fabs(m - prev) >= 0.2) {
            if (bestR > mt) return 0;
            *u = bestU;
            return multiplicity;
        }
        prev = m;
        if (it == 0) multiplicity = static_cast<int>(m + 0.5);
        const double step = -g * m;
        lastStep = step;
        x = std::fmin(1.0, std::fmax(0.0, x + step));
        if (std::fabs(step) <= Resolution()) {
            *u = x;
            return multiplicity;
        }
    }
    return 0;
}

// Returns the direction of the control values (1 or -1), 0 when they are mixed, or -2 when the
// weights allow no bounds. *guess is set for the last two, and keeps the caller's value otherwise.
int Setup(const CKBezierSpan& s, int c, double* min, double* max, double* guess) {
    const int sign = BezierCoordMonotone(s.control, s.n, 2, c);
    int imin, imax;
    if (!BezierCoordBounds(s.control, s.n, 2, c, sign, min, &imin, max, &imax)) {
        *guess = 0.5;
        return -2;
    }
    if (sign != 0) return sign;
    // Takes the extreme control value nearer the middle of the polygon, as it hints at a turn
    // inside the piece. With n = 4, a minimum at index 1 and a maximum at index 3, the distances
    // are 1 and 3, so the guess is 1 / 3.
    const int i = std::abs(s.n - 1 - 2 * imin) < std::abs(s.n - 1 - 2 * imax) ? imin : imax;
    *guess = std::fmin(0.9, std::fmax(0.1, static_cast<double>(i) / (s.n - 1)));
    return 0;
}

// u is local to the piece; s.a and s.b go along to relate it to the spline parameter.
int Record(CKList* list, const CKBezierSpan& s, double u, CKPoint p, int kind) {
    return IntersectionAddMerged(list, u, s.a, s.b, s.index, p.x, 0.0, 1.0, 1, p, std::fabs(p.y), kind);
}

// Control values equal to the end's within the model tolerance, the end included.
int EqualRun(const CKBezierSpan& s, bool fromStart) {
    // The length of the run serves as the multiplicity of a root at that end: y values 0, 0, 2, 5
    // from the start give 2, a curve that leaves the axis along its tangent.
    const int first = fromStart ? 0 : s.n - 1, dir = fromStart ? 1 : -1;
    const double v0 = s.control[3 * first + 1] / s.control[3 * first + 2];
    int k = 1;
    for (int i = first + dir; i >= 0 && i < s.n; i += dir) {
        if (std::fabs(s.control[3 * i + 1] / s.control[3 * i + 2] - v0) > ModelTol()) break;
        ++k;
    }
    return k;
}

// The direction of a piece's control values when they rise (1) or fall (-1) throughout, reversals
// of rounding size allowed: a piece cut at an extreme of y has equal values at that end, which
// rounding may put a hair the wrong way. 0 when they do neither.
int NearlyMonotone(const CKBezierSpan& s) {
    // The slack applies to single steps. The total change must still exceed the model tolerance,
    // so a nearly level piece counts as neither.
    const double slack = 1e-3 * ModelTol();
    bool up = true, down = true;
    for (int i = 1; i < s.n; ++i) {
        const double a = s.control[3 * (i - 1) + 1] / s.control[3 * (i - 1) + 2];
        const double b = s.control[3 * i + 1] / s.control[3 * i + 2];
        if (b < a - slack) up = false;
        if (b > a + slack) down = false;
    }
    const double first = s.control[1] / s.control[2];
    const double last = s.control[3 * (s.n - 1) + 1] / s.control[3 * (s.n - 1) + 2];
    if (up && last - first > ModelTol()) return 1;
    if (down && first - last > ModelTol()) return -1;
    return 0;
}

// The root of y on a piece whose ends lie on opposite sides: Newton steps kept inside the
// bracket, halving where a step leaves it, so that a crossing at a small angle is always found.
bool SolveBracketed(const CKBezierSpan& s, double y0, double* u) {
    double lo = 0.0, hi = 1.0, x = 0.5;
    // The bracket keeps the start's side at lo and the other side at hi. With y0 = -1, a point
    // with y = -0.2 moves lo and one with y = 0.2 moves hi; zero counts as not negative.
    const bool riseFromLo = y0 < 0;
    if (!Guess(s, 1, 0.0, &x)) x = 0.5;
    for (int it = 0; it < 200; ++it) {
        CKPoint d[2];
        if (!BezierEvaluate(s.control, s.n, s.offset, x, 1, d)) return false;
        if ((d[0].y < 0) == riseFromLo) lo = x; else hi = x;
        double next = d[1].y != 0.0 ? x - d[0].y / d[1].y : 0.5 * (lo + hi);
        // Written as a negated test so that a NaN from the division also falls back to halving.
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        const bool done = std::fabs(next - x) <= 1e-3 * Resolution() || hi - lo <= 1e-3 * Resolution();
        x = next;
        if (done) break;
    }
    *u = x;
    return true;
}

// The parameter inside the piece where y has an extreme (y' = 0), by Newton from the guess.
bool ExtremeOfY(const CKBezierSpan& s, double guess, double* u) {
    double x = guess;
    for (int it = 0; it < 40; ++it) {
        CKPoint d[3];
        if (!BezierEvaluate(s.control, s.n, s.offset, x, 2, d) || d[2].y == 0.0) return false;
        const double next = x - d[1].y / d[2].y;
        if (!(next > 0.0 && next < 1.0)) return false;
        const bool done = std::fabs(next - x) <= 1e-4 * Resolution();
        x = next;
        if (done) {
            *u = x;
            // A cut this close to an end would leave one part almost as large as the piece, so the
            // caller keeps its own guess.
            return x > 1e-6 && x < 1 - 1e-6;
        }
    }
    return false;
}

// Returns the sum of what Record reported for the piece and its parts. The order of the tests
// matters: bounds first, then a stretch on the axis, then single crossings, and cutting last.
int Step(const CKBezierSpan& s, int side, CKList* list, int depth) {
    const double mt = ModelTol();
    double min = 0, max = 0, guess = 0.5;
    const int sign = Setup(s, 1, &min, &max, &guess);
    if (sign != -2) {
        // With positive weights the curve stays within its control values, and the offset moves it
        // by no more than its size. A minimum of 5 with offset -2 leaves at least 3, so the piece
        // cannot reach the axis.
        const double widen = std::fabs(s.offset) + mt;
        if (min - widen > 0 || max + widen < 0) return 0;
    }
    CKPoint S, E;
    const bool haveS = BezierStartPoint(s.control, s.n, s.offset, &S);
    const bool haveE = BezierEndPoint(s.control, s.n, s.offset, &E);
    // A piece whose control values all lie within the model tolerance of the axis runs along it.
    if (sign != -2 && std::fabs(s.offset) <= Resolution() && min >= -mt && max <= mt) {
        // One end on the wanted side is enough to record both, so a stretch is not clipped at x =
        // 0.
        if (haveS && haveE && (SideOk(side, S.x) || SideOk(side, E.x))) {
            return Record(list, s, 0.0, S, -1) + Record(list, s, 1.0, E, -1);
        }
        return 0;
    }
    const int dir = sign == -2 ? 0 : (sign != 0 ? sign : NearlyMonotone(s));
    if (dir == 1 || dir == -1) {
        // At most one crossing.
        if (haveS && std::fabs(S.y) <= mt) {
            if (!SideOk(side, S.x)) return 0;
            return Record(list, s, 0.0, S, EqualRun(s, true));
        }
        if (haveE && std::fabs(E.y) <= mt) {
            if (!SideOk(side, E.x)) return 0;
            return Record(list, s, 1.0, E, EqualRun(s, false));
        }
        if (haveS && haveE) {
            if ((S.y < 0) == (E.y < 0)) return 0;
            double u;
            if (!SolveBracketed(s, S.y, &u)) return 0;
            CKPoint p;
            if (!BezierPointAt(s.control, s.n, s.offset, u, &p)) return 0;
            if (!SideOk(side, p.x)) return 0;
            return Record(list, s, u, p, 1);
        }
        // Reached when an end point could not be computed, so there is no bracket to work with.
        double u;
        if (Solve(s, 1, 0.0, &u)) {
            CKPoint p;
            if (!BezierPointAt(s.control, s.n, s.offset, u, &p)) return 0;
            if (!SideOk(side, p.x)) return 0;
            return Record(list, s, u, p, 1);
        }
        guess = u;
    } else if (sign != -2) {
        // y turns inside the piece: cut it where y has its extreme, so that the halves are
        // monotone. Two crossings either side of a shallow dip stay two crossings, however
        // close; a dip within the model tolerance of the axis ends both halves on it and becomes
        // one tangency.
        double u;
        if (ExtremeOfY(s, guess, &u)) guess = u;
    }
    if (depth >= kAxisMaxDepth || s.b - s.a <= Resolution()) {
        if (sign == -2) return 0;
        double u;
        const int k = MultipleRoot(s, 1, 0.0, &u);
        if (k < 1) return 0;
        CKPoint p;
        // MultipleRoot can stop on a small step without testing the value, so the point is checked
        // against the axis here.
        if (!BezierPointAt(s.control, s.n, s.offset, u, &p) || !SideOk(side, p.x) || std::fabs(p.y) > mt) return 0;
        return Record(list, s, u, p, k);
    }
    // The two parts share their middle control point, hence 2 n - 1 points, with the right part
    // starting at index n - 1. Both spans point into this block, so it must outlive the two calls.
    auto* halves = static_cast<double*>(MemAlloc(sizeof(double) * 3 * (2 * s.n - 1)));
    if (!halves) return 0;
    BezierSubdivide(s.control, s.n, 3, guess, halves);
    // Carries the local cut back to the spline parameter: a range 2 .. 4 cut at 0.25 gives 1.5 + 1
    // = 2.5.
    const double m = (1.0 - guess) * s.a + guess * s.b;
    const CKBezierSpan left{halves, s.n, s.offset, s.a, m, s.index};
    const CKBezierSpan right{halves + 3 * (s.n - 1), s.n, s.offset, m, s.b, s.index};
    const int count = Step(left, side, list, depth + 1) + Step(right, side, list, depth + 1);
    MemFree(halves);
    return count;
}

}  // namespace

int BezierAxisCrossings(const CKBezierSpan* span, int side, CKList* list) {
    return Step(*span, side, list, 0);
}

// No reversal is allowed, and at least one single step must exceed the model tolerance. Three
// rises of 0.6 tolerances give 0 here, while NearlyMonotone, which looks at the total, gives 1.
int BezierCoordMonotone(const double* control, int n, int wp, int cp) {
    bool up = true, down = true, rose = false, fell = false;
    for (int i = 1; i < n; ++i) {
        const double a = control[3 * (i - 1) + cp] / control[3 * (i - 1) + wp];
        const double b = control[3 * i + cp] / control[3 * i + wp];
        if (b < a) up = false;
        if (b > a) down = false;
        if (b - a > ModelTol()) rose = true;
        if (a - b > ModelTol()) fell = true;
    }
    if (up && rose) return 1;
    if (down && fell) return -1;
    return 0;
}

bool BezierCoordBounds(const double* control, int n, int wp, int cp, int sign, double* min,
                       int* imin, double* max, int* imax) {
    // Bounds from control values hold for positive weights only, so a small, negative or NaN
    // weight refuses them.
    for (int i = 0; i < n; ++i) {
        if (!(control[3 * i + wp] > Resolution())) return false;
    }
    auto v = [&](int i) { return control[3 * i + cp] / control[3 * i + wp]; };
    if (sign == 1 || sign == -1) {
        const int lo = sign == 1 ? 0 : n - 1, hi = sign == 1 ? n - 1 : 0;
        *min = v(lo);
        *imin = lo;
        *max = v(hi);
        *imax = hi;
        return true;
    }
    *min = *max = v(0);
    *imin = *imax = 0;
    // Strict comparisons keep the first index among equal extremes.
    for (int i = 1; i < n; ++i) {
        const double x = v(i);
        if (x < *min) {
            *min = x;
            *imin = i;
        } else if (x > *max) {
            *max = x;
            *imax = i;
        }
    }
    return true;
}

}  // namespace velmora::kernel
