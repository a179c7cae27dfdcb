// The tip of the day: reads one tip at a time from the tips file of the current language and
// remembers in the application profile (section "Tip") where it stopped.
//
// Tips file: text lines (at most 999 characters); empty lines and lines beginning with a blank, a
// tab or ';' are skipped; every other line is one tip. At the end of the file reading goes on
// from the start. "Tip"/"FilePos" keeps the read position, "Tip"/"TimeStamp" the file's time
// stamp when it was stored (a changed file starts again from its first tip), "Tip"/"StartUp" is
// 0 when the tips show at start.
#pragma once

#include "app/core/app_profile_access.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace velmora {

class CTipsFile {
public:
    static constexpr size_t kMaxLineLength = 999;

    // Opens the file and reads the first tip (see above). `profile` must outlive this object.
    CTipsFile(const std::filesystem::path& file, IAppProfile& profile);
    // Stores the read position when a file is open.
    ~CTipsFile();
    CTipsFile(const CTipsFile&) = delete;
    CTipsFile& operator=(const CTipsFile&) = delete;

    bool HasFile() const { return m_file.is_open(); }
    const std::string& TipText() const { return m_tip; }
    // Reads the next tip into TipText (empty after a full pass over a file without tips).
    void NextTip();

    bool ShowAtStartup() const { return m_showAtStartup; }
    // The user's choice on closing: stored as "Tip"/"StartUp" = not show.
    void SetShowAtStartup(bool show);

    // The file's time stamp as the profile keeps it.
    static std::string FileStamp(const std::filesystem::path& file);

private:
    IAppProfile& m_profile;
    std::ifstream m_file;
    std::string m_tip;
    bool m_showAtStartup = true;
};

}  // namespace velmora
