#include "shared/util/se_exception.h"

#include "platform/fault_report.h"

#include <cstring>

namespace velmora {

namespace {

constexpr int kRestartAdvisedId = 62945;

std::string Describe(std::uint32_t code, std::uintptr_t address)
{
    // The named form is at most 10 + 24 + 4 + 8 + 15 + 16 + 1 characters.
    char text[128];
    std::size_t n = FormatFaultDescription(text, sizeof text, code, address);
    return std::string(text, n < sizeof text ? n : sizeof text - 1);
}

}  // namespace

CSeException::CSeException(std::uint32_t code, std::uintptr_t address)
    : m_code(code), m_address(address), m_description(Describe(code, address))
{
}

bool CSeException::FormatMessage(std::string& text, unsigned* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    text = m_description;
    return ExceptionCodeName(m_code) != nullptr;
}

bool CSeException::GetErrorMessage(char* buffer, std::size_t size, unsigned* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (!buffer || size == 0)
        return false;
    std::string text;
    FormatMessage(text);
    if (text.size() < size) {
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return true;
    }
    buffer[0] = '\0';
    return false;
}

Answer CSeException::ReportError(MessageKind kind, MessageButtons buttons) const
{
    std::string text;
    FormatMessage(text);
    return ReportText(kind, buttons, text);
}

void ReportMfcException(const std::string& text, std::unique_ptr<CSeException> exception)
{
    // The description is not shown: the caller's text says what failed, and the advice to
    // restart follows. The exception is freed before anything is shown.
    exception.reset();
    ReportText(MessageKind::Plain, MessageButtons::Ok, text);
    ReportMessage(MessageKind::Plain, MessageButtons::Ok, kRestartAdvisedId);
}

}  // namespace velmora
