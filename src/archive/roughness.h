// Roughness of a section's surface and its smoothing, without a window.
//
// The roughness is the mean, in hundredths of a percent of chord, of how far each outline point
// lies from the middle of its two neighbours (outline: the upper surface from the trailing edge
// to the nose, then the lower surface back). Smoothing splits the section into its half
// thickness and camber line, smooths each, keeps the area under each, and joins them again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class CDatabase;
class CPointArray;
class CProfilo;

namespace velmora {

// A 15-bit pseudo-random generator of its own (0 .. 32767 whatever the platform's RAND_MAX),
// the linear congruential one of the C standard's example.
class CRandom15 {
public:
    explicit CRandom15(std::uint32_t seed = 1)
        : m_state(seed)
    {
    }
    void Seed(std::uint32_t seed) { m_state = seed; }
    int Next()
    {
        m_state = m_state * 1103515245u + 12345u;
        return static_cast<int>((m_state / 65536u) % 32768u);
    }

private:
    std::uint32_t m_state;
};

// No value when the outline has 4 points or fewer (nothing to measure).
std::optional<double> MeasureRoughness(const CProfilo& section);

// Method 1: a weighted mean over six points, after repanelling to 135 points a surface unless
// each surface already has 134 to 136.
void SmoothWeighted(CProfilo& section);
// Method 2: each point moved halfway to a Catmull-Rom spline through its neighbours.
void SmoothCatmullRom(CProfilo& section);
// The two line smoothings of method 1 and method 2's, on a line of percent-of-chord points.
void SmoothHalfThicknessLine(const CPointArray& line, CPointArray& out);
void SmoothCamberLine(const CPointArray& line, CPointArray& out);
void SmoothCatmullRomLine(const CPointArray& line, CPointArray& out);
// Adds noise within -0.25 .. +0.25 percent of chord to every y, upper surface first.
void Roughen(CProfilo& section, CRandom15& random);

// Where a stored section's normalisation came from, so that a section normalised in memory can
// be put back in the stored frame before a store that moves the stored polars with the tilt.
struct NormalFrame {
    bool set = false;
    double xLE = 0, yLE = 0, xTE = 0, yTE = 0;
};
// Normalises in memory only and returns the frame it removed.
NormalFrame NormalizeInMemory(CProfilo& section);
void RestoreFrame(CProfilo& section, const NormalFrame& frame);

// How the dialog stores: 0 a new section named after the loaded one with "~N", 1 over the
// loaded section's row (its polars follow the tilt), 2 a new section under `saveAsName`.
// The record is checked first; false, nothing stored, when it is refused or the store fails.
// On success `storedName` holds the stored name.
bool StoreSmoothed(const CProfilo& working, const NormalFrame& frame, int mode,
    const std::string& sectionName, long loadedId, const std::string& saveAsName, CDatabase* database,
    std::string& storedName);

} // namespace velmora
