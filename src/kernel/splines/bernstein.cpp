/*
 * Multiplies polynomials in Bernstein form, forms derivative numerators from them, and finds their
 * roots on 0 .. 1. The products share two templates that gather binomially scaled terms and divide
 * the scale out at the end. BernsteinRoots strips roots at the ends, lets Isolate cut the range by
 * sign changes of the coefficients with Newton steps to locate roots, and then classifies
 * stretches where the polynomial vanishes. Roots must reach the list in ascending order, because
 * the adding functions compare a new one with the last entry alone.
 */
#include "kernel/splines/bernstein.h"

#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/small_solvers.h"
#include "kernel/curves/spline_arrays.h"
#include "kernel/curves/tolerances.h"
#include "kernel/splines/bezier_numerics.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace velmora::kernel {

namespace {

// A binomial table of rows 0 .. size - 1, freed with the object.
class Binomials {
public:
    // Rows are m_size apart, so row and column must both stay below the size. Allocation can fail,
    // and ok() has to be asked before the table is read.
    explicit Binomials(int size) : m_size(size < 1 ? 1 : size) {
        m_table = static_cast<double*>(MemAlloc(sizeof(double) * m_size * m_size));
        if (m_table) BinomialTable(m_size, m_table);
    }
    ~Binomials() { MemFree(m_table); }
    // The object owns its table; a copy would free it twice.
    Binomials(const Binomials&) = delete;
    Binomials& operator=(const Binomials&) = delete;
    bool ok() const { return m_table != nullptr; }
    double operator()(int a, int b) const { return m_table[a * m_size + b]; }

private:
    int m_size;
    double* m_table;
};

// The generic product: term(i, j, out) adds the scaled term of a_i and b_j into `out`.
template <typename Term>
bool Product(int na, int nb, int width, double* out, Term term) {
    const int n = na + nb - 1;
    Binomials c(n);
    if (!c.ok()) return false;
    std::memset(out, 0, sizeof(double) * n * width);
    for (int i = 0; i < na; ++i) {
        for (int j = 0; j < nb; ++j) term(i, j, c(na - 1, i) * c(nb - 1, j), out + (i + j) * width);
    }
    for (int k = 0; k < n; ++k) {
        for (int w = 0; w < width; ++w) out[k * width + w] /= c(n - 1, k);
    }
    return true;
}

// The cross-derivative form: sums over i > j of (i - j) C(n-1, i) C(n-1, j) term(i, j).
template <typename Term>
bool CrossForm(int n, int width, double* out, Term term) {
    if (n < 2) return false;
    const int count = 2 * n - 3;
    // The table must hold row n - 1 as well as row 2 n - 4; for n = 2 the first is the larger.
    Binomials c(n > 2 * n - 3 ? n : 2 * n - 3);
    if (!c.ok()) return false;
    std::memset(out, 0, sizeof(double) * count * width);
    for (int i = 1; i < n; ++i) {
        for (int j = 0; j < i; ++j) {
            term(i, j, (i - j) * c(n - 1, i) * c(n - 1, j), out + (i + j - 1) * width);
        }
    }
    for (int k = 0; k < count; ++k) {
        for (int w = 0; w < width; ++w) out[k * width + w] /= c(2 * n - 4, k);
    }
    return true;
}

double Evaluate(const double* c, int n, double t) {
    double v[1];
    BezierDerivatives(c, n, 1, t, 0, v);
    return v[0];
}

void Evaluate2(const double* c, int n, double t, double* f) {  // f, f', f''
    BezierDerivatives(c, n, 1, t, 2, f);
}

CKRoot* LastRoot(const CKList* roots) { return static_cast<CKRoot*>(ListLastData(roots)); }

bool AppendRoot(CKList* roots, double t, double end, int kind) {
    auto* r = static_cast<CKRoot*>(MemAlloc(sizeof(CKRoot)));
    if (!r) return false;
    *r = CKRoot{t, end, kind};
    // The list takes over the record once it is appended; until then it has to be freed here.
    if (!ListAppend(roots, r)) {
        MemFree(r);
        return false;
    }
    return true;
}

// Pieces narrower than this end their branch: they cannot separate roots any more.
constexpr int kIsolateMaxDepth = 64;

// `q` holds the coefficients over a .. b, while `base` is the polynomial over the full range.
// Newton runs on `base`, so rounding from repeated subdivision does not shift the roots. za and zb
// are the multiplicities of roots already known at the two ends.
int Isolate(const double* base, const double* q, int n, double a, int za, double b, int zb,
            CKList* roots, int depth) {
    // With as many zeros at the ends as there are coefficients, the polynomial vanishes on the
    // whole piece.
    if (za + zb >= n) return RootListAddInterval(roots, a, b);
    int changes = 0, best = -1;
    double bestJump = -1.0;
    // The za first and zb last coefficients belong to roots already found. They are rounding noise
    // around zero, and their signs would count as false changes.
    for (int j = za + 1; j <= n - zb - 1; ++j) {
        const double p = q[j - 1], c = q[j];
        if ((p < 0 && c > 0) || (p > 0 && c < 0)) ++changes;
        const double jump = std::fabs(c - p);
        if (((p < 0 && c > 0) || (p > 0 && c < 0)) && jump > bestJump) {
            bestJump = jump;
            best = j;
        }
    }
    if (changes == 0) return 0;
    if (b - a <= Resolution() || depth >= kIsolateMaxDepth) {
        // The piece has shrunk to a point: one root there.
        return RootListAddRoot(roots, 0.5 * (a + b), 1);
    }
    // Coefficient j sits at j / (n - 1) of the piece, and the guess is midway between the two with
    // the largest sign jump. With n = 5 and best = 2 over 0 .. 1 it is 1.5 / 4 = 0.375.
    const double g = a + (b - a) * (best - 0.5) / (n - 1);
    double t = g;
    int h;
    // Several sign changes left in a very narrow piece point to a multiple root, on which plain
    // Newton converges slowly.
    if (changes == 1 || b - a > 0.001) {
        h = BernsteinNewtonRoot(base, n, g, a, b, &t);
    } else {
        h = BernsteinMultipleRoot(base, n, g, a, b, &t);
    }
    if (h < 0) h = 0;
    // One sign change stands for one root, so nothing is left to separate. With more changes the
    // root found becomes the split, and both parts are searched further.
    if (changes == 1 && h > 0) return RootListAddRoot(roots, t, h);
    double split = h > 0 ? t : 0.5 * (a + b);
    // A split on an end would leave one part as wide as the piece.
    if (split <= a || split >= b) split = 0.5 * (a + b);
    auto* halves = static_cast<double*>(MemAlloc(sizeof(double) * (2 * n - 1)));
    if (!halves) return -1;
    BezierSubdivide(q, n, 1, (split - a) / (b - a), halves);
    if (h == 0 && std::fabs(halves[n - 1]) <= ModelTol()) {
        // The middle split landed on a root that Newton could not reach (a high multiplicity):
        // the vanishing coefficients at the split give it, else it would fall between the halves.
        int z = 0;
        // For (t - 0.5)^4 split at 0.5, the coefficients next to the split vanish on both sides up
        // to the outermost ones, which are 1 / 16, so z reaches 4.
        while (z < n - 1 && std::fabs(halves[n - 1 - z]) <= ModelTol() &&
               std::fabs(halves[n - 1 + z]) <= ModelTol()) {
            ++z;
        }
        h = z > 0 ? z : 1;
    }
    // Left part, split, right part: this order keeps the list ascending. h is passed to both parts
    // as zeros at their shared end, so that they do not find the same root again.
    int count = Isolate(base, halves, n, a, za, split, h, roots, depth + 1);
    if (h > 0) count += RootListAddRoot(roots, split, h);
    count += Isolate(base, halves + n - 1, n, split, h, b, zb, roots, depth + 1);
    MemFree(halves);
    return count;
}

}  // namespace

bool BernsteinMultiply(const double* a, int na, const double* b, int nb, double* out) {
    return Product(na, nb, 1, out, [&](int i, int j, double f, double* o) { o[0] += f * a[i] * b[j]; });
}

bool BezierDotProduct(const double* a, int na, const double* b, int nb, double* out) {
    return Product(na, nb, 1, out, [&](int i, int j, double f, double* o) {
        o[0] += f * (a[2 * i] * b[2 * j] + a[2 * i + 1] * b[2 * j + 1]);
    });
}

// Writes pairs: the dot product of the weighted coordinates and the product of the weights. Their
// quotient is the dot product of the two rational curves.
bool BezierHomogDotProduct(const double* a, int na, const double* b, int nb, double* out) {
    return Product(na, nb, 2, out, [&](int i, int j, double f, double* o) {
        const double* p = a + 3 * i;
        const double* r = b + 3 * j;
        o[0] += f * (p[0] * r[0] + p[1] * r[1]);
        o[1] += f * p[2] * r[2];
    });
}

bool BezierHomogCrossProduct(const double* a, int na, const double* b, int nb, double* out) {
    return Product(na, nb, 2, out, [&](int i, int j, double f, double* o) {
        const double* p = a + 3 * i;
        const double* r = b + 3 * j;
        o[0] += f * (p[0] * r[1] - p[1] * r[0]);
        o[1] += f * p[2] * r[2];
    });
}

// Gives d x d', the cross product of a plane vector polynomial with its own derivative. When d is
// the first derivative of a curve, its sign is that of the curvature.
bool BezierCrossDerivative(const double* d, int n, double* out) {
    return CrossForm(n, 1, out, [&](int i, int j, double f, double* o) {
        o[0] += f * (d[2 * j] * d[2 * i + 1] - d[2 * j + 1] * d[2 * i]);
    });
}

// Writes the numerators of x' and y' for a rational curve; the common denominator w^2 is left out.
// The points (0, 0, 1) and (3, 0, 1) give the single pair 3, 0.
bool BezierDerivativeNumerator(const double* p, int n, double* out) {
    return CrossForm(n, 2, out, [&](int i, int j, double f, double* o) {
        const double* pi = p + 3 * i;
        const double* pj = p + 3 * j;
        o[0] += f * (pi[0] * pj[2] - pj[0] * pi[2]);
        o[1] += f * (pi[1] * pj[2] - pj[1] * pi[2]);
    });
}

int BernsteinRoots(const double* c, int n, CKList* roots) {
    if (n >= 4) {
        // Vanishing coefficients at an end are a root there with that multiplicity. For 0, 0, 1, 2
        // the root at 0 is double, and Isolate starts with two zeros known at a.
        int lead = 0, trail = 0;
        while (lead < n && std::fabs(c[lead]) <= ModelTol()) ++lead;
        if (lead == n) return AppendRoot(roots, 0.0, 1.0, -1) ? 1 : 0;
        while (std::fabs(c[n - 1 - trail]) <= ModelTol()) ++trail;
        int count = 0;
        if (lead > 0) count += RootListAddRoot(roots, 0.0, lead);
        count += Isolate(c, c, n, 0.0, lead, 1.0, trail, roots, 0);
        if (trail > 0) count += RootListAddRoot(roots, 1.0, trail);
        // Classification looks at the neighbouring entries, so it waits until the list is
        // complete.
        for (CKNode* node = ListHead(roots); node; node = node->next) {
            if (static_cast<CKRoot*>(node->data)->kind < 0) RootListClassifyInterval(c, n, node);
        }
        return count;
    }
    if (n < 2) return 0;
    double t[2];
    int mult[2] = {1, 1};
    // Low degrees are solved directly. Two coefficients -1 and 3 give 4 t - 1 = 0, hence t = 0.25.
    const int k = n == 3 ? SolveBernsteinQuadratic(c[0], c[1], c[2], t, mult)
                         : SolveLinear(c[1] - c[0], c[0], t, mult);
    for (int i = 0; i < k; ++i) {
        if (t[i] >= -Resolution() && t[i] <= 1.0 + Resolution()) {
            RootListAddRoot(roots, t[i], mult[i] > 0 ? mult[i] : 1);
        }
    }
    return k;
}

int BernsteinIsolateRoots(const double* base, const double* current, int n, double a, int zerosAtA,
                          double b, int zerosAtB, CKList* roots) {
    return Isolate(base, current, n, a, zerosAtA, b, zerosAtB, roots, 0);
}

// Returns the multiplicity, or 0 when no root was reached, and *t must not be read as a root then.
// A step that leaves a .. b ends the search instead of being pulled back, so that a root of a
// neighbouring piece is not picked up.
int BernsteinNewtonRoot(const double* c, int n, double guess, double a, double b, double* t) {
    double x = guess, prevX = guess, prevF = 0.0;
    for (int it = 0; it < 10; ++it) {
        double f[3];
        BezierDerivatives(c, n, 1, x, 1, f);
        // The residual has to shrink. If it grows from a value already within the tolerance,
        // rounding has been reached and the previous point is the root; otherwise the iteration is
        // diverging.
        if (it > 0 && std::fabs(f[0]) > prevF) {
            if (prevF <= ModelTol()) {
                *t = prevX;
                return 1;
            }
            return 0;
        }
        // A vanishing slope means either a turn away from zero, which is no root, or a multiple
        // root, which is handed on from the current point.
        if (std::fabs(f[1]) <= ModelTol()) {
            if (std::fabs(f[0]) > ModelTol()) return 0;
            double y = x;
            const int m = BernsteinMultipleRoot(c, n, x, a, b, &y);
            if (m >= 1) *t = y;
            return m >= 1 ? m : 0;
        }
        prevX = x;
        prevF = std::fabs(f[0]);
        const double s = -f[0] / f[1];
        x += s;
        if (x < a || x > b) {
            *t = 0.5 * (a + b);
            return 0;
        }
        if (std::fabs(s) <= Resolution()) {
            *t = x;
            return 1;
        }
    }
    return 0;
}

int BernsteinNewtonRootUnit(const double* c, int n, double guess, double* t) {
    return BernsteinNewtonRoot(c, n, guess, 0.0, 1.0, t);
}

// Estimates the multiplicity m from f, f' and f'' and steps by m times the Newton step. For (t -
// 0.2)^3 at 0.5, g = 0.1 and h = 0.15, so m = 3 and the step is -0.3, which lands on 0.2. Callers
// accept results of 1 or more.
int BernsteinMultipleRoot(const double* c, int n, double start, double a, double b, double* t) {
    int multiplicity = -1;
    double prevEstimate = -1.0, prevStep = 1.0, x = start;
    for (int it = 0; it < 10; ++it) {
        double f[3];
        Evaluate2(c, n, x, f);
        if (std::fabs(f[1]) <= Resolution() || std::fabs(f[2]) <= Resolution()) {
            if (std::fabs(f[0]) > Resolution()) return -1;
            *t = x;
            return multiplicity;
        }
        const double g = f[0] / f[1], h = f[1] / f[2];
        const double m = 1.0 / (1.0 - g / h);
        // A jump in the estimate after a tiny step is rounding. The multiplicity from the round
        // before is kept if the value is small enough.
        if (std::fabs(prevStep) <= 1e-8 && std::fabs(m - prevEstimate) >= 0.2) {
            *t = x;
            return std::fabs(f[0]) <= ModelTol() ? multiplicity : 0;
        }
        prevEstimate = m;
        multiplicity = static_cast<int>(m + 0.5);
        const double s = -g * m;
        prevStep = s;
        x += s;
        if (x < a) x = a;
        if (x > b) x = b;
        if (std::fabs(s) <= Resolution()) {
            *t = x;
            return multiplicity;
        }
    }
    return 0;
}

// Returns the number of entries added. A root within the resolution of the last root, or of the
// end of the last stretch, is the same one met again; the first multiplicity stays.
int RootListAddRoot(CKList* roots, double t, int multiplicity) {
    const CKRoot* last = LastRoot(roots);
    if (last) {
        if (last->kind == -1 && std::fabs(last->end - t) <= Resolution()) return 0;
        if (last->kind >= 1 && std::fabs(last->t - t) <= Resolution()) return 0;
    }
    return AppendRoot(roots, t, t, multiplicity) ? 1 : 0;
}

int RootListAddInterval(CKList* roots, double a, double b) {
    CKRoot* last = LastRoot(roots);
    if (last) {
        // A single root where the stretch begins is turned into that stretch, and adjoining
        // stretches grow together: 0.2 .. 0.4 followed by 0.4 .. 0.6 becomes 0.2 .. 0.6. No entry
        // is added, so the result is 0.
        if (last->kind >= 1 && std::fabs(last->t - a) <= Resolution()) {
            last->end = b;
            last->kind = -1;
            return 0;
        }
        if (last->kind == -1 && std::fabs(last->end - a) <= Resolution()) {
            last->end = b;
            return 0;
        }
    }
    return AppendRoot(roots, a, b, -1) ? 1 : 0;
}

// Samples the polynomial halfway to the neighbouring roots, where its sign cannot be disturbed by
// them, or takes the end coefficient when there is no neighbour. Values 2 and 3 on the two sides
// make the kind -2, a touch; -1 and 4 leave it at -1, a change of sign.
void RootListClassifyInterval(const double* c, int n, CKNode* node) {
    auto* r = static_cast<CKRoot*>(node->data);
    double before, after;
    if (node->prev) {
        const auto* p = static_cast<const CKRoot*>(node->prev->data);
        before = Evaluate(c, n, 0.5 * (r->t + (p->kind > 0 ? p->t : p->end)));
    } else {
        before = c[0];
    }
    if (node->next) {
        const auto* q = static_cast<const CKRoot*>(node->next->data);
        after = Evaluate(c, n, 0.5 * (r->end + q->t));
    } else {
        after = c[n - 1];
    }
    if ((before > 0 && after > 0) || (before <= 0 && after <= 0)) r->kind = -2;
}

// Releases the records along with the list; they come from MemAlloc in AppendRoot, hence MemFree.
void RootListFree(CKList* roots) { ListFreeWith(roots, MemFree); }

}  // namespace velmora::kernel
