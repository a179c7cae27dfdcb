// An owning list of point arrays: the section outlines and chains a document window draws,
// prints and exports. Before chains are written as DXF polylines they are joined end to end
// (JoinChains), ends closer than 0.5 mm counting as one point, so that every outline a cutter
// follows comes as one chain.
#pragma once

#include "shared/geometry/point_array.h"

#include <memory>
#include <vector>

namespace velmora {

class CPointArrayList {
public:
    CPointArrayList() = default;
    CPointArrayList(const CPointArrayList&) = delete;
    CPointArrayList& operator=(const CPointArrayList&) = delete;
    virtual ~CPointArrayList() = default;

    int GetSize() const { return static_cast<int>(m_arrays.size()); }
    CPointArray* GetAt(int i) const { return m_arrays[static_cast<size_t>(i)].get(); }

    int AddCopy(const CPointArray& points);
    int AddCopyOf(const CPointArray& points) { return AddCopy(points); }
    int AddNew();
    void RemoveAll() { RemoveRange(0, GetSize()); }
    void RemoveRange(int start, int n);
    // Ends closer than this (mm) count as one point.
    static constexpr double kJoinDistance = 0.5;

    // Joins every two chains of which an end meets an end of the other, into the later of the
    // two (the last chain drawn stays last), until no ends meet; a chain that closes on itself
    // (CPointArray::IsClosedWithin the join distance) takes no other. Joined points are copied
    // whole (pen flags kept); the joint keeps the later chain's point.
    void JoinChains();

private:
    std::vector<std::unique_ptr<CPointArray>> m_arrays;
};

}  // namespace velmora
