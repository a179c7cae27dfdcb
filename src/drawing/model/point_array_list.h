// An owning list of point arrays: the section outlines and chains a document window draws,
// prints and exports. Before chains are written as DXF polylines they are joined end to end
// into the last chain of the list (JoinChains), ends closer than 0.5 mm counting as one point.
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
    // Joins the other chains into the last one wherever an end meets one of its ends; the
    // others are never joined with each other. Joined points are copied whole (pen flags kept).
    void JoinChains();

private:
    std::vector<std::unique_ptr<CPointArray>> m_arrays;
};

}  // namespace velmora
