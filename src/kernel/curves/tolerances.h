// The kernel's tolerances and named constants.
//
// Three process-wide tolerances follow from two settings, the resolution and the model size:
//   model tolerance = model size x resolution: absolute distance under which two points, lengths
//                     or coordinates count as equal (model units, millimetres in the program);
//   resolution      : relative tolerance, and the absolute tolerance of parameters, unit
//                     vectors, angles (radians) and pivots;
//   fine tolerance  = resolution x 0.01: the Bezier numerics.
// Before any setter runs: resolution 1e-12, model tolerance 1e-11 (model size 10). The program
// sets model size 1000 and resolution 1e-8 at start-up (model tolerance 1e-5 mm).
// The values are the process's, unguarded, for the user-interface thread; a worker thread of an
// operation run on several threads at once takes values of its own (KernelThreadTolerances), so
// that the scoped resolution changes of its booleans stay on it.
// Conventions: x to the right, y up; angles in radians, counter-clockwise from +x; lengths in
// model units (millimetres); parameters as in kernel_records.h.
#pragma once

namespace velmora::kernel {

struct CKTolerances {
    double model = 1e-11;
    double resolution = 1e-12;
    double fine = 1e-14;
};

namespace detail {
extern CKTolerances g_tolerances;
// The calling thread's own values while it has them, else null.
extern thread_local constinit CKTolerances* t_ownTolerances;
inline CKTolerances& Tolerances() { return t_ownTolerances ? *t_ownTolerances : g_tolerances; }
}  // namespace detail

// The tolerances the calling thread works with.
inline CKTolerances KernelGetTolerances() { return detail::Tolerances(); }

// While it lives, the calling thread works with tolerances of its own, starting as `start` (the
// values of the thread that handed it its work); the setters then change only these.
class KernelThreadTolerances {
public:
    explicit KernelThreadTolerances(const CKTolerances& start);
    ~KernelThreadTolerances();
    KernelThreadTolerances(const KernelThreadTolerances&) = delete;
    KernelThreadTolerances& operator=(const KernelThreadTolerances&) = delete;

private:
    CKTolerances m_values;
    CKTolerances* m_previous;
};

// Keeps the model size: model tolerance := r / old resolution x model tolerance.
void KernelSetResolution(double r);
// model tolerance := s x resolution.
void KernelSetModelSize(double s);
double KernelGetResolution();
double KernelGetModelSize();

inline double ModelTol() { return detail::Tolerances().model; }
inline double Resolution() { return detail::Tolerances().resolution; }
inline double FineTol() { return detail::Tolerances().fine; }

bool IsWithinModelTol(double x);
bool IsWithinResolution(double x);

// Angle constants as the kernel uses them. The quarter-turn values are the decimal literals the
// kernel has always used (not the nearest doubles to pi/2 and 3pi/2), so that angles snapped to
// the axes compare equal with stored ones.
inline constexpr double kQuarterPi = 0.7853981633974483;
inline constexpr double kHalfPi = 1.570796326794897;
inline constexpr double kThreeQuarterPi = 2.356194490192345;
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kFiveQuarterPi = 3.9269908169872414;
inline constexpr double kThreeHalfPi = 4.7123889803846915;
inline constexpr double kThreeHalfPiEllipse = 4.71238898038469;  // the ellipse approximation's
inline constexpr double kSevenQuarterPi = 5.497787143782138;
inline constexpr double kTwoPi = 6.283185307179586;

// Zero-radius arcs keep a real geometry of a substitute radius, a fraction of the model size,
// so that their tangents stay defined.
inline constexpr double kZeroRadiusCircleFraction = 0.1;   // circles and corner arcs
inline constexpr double kZeroRadiusArcFraction = 0.05;     // arcs from a centre, / |sin(sweep/2)|
inline constexpr double kZeroRadiusMinSinHalfSweep = 0.01; // floor of that sine

// MemAlloc's answer to a request of 0 bytes.
inline constexpr unsigned kMemMinBlock = 32;

// Pcurve chunk growth: room for the request plus this many vertices.
inline constexpr int kChunkGrowthSlack = 10;
// Capacity of a pcurve started with CurvePcurveNew.
inline constexpr int kPcurveDefaultCapacity = 10;

}  // namespace velmora::kernel
