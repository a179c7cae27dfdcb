// The panelling half of CXFoilGeometry: buffer set-up, its copy into the current airfoil and
// the curvature-based node distribution.
#include "shared/geometry/xfoil_geometry.h"

#include "platform/reporter.h"
#include "platform/text_format.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace velmora {

namespace {

// The tolerance is in arc length, the unit of the coordinates, and is compared with the largest
// node step of an iteration. Running out of iterations is not an error: PanGen warns and uses the
// nodes it has.
constexpr int kMaxNewtonIterations = 20;
constexpr float kNewtonTolerance = 0.001f;

void ShowSolverMessage(const std::string& text, MessageKind kind = MessageKind::Error)
{
    ReportText(kind, MessageButtons::Ok, text);
}

// Applies one fixed value: the smoothing equation of node i becomes w(i) = value.
void FixValue(CXFoilGeometry::Work& lower, CXFoilGeometry::Work& main, CXFoilGeometry::Work& upper,
    CXFoilGeometry::Work& rhs, int i, float value)
{
    // With both neighbour coefficients at zero the row no longer depends on the rest of the
    // system, while the rows beside it still read the fixed value through their own coefficients.
    lower[i] = 0.0f;
    main[i] = 1.0f;
    upper[i] = 0.0f;
    rhs[i] = value;
}

} // namespace

// Arc lengths come first because the splines are functions of them, and abcopy runs last. On a
// false return the current airfoil is unchanged, but SB and the buffer derivatives may already be
// overwritten. A buffer that SEGSPL refuses gives no message here. W1 serves as GEOPAR's thickness
// array, so its contents are lost.
bool CXFoilGeometry::SetBufferAirfoil()
{
    if (NB < 2 || NB > IBX) {
        ShowSolverMessage("abcopy: buffer airfoil not available");
        return false;
    }
    SCALC(XB.data(), YB.data(), SB.data(), NB);
    if (!SEGSPL(XB.data(), XBP.data(), SB.data(), NB) || !SEGSPL(YB.data(), YBP.data(), SB.data(), NB))
        return false;

    // Nothing reads these afterwards; kept as the solver keeps them.
    GEOPAR(XB.data(), XBP.data(), YB.data(), YBP.data(), SB.data(), NB, W1.data(), BufferParameters);

    XBF = 0.0f;
    YBF = 0.0f;
    // Cleared before the copy, so abcopy leaves XOF, YOF and LFLAP as they were.
    LBFLAP = false;
    return abcopy();
}

// Reads only NB, XB, YB and the flap fields of the buffer and derives everything else anew from
// the copied points. A buffer corner, being a doubled point, arrives in the current airfoil as a
// single node.
bool CXFoilGeometry::abcopy()
{
    if (NB <= 1) {
        ShowSolverMessage("abcopy: buffer airfoil not available");
        return false;
    }
    if (NB > kMaxCopyPoints) {
        ShowSolverMessage(StrFormat("Maximum number of panel nodes  : %d\r\n", kMaxCopyPoints)
            + StrFormat("Number of buffer airfoil points: %d\r\n", NB) + "Current airfoil cannot be set\r\n"
            + "Try executing PANE at top level instead");
        return false;
    }

    // The copy without its exactly repeated points; it replaces the current airfoil only when
    // enough of it is left to be an airfoil, so that a refused copy changes nothing.
    std::array<float, kMaxCopyPoints + 1> xs {}, ys {};
    int count = 0;
    for (int i = 1; i <= NB; ++i) {
        // Each point is compared with the last one kept, so a run of repeats shrinks to one point.
        // The count test keeps the unused, zeroed element 0 out of the comparison; without it a
        // first point at (0, 0) would be dropped.
        if (count > 0 && XB[i] == xs[count] && YB[i] == ys[count])
            continue;
        ++count;
        xs[count] = XB[i];
        ys[count] = YB[i];
    }
    if (count < 4) {
        ShowSolverMessage("abcopy: buffer airfoil not available");
        return false;
    }

    if (N != NB)
        LBLINI = false;
    N = count;
    for (int i = 1; i <= N; ++i) {
        X[i] = xs[i];
        Y[i] = ys[i];
    }
    if (LBFLAP) {
        XOF = XBF;
        YOF = YBF;
        LFLAP = true;
    }

    // The order follows the data: arc lengths, then the derivatives by arc length, then the
    // normals and the leading edge, which read both.
    SCALC(X.data(), Y.data(), S.data(), N);
    SEGSPL(X.data(), XP.data(), S.data(), N);
    SEGSPL(Y.data(), YP.data(), S.data(), N);
    NCALC(X.data(), Y.data(), S.data(), N, NX.data(), NY.data());
    LEFIND(SLE, X.data(), XP.data(), Y.data(), YP.data(), S.data(), N);
    SetLeadingTrailingEdge();
    TECALC();
    APCALC();

    ClearSolutionFlags();
    return true;
}

// Turns the buffer's curvature into a smooth weight w(s), then moves provisional nodes by Newton's
// method until the weighted intervals balance, keeps every ipfac-th one and adds the corners. It
// splines the buffer itself, so only NB, XB, YB and the panelling parameters must be set. The
// early refusals leave the current airfoil alone, except that a missing buffer sets N to 0. A
// refusal in the corner loop comes after N, X, Y and S were replaced, so the current airfoil is
// then not usable.
bool CXFoilGeometry::PanGen()
{
    if (NB < 2) {
        ShowSolverMessage("PanGen: buffer airfoil not available.");
        N = 0;
        return false;
    }
    if (NB > IBX) {
        ShowSolverMessage("PanGen: buffer airfoil not available.");
        return false;
    }
    if (NPAN < kMinPanelNodes || NPAN > kMaxPanelNodes) {
        // The provisional nodes of a larger NPAN would not fit the work arrays.
        ShowSolverMessage(StrFormat(
            "PanGen: number of panel nodes %d outside %d ... %d.", NPAN, kMinPanelNodes, kMaxPanelNodes));
        return false;
    }

    const float* sb = SB.data();
    SCALC(XB.data(), YB.data(), SB.data(), NB);
    if (!SEGSPL(XB.data(), XBP.data(), SB.data(), NB) || !SEGSPL(YB.data(), YBP.data(), SB.data(), NB)) {
        ShowSolverMessage("PanGen: buffer airfoil not available.");
        return false;
    }
    const int nodes = NPAN;
    const int ipfac = IPFAC;
    // IPFAC is a public member, so the provisional count is checked as well. At 285 nodes, IPFAC 6
    // needs 6 * 284 + 1 = 1705 of the 1716 places and passes; 7 would need 1989 and is refused.
    if (ipfac < 1 || ipfac * (nodes - 1) + 1 > kWorkSize) {
        ShowSolverMessage(StrFormat(
            "PanGen: number of panel nodes %d outside %d ... %d.", NPAN, kMinPanelNodes, kMaxPanelNodes));
        return false;
    }

    // Curvature of the buffer, made dimensionless with half its length.
    const float sbref = 0.5f * (SB[NB] - SB[1]);
    // The scaling makes the values independent of the section's size: a circle of radius R has
    // curvature 1/R and half length pi R, so it gives pi whatever R is. Only the magnitude counts,
    // so concave parts attract nodes too.
    for (int i = 1; i <= NB; ++i)
        W5[i] = std::fabs(CURV(SB[i], XB.data(), XBP.data(), YB.data(), YBP.data(), sb, NB)) * sbref;

    float sble = 0.0f;
    // The result is not tested, because at a sharp leading edge LEFIND returns false but still
    // sets sble to the doubled point's arc length, which is what the search for ible below relies
    // on.
    LEFIND(sble, XB.data(), XBP.data(), YB.data(), YBP.data(), sb, NB);
    const float xble = SEVAL(sble, XB.data(), XBP.data(), sb, NB);
    const float yble = SEVAL(sble, YB.data(), YBP.data(), sb, NB);
    const float xbte = 0.5f * (XB[1] + XB[NB]);
    const float ybte = 0.5f * (YB[1] + YB[NB]);
    const float chbsq = (xbte - xble) * (xbte - xble) + (ybte - yble) * (ybte - yble);

    const float cvle = std::fabs(CURV(sble, XB.data(), XBP.data(), YB.data(), YBP.data(), sb, NB)) * sbref;

    int ible = 0; // the first of the two points of a sharp leading edge
    for (int ib = 1; ib <= NB - 1; ++ib) {
        // Exact comparison is enough, since sble is then a copy of the stored arc length and not a
        // computed root.
        if (SB[ib] == sble && SB[ib + 1] == sble) {
            ible = ib;
            break;
        }
    }

    // Mean curvature over the nose.
    float cvavg = 10.0f;
    // A sharp nose has no meaningful mean curvature, so cvavg keeps its fixed 10 there.
    if (ible == 0) {
        constexpr int nk = 3;
        float cvsum = 0.0f;
        for (int k = -nk; k <= nk; ++k) {
            const float frac = static_cast<float>(k) / static_cast<float>(nk);
            // sbref / cvle is the nose radius, so the seven samples span one radius to each side
            // of the leading edge. The floor of 20 limits the reach to sbref / 20 on a blunt nose.
            const float sbk = sble + frac * sbref / std::max(cvle, 20.0f);
            cvsum += std::fabs(CURV(sbk, XB.data(), XBP.data(), YB.data(), YBP.data(), sb, NB)) * sbref;
        }
        cvavg = cvsum / static_cast<float>(2 * nk + 1);
    }

    // cc sets how strongly curvature draws nodes together. With CVPAR = 0 the factor 1 + cc w is 1
    // everywhere and the spacing becomes uniform, apart from the trailing-edge intervals.
    const float cc = 6.0f * CVPAR;
    // The true curvature at the two ends is replaced by a share of the nose mean, so CTERAT
    // controls how dense the nodes are at the trailing edge.
    const float cvte = cvavg * CTERAT;
    W5[1] = cvte;
    W5[NB] = cvte;

    // Smoothed curvature: (1 - L^2 d2/ds2) w = curvature, L = smool * sbref.
    const float smool = std::max(1.0f / std::max(cvavg, 20.0f), 0.25f / static_cast<float>(NPAN / 2));
    // The smoothing length falls as the nose gets sharper, down to a floor set by the panel count.
    // With NPAN = 140 the floor is 0.25 / 70 = 0.0036 and takes over once cvavg exceeds 280; a
    // cvavg of 100 gives 0.01.
    const float smoosq = (smool * sbref) * (smool * sbref);

    FixValue(W1, W2, W3, W5, 1, W5[1]);
    FixValue(W1, W2, W3, W5, NB, W5[NB]);
    for (int i = 2; i <= NB - 1; ++i) {
        const float dsm = SB[i] - SB[i - 1];
        const float dsp = SB[i + 1] - SB[i];
        const float dso = 0.5f * (SB[i + 1] - SB[i - 1]);
        // The first point of a corner has dsp = 0 and the second dsm = 0, and the formulas below
        // would divide by them. Fixing both rows also stops the smoothing from carrying curvature
        // across the corner.
        if (dsm == 0.0f || dsp == 0.0f) {
            FixValue(W1, W2, W3, W5, i, W5[i]); // a corner keeps its curvature
            continue;
        }
        // The three coefficients add up to 1, so a constant curvature passes through unchanged.
        // The main one exceeds the sizes of the other two together, which lets TRISOL work without
        // pivoting.
        W1[i] = smoosq * (-1.0f / dsm) / dso;
        W2[i] = smoosq * (1.0f / dsp + 1.0f / dsm) / dso + 1.0f;
        W3[i] = smoosq * (-1.0f / dsp) / dso;
    }

    // Refinement areas: the curvature there is held at a fraction of the nose's.
    for (int i = 2; i <= NB - 1; ++i) {
        // Position along the chord line by projection: 0 at the leading edge, 1 at the
        // trailing-edge midpoint, also for a section that is rotated or shifted.
        const float xoc = ((XB[i] - xble) * (xbte - xble) + (YB[i] - yble) * (ybte - yble)) / chbsq;
        const bool upper = SB[i] < sble;
        // Arc length starts at the upper trailing edge, so points before sble are on the upper
        // side and use the XSREF limits. Both comparisons are strict, so the default limits 1 and
        // 1 select nothing; 0.3 and 0.5 would select points strictly between 30 and 50 percent
        // chord.
        const bool inside = upper ? (xoc > XSREF1 && xoc < XSREF2) : (xoc > XPREF1 && xoc < XPREF2);
        if (inside)
            FixValue(W1, W2, W3, W5, i, cvle * CTRRAT);
    }

    // The nose keeps its own curvature: on a node when one lies there, else through the two
    // equations beside the leading edge, which then take it as a known neighbour value.
    if (ible > 0) {
        // Set after the refinement areas, so that an area reaching the nose cannot replace its
        // curvature.
        FixValue(W1, W2, W3, W5, ible, cvle);
        FixValue(W1, W2, W3, W5, ible + 1, cvle);
    } else {
        for (int i = 2; i <= NB - 1; ++i) {
            if (SB[i] == sble) {
                FixValue(W1, W2, W3, W5, i, cvle);
                break;
            }
            // The leading edge lies between points i - 1 and i. Both rows are rebuilt with it as
            // the neighbour in place of each other, using the shortened distance to sble.
            if (SB[i - 1] < sble && SB[i] > sble) {
                // Point 1 has no left neighbour and already holds its fixed end value, so its row
                // is left alone.
                if (i - 2 >= 1) {
                    const float dsm = SB[i - 1] - SB[i - 2];
                    const float dsp = sble - SB[i - 1];
                    const float dso = 0.5f * (sble - SB[i - 2]);
                    W1[i - 1] = smoosq * (-1.0f / dsm) / dso;
                    W2[i - 1] = smoosq * (1.0f / dsp + 1.0f / dsm) / dso + 1.0f;
                    W3[i - 1] = 0.0f;
                    // The neighbour's coefficient is -smoosq / (dsp * dso) and its value cvle is
                    // known, so the product moves to the right-hand side with its sign changed,
                    // and the matrix entry becomes 0.
                    W5[i - 1] += smoosq * cvle / (dsp * dso);
                }
                if (i + 1 <= NB) {
                    const float dsm = SB[i] - sble;
                    const float dsp = SB[i + 1] - SB[i];
                    const float dso = 0.5f * (SB[i + 1] - sble);
                    W1[i] = 0.0f;
                    W2[i] = smoosq * (1.0f / dsp + 1.0f / dsm) / dso + 1.0f;
                    W3[i] = smoosq * (-1.0f / dsp) / dso;
                    W5[i] += smoosq * cvle / (dsm * dso);
                }
                break;
            }
        }
    }

    if (ible > 0) {
        TRISOL(W1.data(), W2.data(), W3.data(), W5.data(), ible);
        // Offsetting the pointers by ible makes row ible + 1 element 1 of the second system, as
        // the 1-based routine expects.
        TRISOL(W1.data() + ible, W2.data() + ible, W3.data() + ible, W5.data() + ible, NB - ible);
    } else {
        TRISOL(W1.data(), W2.data(), W3.data(), W5.data(), NB);
    }

    float cvmax = 0.0f;
    for (int i = 1; i <= NB; ++i)
        cvmax = std::max(cvmax, std::fabs(W5[i]));
    // Scaled so that the largest weight is 1, which gives cc the same meaning for every section. A
    // buffer without curvature gets zero weights and hence even spacing.
    for (int i = 1; i <= NB; ++i)
        W5[i] = cvmax > 0.0f ? W5[i] / cvmax : 0.0f;
    // W6 receives the slopes, so W5 and W6 can be evaluated at any arc length during the
    // iterations below. Neither array may be reused before those end. SEGSPL has already accepted
    // the same arc lengths for XB and YB.
    SEGSPL(W5.data(), W6.data(), sb, NB);

    // Provisional nodes, uniform but for the trailing-edge intervals.
    const int nn = ipfac * (nodes - 1) + 1;
    const float rtf = RTF;
    int nn1 = 0; // the provisional node held at a sharp leading edge
    if (ible == 0) {
        // Of the nn - 1 intervals, nn - 3 are full and the two end ones are rtf long. For 140
        // nodes and IPFAC 3, nn is 418, so the length is shared by 415 + 2 rtf intervals.
        const float dsavg = (SB[NB] - SB[1]) / (static_cast<float>(nn - 3) + 2.0f * rtf);
        SNEW[1] = SB[1];
        for (int i = 2; i <= nn - 1; ++i)
            SNEW[i] = SB[1] + dsavg * (static_cast<float>(i - 2) + rtf);
        SNEW[nn] = SB[NB];
    } else {
        // A kept node: ipfac (k - 1) + 1 for the panel node k nearest the same share of the buffer.
        nn1 = ipfac * (nodes * ible / NB) - ipfac + 1;
        // With 140 nodes, ible = 40 and NB = 81, the integer division gives panel node 69 and nn1
        // = 3 * 69 - 3 + 1 = 205. The clamp keeps the nose off nodes 2 and nn - 1, whose equations
        // hold the end ratios.
        nn1 = std::clamp(nn1, 3, nn - 2);
        const float ds1 = (sble - SB[1]) / (static_cast<float>(nn1 - 2) + rtf);
        SNEW[1] = SB[1];
        for (int i = 2; i <= nn1; ++i)
            SNEW[i] = SB[1] + ds1 * (static_cast<float>(i - 2) + rtf);
        const float ds2 = (SB[NB] - sble) / (static_cast<float>(nn - nn1 - 1) + rtf);
        for (int i = nn1 + 1; i <= nn - 1; ++i)
            SNEW[i] = sble + ds2 * static_cast<float>(i - nn1);
        SNEW[nn] = SB[NB];
        // Assigned directly, so that rounding in the sums above cannot move the node off the
        // leading edge.
        SNEW[nn1] = sble;
    }

    // Newton iterations: (1 + cc w) ds equal on both sides of every node, with the panel's w the
    // root of the sum of squares of its end values.
    const float* w5 = W5.data();
    const float* w6 = W6.data();
    bool converged = false;
    for (int iter = 1; iter <= kMaxNewtonIterations; ++iter) {
        float cv1 = SEVAL(SNEW[1], w5, w6, sb, NB);
        float cv2 = SEVAL(SNEW[2], w5, w6, sb, NB);
        float cvs1 = DEVAL(SNEW[1], w5, w6, sb, NB);
        float cvs2 = DEVAL(SNEW[2], w5, w6, sb, NB);
        float cavm = std::sqrt(cv1 * cv1 + cv2 * cv2);
        // Derivative of the root of the sum of squares by the position of the panel's first node.
        // It is set to 0 where both weights vanish, since the quotient would be 0 / 0.
        float cavm_s1 = cavm == 0.0f ? 0.0f : cvs1 * cv1 / cavm;
        float cavm_s2 = cavm == 0.0f ? 0.0f : cvs2 * cv2 / cavm;

        for (int i = 2; i <= nn - 1; ++i) {
            const float dsm = SNEW[i] - SNEW[i - 1];
            const float dsp = SNEW[i + 1] - SNEW[i];
            const float cv3 = SEVAL(SNEW[i + 1], w5, w6, sb, NB);
            const float cvs3 = DEVAL(SNEW[i + 1], w5, w6, sb, NB);
            const float cavp = std::sqrt(cv3 * cv3 + cv2 * cv2);
            const float cavp_s2 = cavp == 0.0f ? 0.0f : cvs2 * cv2 / cavp;
            const float cavp_s3 = cavp == 0.0f ? 0.0f : cvs3 * cv3 / cavp;

            const float fm = cc * cavm + 1.0f;
            const float fp = cc * cavp + 1.0f;
            const float rez = fm * dsm - fp * dsp;
            // Each row holds the derivatives of rez by the positions of nodes i - 1, i and i + 1.
            // Moving a node changes both the interval lengths and the weight found at its new
            // place, hence the two kinds of terms.
            W1[i] = -fm + cc * dsm * cavm_s1;
            W2[i] = fm + fp + cc * (dsm * cavm_s2 - dsp * cavp_s2);
            W3[i] = -fp - cc * dsp * cavp_s3;
            W4[i] = -rez;

            // The panel to the right of node i is the one to the left of node i + 1, so its values
            // move over and only one new spline point is evaluated per step.
            cv2 = cv3;
            cvs2 = cvs3;
            cavm = cavp;
            cavm_s1 = cavp_s2;
            cavm_s2 = cavp_s3;
        }

        // Fixed ends; the intervals next to them keep their ratio to their neighbours.
        FixValue(W1, W2, W3, W4, 1, 0.0f);
        FixValue(W1, W2, W3, W4, nn, 0.0f);
        // Rows 2 and nn - 1 replace the balance equations written by the loop, so they must come
        // after it. Row 2 demands that the first interval equal rtf times the second; row nn - 1
        // is its mirror image.
        W1[2] = -1.0f;
        W2[2] = 1.0f + rtf;
        W3[2] = -rtf;
        W4[2] = -((SNEW[2] - SNEW[1]) - rtf * (SNEW[3] - SNEW[2]));
        W1[nn - 1] = -rtf;
        W2[nn - 1] = 1.0f + rtf;
        W3[nn - 1] = -1.0f;
        W4[nn - 1] = (SNEW[nn] - SNEW[nn - 1]) - rtf * (SNEW[nn - 1] - SNEW[nn - 2]);
        // A zero step keeps the provisional node on the sharp leading edge through all iterations.
        if (nn1 > 0)
            FixValue(W1, W2, W3, W4, nn1, 0.0f);

        TRISOL(W1.data(), W2.data(), W3.data(), W4.data(), nn);

        // Under-relaxation: no interval may grow more than 4 times or shrink below a fifth.
        float rlx = 1.0f;
        // rlx only ever falls, so a limit met for one interval still holds after later ones. For
        // ds = 0.01 and dds = 0.06 the ratio would be 7; rlx becomes 0.5 and the interval 0.04. A
        // dds of -0.02 would reverse the interval; rlx = 0.4 leaves 0.002. This keeps the nodes in
        // order.
        for (int i = 1; i <= nn - 1; ++i) {
            const float ds = SNEW[i + 1] - SNEW[i];
            const float dds = W4[i + 1] - W4[i];
            if (dds == 0.0f || ds == 0.0f)
                continue;
            const float dsrat = 1.0f + rlx * dds / ds;
            if (dsrat > 4.0f)
                rlx = (4.0f - 1.0f) * ds / dds;
            if (dsrat < 0.2f)
                rlx = (0.2f - 1.0f) * ds / dds;
        }

        float dmax = 0.0f;
        for (int i = 2; i <= nn - 1; ++i) {
            // Measures the full step, not the relaxed one, so a strongly damped iteration is not
            // taken for convergence.
            dmax = std::max(dmax, std::fabs(W4[i]));
            SNEW[i] += rlx * W4[i];
        }
        if (dmax < kNewtonTolerance) {
            converged = true;
            break;
        }
    }
    if (!converged)
        ShowSolverMessage("Paneling convergence failed.  Continuing anyway...\r\n", MessageKind::Warning);

    // Every ipfac-th provisional node becomes a panel node.
    N = nodes;
    // The first and last provisional nodes are kept exactly: i = 1 gives index 1 and i = N gives
    // nn. S holds buffer arc lengths for now, which the corner loop compares and evaluates.
    for (int i = 1; i <= N; ++i) {
        const int ind = ipfac * (i - 1) + 1;
        S[i] = SNEW[ind];
        X[i] = SEVAL(SNEW[ind], XB.data(), XBP.data(), sb, NB);
        Y[i] = SEVAL(SNEW[ind], YB.data(), YBP.data(), sb, NB);
    }

    // A node at every buffer corner; its neighbours move to the middle of theirs.
    for (int ib = 1; ib <= NB - 1; ++ib) {
        if (SB[ib] != SB[ib + 1])
            continue;
        const float sbcorn = SB[ib];
        int i = 1;
        // Finds the first node strictly beyond the corner; the new node goes in before it.
        while (i <= N && !(S[i] > sbcorn))
            ++i;
        if (i > N)
            continue;
        // Each corner costs one node beyond NPAN. With NPAN at its limit of 285, the first corner
        // already fails here.
        if (N + 1 > kMaxPanelNodes) {
            ShowSolverMessage("panel: too many panels. increase iqx");
            return false;
        }
        // Runs from the end downwards, so that no node is overwritten before it has been moved.
        for (int j = N; j >= i; --j) {
            X[j + 1] = X[j];
            Y[j + 1] = Y[j];
            S[j + 1] = S[j];
        }
        ++N;
        X[i] = XB[ib];
        Y[i] = YB[ib];
        S[i] = sbcorn;
        // At a sharp leading edge node i - 1 sits on the corner itself, with the same arc length
        // as the new node. Moving it halfway to node i - 2 separates the two, so the corner
        // remains a single node.
        if (i - 2 >= 1) {
            S[i - 1] = 0.5f * (S[i] + S[i - 2]);
            X[i - 1] = SEVAL(S[i - 1], XB.data(), XBP.data(), sb, NB);
            Y[i - 1] = SEVAL(S[i - 1], YB.data(), YBP.data(), sb, NB);
        }
        if (i + 2 <= N) {
            S[i + 1] = 0.5f * (S[i] + S[i + 2]);
            X[i + 1] = SEVAL(S[i + 1], XB.data(), XBP.data(), sb, NB);
            Y[i + 1] = SEVAL(S[i + 1], YB.data(), YBP.data(), sb, NB);
        }
    }

    // Replaces the buffer arc lengths in S by those along the new nodes; the splines and the
    // leading edge below must refer to these.
    SCALC(X.data(), Y.data(), S.data(), N);
    SEGSPL(X.data(), XP.data(), S.data(), N);
    SEGSPL(Y.data(), YP.data(), S.data(), N);
    LEFIND(SLE, X.data(), XP.data(), Y.data(), YP.data(), S.data(), N);
    SetLeadingTrailingEdge();
    ClearSolutionFlags();
    if (LBFLAP) {
        XOF = XBF;
        YOF = YBF;
        LFLAP = true;
    }
    TECALC();
    NCALC(X.data(), Y.data(), S.data(), N, NX.data(), NY.data());
    APCALC();
    return true;
}

// ---- plain coordinates ---------------------------------------------------------------------

CXFoilGeometry::InputError CXFoilGeometry::CheckCoordinates(
    std::span<const double> x, std::span<const double> y, int maxPoints)
{
    if (x.size() != y.size())
        return InputError::LengthMismatch;
    if (x.size() > static_cast<size_t>(maxPoints))
        return InputError::TooManyPoints;
    const int n = static_cast<int>(x.size());
    for (int i = 0; i < n; ++i) {
        // Tested after the conversion, because a finite double such as 1e39 is beyond the range of
        // a float.
        if (!std::isfinite(static_cast<float>(x[i])) || !std::isfinite(static_cast<float>(y[i])))
            return InputError::NotFinite;
    }
    auto same = [&](int a, int b) {
        return static_cast<float>(x[a]) == static_cast<float>(x[b])
            && static_cast<float>(y[a]) == static_cast<float>(y[b]);
    };
    int distinct = n > 0 ? 1 : 0;
    // Counts changes between consecutive points, so an outline that ends where it began counts
    // that place twice: a closed square given by five points has five.
    for (int i = 1; i < n; ++i)
        if (!same(i, i - 1))
            ++distinct;
    if (distinct < 4)
        return InputError::TooFewPoints;
    // At least four points are certain by now, so the indices 1 and n - 2 exist.
    if (same(0, 1) || same(n - 1, n - 2))
        return InputError::BadDoubledPoint;
    for (int i = 2; i < n; ++i)
        if (same(i, i - 1) && same(i - 1, i - 2))
            return InputError::BadDoubledPoint;
    return InputError::None;
}

CXFoilGeometry::InputError CXFoilGeometry::SetBufferCoordinates(
    std::span<const double> x, std::span<const double> y)
{
    // The splines and arc lengths still belong to the previous buffer afterwards, until
    // SetBufferAirfoil or PanGen renews them.
    const InputError error = CheckCoordinates(x, y, kMaxCopyPoints);
    if (error != InputError::None)
        return error;
    NB = static_cast<int>(x.size());
    for (int i = 1; i <= NB; ++i) {
        XB[i] = static_cast<float>(x[i - 1]);
        YB[i] = static_cast<float>(y[i - 1]);
    }
    return InputError::None;
}

CXFoilGeometry::InputError CXFoilGeometry::SetCurrentCoordinates(
    std::span<const double> x, std::span<const double> y)
{
    const InputError error = CheckCoordinates(x, y, kMaxCopyPoints);
    if (error != InputError::None)
        return error;
    // Only N, X and Y change; S, the derivatives, the normals and the leading-edge data keep their
    // former values.
    N = static_cast<int>(x.size());
    for (int i = 1; i <= N; ++i) {
        X[i] = static_cast<float>(x[i - 1]);
        Y[i] = static_cast<float>(y[i - 1]);
    }
    return InputError::None;
}

void CXFoilGeometry::GetCurrentCoordinates(std::vector<double>& x, std::vector<double>& y) const
{
    // Starts at element 1, since element 0 is unused. The lower bound of 0 gives empty vectors for
    // a negative N.
    x.assign(X.begin() + 1, X.begin() + 1 + std::max(N, 0));
    y.assign(Y.begin() + 1, Y.begin() + 1 + std::max(N, 0));
}

void CXFoilGeometry::GetBufferCoordinates(std::vector<double>& x, std::vector<double>& y) const
{
    x.assign(XB.begin() + 1, XB.begin() + 1 + std::max(NB, 0));
    y.assign(YB.begin() + 1, YB.begin() + 1 + std::max(NB, 0));
}

XFoilRepanelResult RepanelCoordinates(
    std::span<const double> x, std::span<const double> y, const XFoilPanelling& panelling)
{
    // The coordinate vectors are filled only on success, so with any other status they are empty.
    XFoilRepanelResult result;
    auto geometry = std::make_unique<CXFoilGeometry>();
    geometry->INIT();

    result.inputError = geometry->SetBufferCoordinates(x, y);
    if (result.inputError != CXFoilGeometry::InputError::None) {
        result.status = XFoilRepanelResult::Status::BadInput;
        return result;
    }
    // No flap on the buffer or the current airfoil; the buffer hinge at (1, 0).
    geometry->LBFLAP = false;
    geometry->LFLAP = false;
    geometry->XBF = 1.0f;
    geometry->YBF = 0.0f;
    if (!geometry->SetBufferAirfoil()) {
        result.status = XFoilRepanelResult::Status::BufferRefused;
        return result;
    }
    // Must run before PanGen, which replaces the loaded section in the current airfoil. The
    // outcome is only reported and does not stop the panelling.
    result.cornerAngleExceeded = geometry->CheckCornerAngles();

    geometry->NPAN = panelling.npan;
    geometry->CVPAR = panelling.cvpar;
    geometry->CTERAT = panelling.cterat;
    geometry->CTRRAT = panelling.ctrrat;
    geometry->XSREF1 = panelling.xsref1;
    geometry->XSREF2 = panelling.xsref2;
    geometry->XPREF1 = panelling.xpref1;
    geometry->XPREF2 = panelling.xpref2;
    if (!geometry->PanGen()) {
        result.status = XFoilRepanelResult::Status::PanellingFailed;
        return result;
    }
    geometry->GetCurrentCoordinates(result.x, result.y);
    result.status = XFoilRepanelResult::Status::Ok;
    return result;
}

} // namespace velmora
