// The animation of the Cp window through its frames (one page per angle of attack): its
// direction, its timer interval and the frame steps, which wrap at both ends.
#pragma once

namespace velmora {

struct CCpAnimation {
    static constexpr int kStartInterval = 512;  // ms
    // Slower stops here: doubling without end would overflow the interval.
    static constexpr int kMaxInterval = 65536;

    int forward = 0;
    int backward = 0;
    int interval = kStartInterval;

    bool Running() const { return forward != 0 || backward != 0; }
    void Forward() { forward = 1, backward = 0; }
    void Backward() { forward = 0, backward = 1; }
    void Pause() { forward = backward = 0; }
    void Faster() { interval = interval / 2 > 1 ? interval / 2 : 1; }
    void Slower() { interval = interval < kMaxInterval / 2 ? interval * 2 : kMaxInterval; }
    // The frame a timer tick shows after `page` of `count`.
    int Tick(int page, int count) const;

    static int NextFrame(int page, int count) { return page + 1 > count ? 1 : page + 1; }
    static int PreviousFrame(int page, int count) { return page - 1 < 1 ? (count > 0 ? count : 1) : page - 1; }
};

inline int CCpAnimation::Tick(int page, int count) const
{
    if (forward)
        return NextFrame(page, count);
    if (backward)
        return PreviousFrame(page, count);
    return page;
}

}  // namespace velmora
