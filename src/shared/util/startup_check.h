// The start-up checks of the application, grouped in one object that InitInstance keeps on its
// stack for the duration of the checks. It holds no data.
#pragma once

namespace velmora {

class CStartupCheck {
public:
    CStartupCheck() = default;
    virtual ~CStartupCheck() = default;
    CStartupCheck(const CStartupCheck&) = delete;
    CStartupCheck& operator=(const CStartupCheck&) = delete;
};

}  // namespace velmora
