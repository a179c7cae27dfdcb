#include "xfoil/section_xfoil.h"

#include "platform/program_folder.h"
#include "platform/reporter.h"
#include "shared/files/cp1252.h"
#include "shared/database/database.h"
#include "shared/section/profilo.h"
#include "xfoil/xfoil_settings.h"

#include <system_error>

namespace velmora {
namespace {

constexpr int kProcessed = 62562;
constexpr int kProcessingFailed = 62563;
constexpr const char* kOldSectionFile = "old.dat";
constexpr const char* kNewSectionFile = "new.dat";

bool Fail()
{
    ReportMessage(MessageKind::Error, MessageButtons::Ok, kProcessingFailed);
    return false;
}

} // namespace

bool ProcessThroughXFoil(CProfilo& section, const std::filesystem::path& script, bool announce, bool store,
    const std::filesystem::path& inputFile, std::chrono::milliseconds limit)
{
    if (inputFile.empty()) {
        CProfilo out = section;
        if (!out.WriteDatFile(ProgramFolder() / kOldSectionFile, true))
            return Fail();
    }
    const std::filesystem::path result = ProgramFolder() / kNewSectionFile;
    std::error_code ec;
    std::filesystem::remove(result, ec);

    CDialImpostazioniXFoil settings;
    settings.LoadSettings();
    int killed = 0;
    if (!RunXFoilBatchScript(settings, script, &killed, nullptr, limit) || killed != 0
        || !std::filesystem::is_regular_file(result, ec))
        return Fail();

    // The solver carries the name line through as the file held it (Windows-1252): a name that
    // comes back as it went out stays the section's own.
    CProfilo read = section;
    const std::string sentName = Cp1252ToUtf8(Utf8ToCp1252(section.m_name));
    if (!read.ReadDatFile(result, false, false, false))
        return Fail();
    if (read.m_name == sentName)
        read.m_name = section.m_name;
    if (store && !read.Save(-1, 0, g_pDatabase))
        return Fail();
    section = read;
    if (announce)
        ReportInformation(kProcessed);
    return true;
}

} // namespace velmora
