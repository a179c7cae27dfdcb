// The affine transformation of the drawing database and the marked-point lists that follow an
// entity through its transformations.
//
// x' = m0 x + m1 y + m2, y' = m3 x + m4 y + m5 (world units, angles in radians counter-
// clockwise). Multiply(other) makes this transformation "first this, then other"; every builder
// composes its elementary transformation after the existing one. Tolerance 1e-7 for the
// identity, translation and similarity tests.
//
// Stored forms (little-endian): a transformation is byte 1 for the identity, else byte 0 and
// the six doubles. A point list: tag "v1.00", int32 count, per point tag, x, y, weight, index,
// and, only in a memory file with flag word 0, the memory-only value (double) and int (int32);
// then the list value (double).
#pragma once

#include "shared/geometry/pen_point.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace velmora {

class CDrawingDevice;
class CRecordStream;
namespace kernel {
struct CKCurve;
}

class CTransform2D {
public:
    CTransform2D() = default;
    virtual ~CTransform2D() = default;
    CTransform2D(const CTransform2D&) = default;
    CTransform2D& operator=(const CTransform2D&) = default;

    double m[6] = { 1.0, 0.0, 0.0, 0.0, 1.0, 0.0 };
    std::uint8_t similarityState = 1;
    std::uint8_t orientationState = 1;

    void SetIdentity();
    void CopyFrom(const CTransform2D& other) { *this = other; }
    void Multiply(const CTransform2D& other);

    int Translate(double dx, double dy);
    int Rotate(double angle);
    int RotateAbout(const CPenPoint& centre, double angle);
    int ScaleAbout(const CPenPoint& centre, double sx, double sy);
    int MirrorAbout(const CPenPoint& p1, const CPenPoint& p2);
    double Oblique(double y0, double angle);

    int SetElement(int row, int column, double value);
    double GetElement(int row, int column) const;

    void TransformPoint(double& x, double& y) const;
    void TransformPointRecord(CPenPoint& p) const;
    void TransformVector(double& x, double& y) const;
    void TransformAngle(double& angle) const;
    void TransformAngleAndLength(double& angle, double& length) const;
    kernel::CKCurve* TransformCurve(kernel::CKCurve* curve) const;

    double Determinant() const { return m[0] * m[4] - m[3] * m[1]; }
    bool IsIdentity() const;
    bool IsTranslationOnly() const;
    bool IsOrientationPreserving();
    bool IsUnrotatedSimilarity();

    // The device's world transformation: m11 = m0, m12 = -m3, m21 = -m1, m22 = m4, dx = m2,
    // dy = m5.
    void ApplyToDeviceContext(CDrawingDevice& device) const;

    void Write(CRecordStream& stream) const;
    // 0 (unchanged) when the stream is cut short.
    int Read(CRecordStream& stream);

private:
    void Changed() { similarityState = orientationState = 255; }
    void ComposeAfter(const double e[6]);
};

class CPointPair {
public:
    CPointPair() { first.pen = 1; second.pen = 1; }
    virtual ~CPointPair() = default;
    CPointPair(const CPointPair&) = default;
    CPointPair& operator=(const CPointPair&) = default;

    CPenPoint first;
    double weight = 1.0;
    std::int32_t index = -1;
    std::uint8_t selected = 0;
    std::uint8_t changed = 0;
    CPenPoint second;
    std::int32_t values[4] = { 0, 0, 0, 0 };
    std::uint8_t mark = 0;
    std::int32_t memoryInt = 0;
    double memoryValue = 0.0;

    void Write(CRecordStream& stream) const;
    int Read(CRecordStream& stream);
};

class CPointPairArray {
public:
    CPointPairArray() = default;
    virtual ~CPointPairArray() = default;
    CPointPairArray(CPointPairArray&&) = default;
    CPointPairArray& operator=(CPointPairArray&&) = default;

    int GetSize() const { return static_cast<int>(m_pairs.size()); }
    CPointPair* GetAt(int i) const { return m_pairs[static_cast<std::size_t>(i)].get(); }
    void RemoveAll() { m_pairs.clear(); }
    CPointPair* AddNew();
    // Appends a copy of every field of the record; the list value stays as it is.
    int AddCopy(const CPointPair& record);
    // Takes the other list's value and copies of its records (after them, with append).
    void CopyFrom(const CPointPairArray& other, bool append);
    void ClearChangeMarks();
    void SetAllSelected(std::uint8_t flag);
    void Translate(double dx, double dy);
    void RotateAbout(const CPenPoint& centre, double angle);
    void ScaleAbout(const CPenPoint& centre, double factor);
    void MirrorAbout(const CPenPoint& p1, const CPenPoint& p2);

    int Write(CRecordStream& stream) const;
    // 0 for a newer tag (64033) or damaged data (64034); the list is then left empty.
    int Read(CRecordStream& stream);

    double listValue = 1.0;

private:
    void Apply(const CTransform2D& t);
    std::vector<std::unique_ptr<CPointPair>> m_pairs;
};

}  // namespace velmora
