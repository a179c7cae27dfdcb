/*
 * Brings the program up and down around one set of start-up values. Run goes through its named
 * steps and returns false at the first one that refuses; later steps rely on folders, language and
 * paths settled earlier. The archive is opened, then its schema version is checked, with
 * conversion and compaction through the host when it is older. Shutdown undoes this, guided by
 * flags that record what was set or created here, so it can follow a Run that stopped halfway.
 */
#include "app/core/velmora_startup.h"

#include "app/core/archive_connection.h"
#include "app/core/kernel_setup.h"
#include "app/core/language.h"
#include "app/core/schema_version.h"
#include "app/core/startup_check.h"
#include "cnc/gcode_settings.h"
#include "cnc/gcode_writer.h"
#include "panels/panel_archive.h"
#include "platform/reporter.h"
#include "platform/shared_block_writer.h"
#include "platform/stale_files.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/database/database.h"
#include "shared/database/db_exception.h"
#include "shared/database/table_variabili.h"
#include "shared/settings/ini_file.h"
#include "shared/settings/unita_misura.h"

#include <sqlite3.h>

#include <cstdio>
#include <new>
#include <system_error>

namespace fs = std::filesystem;

namespace velmora {

namespace {
constexpr int kMsgWrongVersion = 62496;
constexpr int kMsgCompactNewDb = 62612;
constexpr int kMsgCompactFailed = 62510;
constexpr int kMsgCompacted = 62511;
constexpr int kMsgCompacting = 62529;
constexpr int kMsgCompactDone = 62530;
constexpr int kMsgExitWithDocuments = 62925;
constexpr int kMsgReadOnlyArchive = 64221;
constexpr int kMsgEmptyArchive = 64222;
constexpr const char* kVersionName = "VersioneDB";

std::string FolderText(const fs::path& p)
{
    // Joining with an empty name appends the separator, so file names can be added directly.
    return (p / "").string();
}

void MakeFolder(const std::string& folder)
{
    std::error_code ec;
    // Makes the last level only; the parent folder must exist already.
    if (!fs::exists(folder, ec))
        fs::create_directory(folder, ec);  // the result is not needed: a later use reports
}

long long FileSize(const fs::path& p)
{
    std::error_code ec;
    auto s = fs::file_size(p, ec);
    // -1 keeps a size that can't be read apart from a file of zero bytes, which OpenArchive treats
    // specially.
    return ec ? -1 : static_cast<long long>(s);
}
}  // namespace

CVelmoraStartup::CVelmoraStartup(IAppProfile& profile, IStartupHost& host)
    : m_profile(profile), m_host(host)
{
}

// Covers an object destroyed without Shutdown. After Shutdown both ownership flags are false and
// nothing is deleted twice.
CVelmoraStartup::~CVelmoraStartup()
{
    ReleaseGCodeHolders();
    if (m_ownsUnits) {
        delete g_pUnitaMisura;
        g_pUnitaMisura = nullptr;
    }
}

void CVelmoraStartup::Step(const char* name)
{
    // Recorded before the work of the step, so after a failed Run the last name in the list is the
    // step that stopped it.
    m_steps.emplace_back(name);
    if (m_observer)
        m_observer(name);
}

bool CVelmoraStartup::Run(const fs::path& programFolder)
{
    Step("program-folder");
    m_values.ProgramFolder = programFolder;

    // Comes before the rights check, the first step that may put a question to the user.
    Step("language");
    m_values.LanguageCode = m_profile.GetInt("Impostazioni", "CodiceLingua", 1);
    m_values.LanguageLoaded = ApplyLanguage(programFolder, m_values.LanguageCode);
    m_host.LanguageSettled(m_values.LanguageCode, m_values.LanguageLoaded);

    Step("rights-check");
    CStartupCheck check;
    if (!check.CheckStartupRights(programFolder))
        return false;

    Step("main-frame");
    if (!m_host.CreateMainFrame())
        return false;

    Step("folders");
    m_values.CpFolder = FolderText(programFolder / "Cp");
    m_values.LibrariesFolder = FolderText(programFolder / "Libraries");
    m_values.PanelsFolder = FolderText(programFolder / "Panels");
    MakeFolder(m_values.CpFolder);
    MakeFolder(m_values.LibrariesFolder);
    MakeFolder(m_values.PanelsFolder);

    Step("panels-path");
    m_values.PanelsPath = CIniFile().GetString("Panels", "PathPannelli", m_values.PanelsFolder);
    // Tells Shutdown that PanelsPath holds a real value. A start that ended earlier leaves the
    // stored setting alone instead of overwriting it with an empty path.
    m_values.PanelsPathSet = true;
    MakeFolder(m_values.PanelsPath);
    SetPanelsWorkingFolder(m_values.PanelsPath);

    Step("show-frame");
    m_host.ShowMainFrame();
    m_host.ShowKindToolbars({0, 0, 0, 0, 0, 0});

    Step("archive-path");
    m_values.ArchivePath = programFolder / "Velmora.mdb";
    RemoveStaleFiles();

    Step("settings-holders");
    // A holder that exists already belongs to someone else: it is used as it is, and the flag
    // stays false so that it is not deleted here.
    if (!g_pUnitaMisura) {
        g_pUnitaMisura = new CDialUnitaMisura();
        m_ownsUnits = true;
    }
    // The G-code and 4-axis G-code holders (the 4-axis one is also the program's G-code writer);
    // the DXF export holder joins here with its subsystem.
    if (!g_pGCode && !g_pGCode4Assi) {
        g_pGCode = new CDialGCode();
        g_pGCode4Assi = new CDialGCode4Assi();
        m_ownsGCode = true;
    }

    Step("install-path");
    m_profile.WriteString("Installazione", "Path", FolderText(programFolder));

    Step("help-file");
    m_values.HelpFile = programFolder / HelpFileName(m_values.LanguageCode);

    Step("numbers");
    ForceNumericCLocale();
    // "1.00" has its separator third from the end, whatever the locale in force puts there. A
    // shorter text falls back to '.'.
    std::string one = StrFormat("%.2f", 1.0);
    m_values.DecimalSeparator = one.size() >= 3 ? one[one.size() - 3] : '.';
    m_values.AlternateSeparator = m_values.DecimalSeparator == '.' ? ',' : '.';

    Step("archive-open");
    if (!OpenArchive())
        return false;

    Step("schema-version");
    if (!CheckSchemaVersion())
        return false;

    Step("kernel-tolerances");
    ApplyKernelTolerances();
    return true;
}

void CVelmoraStartup::RemoveStaleFiles()
{
    // What interrupted writes of earlier runs left: the archive's and the settings' temporary
    // files, and the profile writer's.
    RemoveStaleTemporaryFiles(m_values.ProgramFolder);
    // The profile may lie outside the program folder, so its own folder is searched as well, with
    // the profile's name without extension passed along. An empty path means there is no such file
    // to look for.
    const fs::path profile = m_profile.ProfileFile();
    if (!profile.empty())
        RemoveStaleTemporaryFiles(profile.parent_path(), {profile.stem().string()});
}

fs::path CVelmoraStartup::SetEmptyArchiveAside(const fs::path& path)
{
    // An interrupted copy leaves a file of no bytes: it is no archive, but it is the user's file.
    std::error_code ec;
    // For "Velmora.mdb" the names tried are "Velmora-vuoto.mdb", "Velmora-vuoto2.mdb" and on to
    // 999.
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = path;
        aside.replace_filename(path.stem().string() + (n == 1 ? "-vuoto" : "-vuoto" + std::to_string(n)) +
                               path.extension().string());
        // Taken names are skipped because rename would replace an existing file, here an archive
        // set aside earlier.
        if (fs::exists(aside, ec))
            continue;
        fs::rename(path, aside, ec);
        // A failed rename ends the search at once; no further number is tried.
        return ec ? fs::path() : aside;
    }
    return fs::path();
}

bool CVelmoraStartup::OpenArchive()
{
    std::error_code ec;
    const fs::path& path = m_values.ArchivePath;
    // Must run before the test for a missing file: once the empty file has been moved away, the
    // path is free and a new archive is made there.
    if (fs::is_regular_file(path, ec) && FileSize(path) == 0) {
        const fs::path aside = SetEmptyArchiveAside(path);
        if (!aside.empty())
            ReportWarning(kMsgEmptyArchive, path.string().c_str(), aside.string().c_str());
    }
    if (!fs::exists(path, ec))
        CreateEmptyArchive(path, ArchiveSchemaScript());  // a failure shows in the open below
    if (!OpenArchiveDatabase(path))
        return false;
    // Said now, not at the first store that fails.
    if (sqlite3_db_readonly(g_pDatabase->Handle(), "main") == 1)
        ReportWarning(kMsgReadOnlyArchive, path.string().c_str());
    // A read-only archive brings a warning but does not stop the start.
    return true;
}

bool CVelmoraStartup::CheckSchemaVersion()
{
    std::string stored;
    CTableVariabili(g_pDatabase).GetValue(kVersionName, stored);
    bool changed = false;
    std::string padded = PadStoredVersion(stored, &changed);
    // Written back only if the padding altered the text, so an archive already in the right form
    // is not touched.
    if (changed)
        CTableVariabili(g_pDatabase).SetValue(kVersionName, padded);
    VersionOrder order = CompareWithCurrentSchema(padded);
    if (order == VersionOrder::Older) {
        if (!m_host.RunDatabaseConversion()) {
            ReportError(kMsgWrongVersion);
            return false;
        }
        ReportInformation(kMsgCompactNewDb);
        CompactDatabase();
        // CompactDatabase closes the shared connection and reopens it, which can fail; g_pDatabase
        // must not be used below without this test.
        if (!IsArchiveDatabaseOpen())
            return false;  // the reopening has said why
        // Read again, since the conversion is expected to have changed the stored version.
        CTableVariabili(g_pDatabase).GetValue(kVersionName, stored);
        order = CompareWithCurrentSchema(stored);
    }
    // Reached without conversion for an archive that is neither older nor the same, and after
    // conversion for one that still doesn't match. Both end the start.
    if (order != VersionOrder::Same) {
        ReportError(kMsgWrongVersion);
        return false;
    }
    return true;
}

int CVelmoraStartup::CompactionPercent(long long oldSize, long long newSize)
{
    if (newSize <= 0)
        return 0;
    // Relative to the new size, not the old: 300 to 100 gives 200, and 100 to 125 gives -20.
    // Multiplying before dividing keeps the fraction from being lost in integer arithmetic.
    return static_cast<int>((oldSize - newSize) * 100 / newSize);
}

CompactionReport CVelmoraStartup::CompactDatabase()
{
    CompactionReport r;
    m_host.SetStatusText(LoadString(kMsgCompacting));
    // The rebuild needs the file to itself; the connection is made anew afterwards, so it never
    // keeps state from before the compaction.
    CloseArchiveDatabase();
    const fs::path& path = m_values.ArchivePath;
    r.oldSize = FileSize(path);
    {
        // The block ends this private connection before the new size is read and the shared
        // connection is opened again.
        CDatabase db;
        try {
            db.OpenEx(ConnectAccessDatabase(path));
            // VACUUM runs as one transaction: a failure leaves the archive as it was.
            db.ExecuteSQL("VACUUM");
            // Reached only when nothing was thrown. The handlers are empty because ok then stays
            // false and the message below reports the failure.
            r.ok = true;
        } catch (const CDBException&) {
        } catch (const std::bad_alloc&) {
        }
    }
    r.newSize = FileSize(path);
    if (r.ok && r.newSize > 0) {
        r.percent = CompactionPercent(r.oldSize, r.newSize);
        ReportInformation(kMsgCompacted, r.percent);
    } else {
        // A rebuilt file whose size is zero or can't be read counts as a failure too.
        r.ok = false;
        ReportError(kMsgCompactFailed);
    }
    // The result is not part of the report; a caller that goes on using the archive has to ask
    // IsArchiveDatabaseOpen, as CheckSchemaVersion does.
    OpenArchiveDatabase(path);
    m_host.SetStatusText(LoadString(kMsgCompactDone));
    return r;
}

void CVelmoraStartup::Shutdown()
{
    if (m_values.PanelsPathSet) {
        // The panel archive may have changed the working folder during the run.
        if (HasPanelsWorkingFolder())
            m_values.PanelsPath = PanelsWorkingFolder().string();
        // Stored before the working folder is cleared, since that folder is where the latest path
        // comes from.
        CIniFile().WriteString("Panels", "PathPannelli", m_values.PanelsPath);
        SetPanelsWorkingFolder({});
    }
    CloseArchiveDatabase();
    if (m_values.LanguageLoaded) {
        ResetToBuiltinStrings();
        // Cleared so that a second call doesn't reset the strings again; the ownership flags below
        // serve the same end.
        m_values.LanguageLoaded = false;
    }
    if (m_ownsUnits) {
        delete g_pUnitaMisura;
        g_pUnitaMisura = nullptr;
        m_ownsUnits = false;
    }
    ReleaseGCodeHolders();
    // The blocks handed to the companions end with the program.
    RemoveSharedBlocks();
}

void CVelmoraStartup::ReleaseGCodeHolders()
{
    // Both Shutdown and the destructor come here. The flag makes the second call do nothing and
    // spares holders that were not created by this object.
    if (!m_ownsGCode)
        return;
    delete g_pGCode;
    g_pGCode = nullptr;
    delete g_pGCode4Assi;
    g_pGCode4Assi = nullptr;
    m_ownsGCode = false;
}

bool ConfirmProgramExit(int openViewCount, int confirmExit)
{
    if (openViewCount > 0 && confirmExit == 1)
        return AskYesNo(kMsgExitWithDocuments);
    // Without open views, 1 lets the program end unasked. Any other value refuses, however many
    // views are open.
    return confirmExit == 1;
}

}  // namespace velmora
