/*
 * Checks a section before it is stored and derives its thickness and camber figures from the two
 * surfaces. Validate reports missing or misplaced data through message ids and separates faults
 * that forbid storing from those that only deserve a message, while HasFiniteCoordinates answers
 * silently. ComputeGeometryParameters overwrites the four derived members, so it has to run again
 * after the points change. The text cutter stands apart from the geometry and limits names and
 * notes by characters instead of bytes.
 */
#include "shared/section/profilo.h"

#include "platform/reporter.h"

#include <cmath>

namespace {

constexpr int kMissingName = 62475;
constexpr int kUpperTooFewPoints = 63082;
constexpr int kLowerTooFewPoints = 63083;
constexpr int kFirstUpperXNotZero = 62476;
constexpr int kFirstLowerXNotZero = 63077;
constexpr int kLastUpperXNot100 = 63078;
constexpr int kLastLowerXNot100 = 63079;
constexpr double kEndPointTolerance = 0.01;

void Show(int id)
{
    velmora::ReportMessage(velmora::MessageKind::Plain, velmora::MessageButtons::Ok, id);
}


}  // namespace

CProfilo::CProfilo(int noOverwrite) : m_noOverwrite(noOverwrite) {}

std::string CProfilo::CutToCharacters(const std::string& text, int count)
{
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a cut never
        // splits a character. For "né" and count 1, the second start byte is met with seen at 1
        // and "n" is returned.
        if ((c & 0xC0) != 0x80) {  // a character starts here
            if (seen == count)
                return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

// A misplaced end point makes the result false but leaves `fatal` at 0, so callers must look at
// both values.
bool CProfilo::Validate(int& fatal, bool checkEndPoints) const
{
    fatal = 0;
    bool result = true;
    if (m_name.empty()) {
        Show(kMissingName);
        fatal = 1;
        result = false;
    }
    if (m_upper.GetSize() < 3) {
        Show(kUpperTooFewPoints);
        fatal = 1;
        result = false;
    }
    if (m_lower.GetSize() < 3) {
        Show(kLowerTooFewPoints);
        fatal = 1;
        result = false;
    }
    // Leaving here on a fatal fault also guarantees that the first and last points read below
    // exist.
    if (fatal != 0 || !checkEndPoints)
        return result;
    const auto check = [&result](double value, double target, int id) {
        if (std::fabs(value - target) > kEndPointTolerance) {
            Show(id);
            result = false;
        }
    };
    check(m_upper.GetAt(0)->x, 0.0, kFirstUpperXNotZero);
    check(m_lower.GetAt(0)->x, 0.0, kFirstLowerXNotZero);
    check(m_upper.GetLast()->x, 100.0, kLastUpperXNot100);
    check(m_lower.GetLast()->x, 100.0, kLastLowerXNot100);
    return result;
}

bool CProfilo::HasFiniteCoordinates() const
{
    for (const CPointArray* surface : { &m_upper, &m_lower })
        for (int i = 0; i < surface->GetSize(); ++i)
            if (!std::isfinite(surface->GetAt(i)->x) || !std::isfinite(surface->GetAt(i)->y))
                return false;
    return true;
}

void CProfilo::ComputeGeometryParameters()
{
    m_maxThickness = 0.0;
    m_maxCamber = 0.0;
    m_maxThicknessPosition = 30.0;
    m_maxCamberPosition = 30.0;
    if (m_upper.GetSize() < 2 || m_lower.GetSize() < 2)
        return;
    // The surfaces may have been edited in place since the copy was built; the first look-up
    // builds it again.
    m_upper.DropResampled();
    m_upper.YAtX(m_lower.GetAt(0)->x, false);
    CYAtXWalk upper(*m_upper.Resampled());
    double bestThickness = 0.0;
    double thicknessX = 0.0;
    double bestCamber = 0.0;
    double camberX = 0.0;
    // Stations are the lower surface's x values, with the upper y interpolated at each. With yu 7
    // and yl -5 at x 30, thickness is 12 and camber 1. On a tie the station met first stays.
    for (int i = 0; i < m_lower.GetSize(); ++i) {
        const double x = m_lower.GetAt(i)->x;
        const double yl = m_lower.GetAt(i)->y;
        const double yu = upper.At(x);
        const double t = yu - yl;
        if (t > bestThickness) {
            bestThickness = t;
            thicknessX = x;
        }
        const double c = (yu + yl) / 2.0;
        if (c > bestCamber) {
            bestCamber = c;
            camberX = x;
        }
    }
    const double chord = std::fabs(m_lower.GetLast()->x - m_lower.GetAt(0)->x);
    // Written as a negation so that a chord that is not a number also stops here, before the
    // divisions.
    if (!(chord > 0.0)) {
        m_maxThicknessPosition = 0.0;
        m_maxCamberPosition = 0.0;
        return;
    }
    m_maxThickness = bestThickness / chord * 100.0;
    m_maxThicknessPosition = thicknessX / chord * 100.0;
    m_maxCamber = bestCamber / chord * 100.0;
    m_maxCamberPosition = camberX / chord * 100.0;
}
