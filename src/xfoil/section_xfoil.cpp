/*
 * Sends a section through the solver inside one private run folder and reads the answer back. The
 * input goes in first, then whatever `prepare` adds, then the script runs and new.dat is read into
 * a copy. Failures after the folder exists go through Fail, which takes over the folder and closes
 * it as failed. The caller's section is assigned last, once reading and any store have succeeded.
 */
#include "xfoil/section_xfoil.h"

#include "platform/program_folder.h"
#include "platform/reporter.h"
#include "platform/string_table.h"
#include "shared/files/cp1252.h"
#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "xfoil/session/xfoil_run_folder.h"
#include "xfoil/xfoil_settings.h"

#include <memory>
#include <system_error>

namespace velmora {
namespace {

constexpr int kProcessed = 62562;
constexpr int kProcessingFailed = 62563;
constexpr const char* kOldSectionFile = "old.dat";
constexpr const char* kNewSectionFile = "new.dat";

// Reports the failure; a kept run folder is named so that its files can be looked at.
bool Fail(std::unique_ptr<CXFoilRunFolder> folder)
{
    std::string text = LoadString(kProcessingFailed);
    if (folder) {
        const std::filesystem::path kept = folder->Finish(false);
        if (!kept.empty())
            text += "\n\n" + kept.string();
    }
    ReportText(MessageKind::Error, MessageButtons::Ok, text, kProcessingFailed);
    return false;
}

} // namespace

bool ProcessThroughXFoil(CProfilo& section, const std::filesystem::path& script, bool announce, bool store,
    const std::filesystem::path& inputFile, std::chrono::milliseconds limit, const XFoilRunPreparer& prepare)
{
    std::string error;
    std::unique_ptr<CXFoilRunFolder> folder = CXFoilRunFolder::Create(&error);
    if (!folder) {
        ReportText(MessageKind::Error, MessageButtons::Ok, LoadString(kProcessingFailed) + "\n\n" + error,
            kProcessingFailed);
        return false;
    }
    std::error_code ec;
    if (inputFile.empty()) {
        CProfilo out = section;
        if (!out.WriteDatFile(*folder / kOldSectionFile, true))
            return Fail(std::move(folder));
    } else if (!std::filesystem::copy_file(inputFile, *folder / inputFile.filename().string(), ec)) {
        return Fail(std::move(folder));
    }
    // Must come before the run, since the script path worked out below may name a file that this
    // step creates.
    if (prepare && !prepare(folder->Path()))
        return Fail(std::move(folder));

    CDialImpostazioniXFoil settings;
    settings.LoadSettings();
    int killed = 0;
    const std::filesystem::path result = *folder / kNewSectionFile;
    const std::filesystem::path scriptPath
        = script.is_absolute() ? script : (prepare ? folder->Path() : ProgramFolder()) / script;
    // A true return is not enough: a killed solver or a missing new.dat also counts as a failure.
    if (!RunXFoilBatchScript(settings, *folder, scriptPath, &killed, nullptr, limit) || killed != 0
        || !std::filesystem::is_regular_file(result, ec))
        return Fail(std::move(folder));

    // The solver carries the name line through as the file held it (Windows-1252): a name that
    // comes back as it went out stays the section's own.
    CProfilo read = section;
    // The stored name takes the same conversion as the one sent, so a character that Windows-1252
    // lacks does not make an unchanged name look different.
    const std::string sentName = Cp1252ToUtf8(Utf8ToCp1252(section.m_name));
    if (!read.ReadDatFile(result, false, false, false))
        return Fail(std::move(folder));
    if (read.m_name == sentName)
        read.m_name = section.m_name;
    // Stored before the folder is closed as successful, so a failed store still goes through Fail.
    if (store && !read.Save(-1, 0, g_pDatabase))
        return Fail(std::move(folder));
    folder->Finish(true);
    section = read;
    if (announce)
        ReportInformation(kProcessed);
    return true;
}

} // namespace velmora
