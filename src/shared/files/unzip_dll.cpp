/*
 * Wraps the zip extraction in a load, extract, unload sequence and reports failures to the user.
 * Load sets a flag that GetVersion and Extract require; without it they set m_nError to 3 and
 * return at once. Extract keeps the detailed result for LastResult and returns just success or
 * failure.
 */
#include "shared/files/unzip_dll.h"

#include "platform/reporter.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

#include <zlib.h>

namespace velmora {

namespace {

// Texts of the extraction failures (string table).
int MessageId(ZipExtractResult r)
{
    switch (r) {
    case ZipExtractResult::CannotOpen: return 64400;
    case ZipExtractResult::EntryMissing: return 64401;
    case ZipExtractResult::UnsafeEntry: return 64402;
    case ZipExtractResult::TooLarge: return 64403;
    case ZipExtractResult::Damaged: return 64404;
    case ZipExtractResult::WriteFailed: return 64405;
    // A name that is not plain shares the text of a missing entry; the number in the report still
    // tells them apart.
    case ZipExtractResult::BadName: return 64401;
    case ZipExtractResult::Ok: break;
    }
    return 0;
}

}  // namespace

bool CUnzipDll::Load()
{
    m_bLoaded = true;
    return true;
}

int CUnzipDll::GetVersion()
{
    if (!m_bLoaded) {
        m_nError = 3;
        return 0;
    }
    return ZLIB_VERNUM;
}

bool CUnzipDll::Extract(const std::filesystem::path& zipPath, const std::filesystem::path& folder)
{
    // This path shows no message and leaves LastResult as it was.
    if (!m_bLoaded) {
        m_nError = 3;
        return false;
    }
    // The entry name follows the archive's name: "Ribs.zip" must hold "Ribs.mdb".
    const std::string entry = zipPath.stem().string() + ".mdb";
    m_lastResult = ExtractZipEntry(zipPath, entry, folder, m_maxBytes);
    if (m_lastResult == ZipExtractResult::Ok)
        return true;
    const std::string detail = FormatString(MessageId(m_lastResult), zipPath.filename().string().c_str(),
                                            entry.c_str());
    ReportText(MessageKind::Error, MessageButtons::Ok,
               StrFormat("Zip error %d:\n%s", static_cast<int>(m_lastResult), detail.c_str()));
    return false;
}

}  // namespace velmora
