#include "shared/section/profilo.h"

#include "platform/reporter.h"

#include <cmath>
#include <limits>

namespace {

constexpr int kMissingName = 62475;
constexpr int kUpperTooFewPoints = 63082;
constexpr int kLowerTooFewPoints = 63083;
constexpr int kFirstUpperXNotZero = 62476;
constexpr int kFirstLowerXNotZero = 63077;
constexpr int kLastUpperXNot100 = 63078;
constexpr int kLastLowerXNot100 = 63079;
constexpr double kEndPointTolerance = 0.01;
// The y-at-x look-ups' tolerance on the surfaces' resampled copies (absolute, percent of chord).
constexpr double kYAtXTolerance = 0.001;

void Show(int id)
{
    velmora::ReportMessage(velmora::MessageKind::Plain, velmora::MessageButtons::Ok, id);
}

// y at x on the upper surface's resampled copy, answering exactly as a scan from its first
// point would. That scan stops at the first point with x < point + tolerance (within the
// tolerance it takes the point's y, past it it interpolates), and that first point can only move
// forward while the queries do not go down in x. So ascending queries resume where the last one
// stopped, and the lower surface's points cost one walk of the copy instead of one each; a query
// that goes back starts from the first point again.
class UpperLookup {
public:
    explicit UpperLookup(const CPointArray& points) : m_points(points) {}

    double YAt(double x)
    {
        if (!(x >= m_lastX))
            m_index = 0;
        m_lastX = x;
        const int size = m_points.GetSize();
        if (size == 0)
            return 0.0;
        for (; m_index < size; ++m_index) {
            const CPenPoint& p = *m_points.GetAt(m_index);
            if (std::fabs(p.x - x) < kYAtXTolerance)
                return p.y;
            if (p.x > x) {
                if (m_index == 0)
                    return p.y;
                const CPenPoint& a = *m_points.GetAt(m_index - 1);
                if (std::fabs(p.x - a.x) < kYAtXTolerance)
                    return a.y;
                return a.y + (p.y - a.y) / (p.x - a.x) * (x - a.x);
            }
        }
        return m_points.GetLast()->y;
    }

private:
    const CPointArray& m_points;
    int m_index = 0;
    double m_lastX = -std::numeric_limits<double>::infinity();
};

}  // namespace

CProfilo::CProfilo(int noOverwrite) : m_noOverwrite(noOverwrite) {}

std::string CProfilo::CutToCharacters(const std::string& text, int count)
{
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80) {  // a character starts here
            if (seen == count)
                return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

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
    UpperLookup upper(*m_upper.Resampled());
    double bestThickness = 0.0;
    double thicknessX = 0.0;
    double bestCamber = 0.0;
    double camberX = 0.0;
    for (int i = 0; i < m_lower.GetSize(); ++i) {
        const double x = m_lower.GetAt(i)->x;
        const double yl = m_lower.GetAt(i)->y;
        const double yu = upper.YAt(x);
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
