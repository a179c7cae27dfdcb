// A straight or circular piece of an entity's geometry, as the wing-panel code and the output
// see it. Lengths in drawing units, angles in radians (sweep signed, positive counter-clockwise),
// direction +1 counter-clockwise, -1 clockwise. The end point comes before the start point in
// the record; the two int32 fields that nothing here fills are kept in their places.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace velmora {

class CSegment {
public:
    std::int32_t arcFlag = 0;
    double centreX = 0.0, centreY = 0.0;
    double endX = 0.0, endY = 0.0;
    double startX = 0.0, startY = 0.0;
    double midX = 0.0, midY = 0.0;
    double radius = 0.0;
    double startAngle = 0.0, sweep = 0.0;
    std::int32_t reserved = 0;
    std::int32_t direction = 0;
    std::int32_t lastValue = 0;

    void Clear()
    {
        arcFlag = 0;
        lastValue = 0;
    }
    void ComputeMid();
    double Length() const;
    // 0 when d exceeds the length or the length is below 1e-7.
    int PointAtDistance(double d, double& outX, double& outY) const;
};

class CSegmentArray {
public:
    int GetSize() const { return static_cast<int>(m_segments.size()); }
    CSegment* GetAt(int i) const { return m_segments[static_cast<std::size_t>(i)].get(); }
    CSegment* operator[](int i) const { return GetAt(i); }
    void RemoveAll() { m_segments.clear(); }
    void RemoveAt(int i) { m_segments.erase(m_segments.begin() + i); }
    int Add(const CSegment& s)
    {
        m_segments.push_back(std::make_unique<CSegment>(s));
        return GetSize() - 1;
    }
    void InsertAt(int i, const CSegment& s)
    {
        m_segments.insert(m_segments.begin() + i, std::make_unique<CSegment>(s));
    }

private:
    std::vector<std::unique_ptr<CSegment>> m_segments;
};

}  // namespace velmora
