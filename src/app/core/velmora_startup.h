// The start-up and shutdown of the main program, in their fixed order, apart from any window.
//
// Start-up: the language, the rights check of the program folder, the main frame (through the
// host), the work folders Cp, Libraries and Panels and the panels folder of the settings, the
// frame shown with every kind bar hidden, the archive path, the units holder, the install path in
// the profile, the help book, the number conventions, the archive (a missing one is made empty
// of the current schema from the schema script; one that cannot be opened ends the start with
// message 62677), its schema version, and the curve kernel's tolerances. The archive is the
// program's one connection g_pDatabase (archive_connection.h). A failing step ends the start;
// Shutdown then releases only what was made.
#pragma once

#include "app/core/app_profile_access.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace velmora {

// What the start-up asks of the window layer.
class IStartupHost {
public:
    virtual ~IStartupHost() = default;
    // The interface language is settled (the code read and its catalog loaded or not), before
    // anything is shown.
    virtual void LanguageSettled(int /*code*/, bool /*catalogLoaded*/) {}
    // Registers the document template and creates the main frame (its bars and the splash).
    virtual bool CreateMainFrame() = 0;
    virtual void ShowMainFrame() = 0;
    // One flag per kind bar (sections, polars, Cp, panel sheets, DXF, raster): 1 shows, 0 hides.
    virtual void ShowKindToolbars(const std::array<int, 6>& flags) = 0;
    // The message pane of the status bar (the compaction's progress texts).
    virtual void SetStatusText(const std::string& text) = 0;
    // Converts an archive of an older schema; false when it did not complete.
    virtual bool RunDatabaseConversion() = 0;
};

// The program-wide values the start-up sets (folders end with a separator, as the program has
// always joined them with file names).
struct StartupValues {
    std::filesystem::path ProgramFolder;
    std::string CpFolder;
    std::string LibrariesFolder;
    std::string PanelsFolder;
    std::string PanelsPath;
    bool PanelsPathSet = false;
    std::filesystem::path ArchivePath;
    std::filesystem::path HelpFile;
    int LanguageCode = 1;
    bool LanguageLoaded = false;
    bool IsNtFamily = true;  // the direct-redirection way of running XFoil (no console helper)
    char DecimalSeparator = '.';
    char AlternateSeparator = ',';
};

struct CompactionReport {
    bool ok = false;
    long long oldSize = 0;  // bytes
    long long newSize = 0;
    int percent = 0;        // (old - new) * 100 / new; negative when the file grew
};

class CVelmoraStartup {
public:
    CVelmoraStartup(IAppProfile& profile, IStartupHost& host);
    ~CVelmoraStartup();

    // Every step's name is passed here as it starts (tests and the test trace follow the order).
    void SetStepObserver(std::function<void(const std::string&)> observer) { m_observer = std::move(observer); }

    bool Run(const std::filesystem::path& programFolder);
    // The release steps of the end of the program; safe after a failed or partial start.
    void Shutdown();

    // Compacts the archive with its status texts and messages (62511 or 62510): g_pDatabase is
    // closed for the rebuild and reopened afterwards.
    CompactionReport CompactDatabase();

    const StartupValues& Values() const { return m_values; }
    const std::vector<std::string>& Steps() const { return m_steps; }

    // Percent reduction in signed arithmetic; 0 when the new size is not positive.
    static int CompactionPercent(long long oldSize, long long newSize);

private:
    void ReleaseGCodeHolders();
    void Step(const char* name);
    void RemoveStaleFiles();
    // A zero-byte archive goes aside as "<name>-vuoto.mdb" (or "-vuoto2" ...); empty on failure.
    static std::filesystem::path SetEmptyArchiveAside(const std::filesystem::path& path);
    bool OpenArchive();
    bool CheckSchemaVersion();

    IAppProfile& m_profile;
    IStartupHost& m_host;
    std::function<void(const std::string&)> m_observer;
    StartupValues m_values;
    std::vector<std::string> m_steps;
    bool m_ownsUnits = false;
    bool m_ownsGCode = false;
};

// Whether the program may end: with open documents and the exit prompt on, asks 62925; with the
// prompt off (the panel archive is running) it refuses.
bool ConfirmProgramExit(int openViewCount, int confirmExit);

}  // namespace velmora
