// Working arrays an operation keeps for its next call on the same thread. Arrays of a kilobyte or
// more, made and freed in every call, make the allocator merge all its small free blocks, and the
// many small records of the offsets and their links then cost more to allocate. A call made while
// the kept arrays are in use (a nested call) gets arrays of its own.
#pragma once

#include <cstddef>

namespace velmora::kernel {

// T has a bool member `busy`, false while no call uses it, and Trim(), which gives back arrays
// grown past kScratchKeepBytes so that one large operation does not hold its memory for good.
inline constexpr size_t kScratchKeepBytes = size_t{1} << 20;

// Gives back a vector's room when it holds more than kScratchKeepBytes.
template <typename V>
void ScratchTrim(V& v) {
    if (v.capacity() * sizeof(typename V::value_type) > kScratchKeepBytes) V().swap(v);
}

template <typename T>
class OffsetScratch {
public:
    explicit OffsetScratch(T& kept) : use_(kept.busy ? local_ : kept) { use_.busy = true; }
    ~OffsetScratch() {
        use_.Trim();
        use_.busy = false;
    }
    OffsetScratch(const OffsetScratch&) = delete;
    OffsetScratch& operator=(const OffsetScratch&) = delete;

    T& Get() { return use_; }

private:
    T local_;
    T& use_;
};

}  // namespace velmora::kernel
