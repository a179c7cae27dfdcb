// A point in space with an integer flag, and the owning array of them that holds a 3D outline.
// Rotations are by an angle in radians about a centre in one coordinate plane.
#pragma once

#include "shared/geometry/point_array.h"

#include <cmath>
#include <vector>

namespace velmora {

struct CPoint3D {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    int flag = 0;

    double Distance(const CPoint3D& other) const
    {
        return std::sqrt((x - other.x) * (x - other.x) + (y - other.y) * (y - other.y) + (z - other.z) * (z - other.z));
    }
    // Counter-clockwise in the x-y plane: a point on the x side of the centre goes up in y.
    void RotateXY(double angle, double cx, double cy)
    {
        const double c = std::cos(angle), s = std::sin(angle);
        const double dx = x - cx, dy = y - cy;
        x = cx + c * dx - s * dy;
        y = cy + s * dx + c * dy;
    }
    // Counter-clockwise seen with z to the right and y up: a point above the centre moves
    // towards smaller z, so a section standing at z tilts back onto the normal of a line rising
    // by the angle along z.
    void RotateYZ(double angle, double cy, double cz)
    {
        const double c = std::cos(angle), s = std::sin(angle);
        const double dy = y - cy, dz = z - cz;
        y = cy + s * dz + c * dy;
        z = cz + c * dz - s * dy;
    }
    void Translate(double dx, double dy, double dz)
    {
        x += dx;
        y += dy;
        z += dz;
    }
};

class CPoint3DArray {
public:
    int GetSize() const { return static_cast<int>(m_points.size()); }
    bool IsEmpty() const { return m_points.empty(); }
    CPoint3D& operator[](int i) { return m_points[static_cast<size_t>(i)]; }
    const CPoint3D& operator[](int i) const { return m_points[static_cast<size_t>(i)]; }
    CPoint3D& Last() { return m_points.back(); }
    const CPoint3D& Last() const { return m_points.back(); }
    void Add(const CPoint3D& p) { m_points.push_back(p); }
    void RemoveAll() { m_points.clear(); }
    void Reserve(int n) { m_points.reserve(static_cast<size_t>(n)); }
    auto begin() { return m_points.begin(); }
    auto end() { return m_points.end(); }
    auto begin() const { return m_points.begin(); }
    auto end() const { return m_points.end(); }

    // The points of a plane point list at height z, flag 0; replaces what the array held.
    void FromPoints2D(const CPointArray& points, double z)
    {
        m_points.clear();
        m_points.reserve(static_cast<size_t>(points.GetSize()));
        for (int i = 0; i < points.GetSize(); ++i)
            m_points.push_back(CPoint3D { points[i]->x, points[i]->y, z, 0 });
    }

private:
    std::vector<CPoint3D> m_points;
};

}  // namespace velmora
