// A hardware fault described as the program's exception object, and the shared report of it.
//
// On Windows a fault became a CSeException thrown into the code that caused it. On Linux a fault
// cannot be turned into a C++ exception safely, so the fault handlers (platform/fault_report.h)
// report it and end the program. CSeException stays the record and description of a fault for
// the code that catches one and reports it: its text is the one the fault handlers print.
#pragma once

#include "platform/reporter.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace velmora {

class CSeException : public std::exception {
public:
    // `code` is the Windows exception code (fault_code::k...), `address` the address of the
    // faulting instruction.
    CSeException(std::uint32_t code, std::uintptr_t address);

    std::uint32_t Code() const { return m_code; }
    std::uintptr_t Address() const { return m_address; }

    // "Exception <name> (0x<code>) at address 0x<address>." and true for a named code;
    // "Unknown exception." and false for any other. `helpContext`, when given, is set to 0.
    bool FormatMessage(std::string& text, unsigned* helpContext = nullptr) const;

    // Copies the description into `buffer` when it fits whole (length below `size`) and returns
    // true; otherwise empties the buffer (when it has room for the terminator) and returns
    // false, so that a cut description is never returned.
    bool GetErrorMessage(char* buffer, std::size_t size, unsigned* helpContext = nullptr) const;

    // Shows the description through the reporter; returns the answer.
    Answer ReportError(MessageKind kind = MessageKind::Error,
                       MessageButtons buttons = MessageButtons::Ok) const;

    const char* what() const noexcept override { return m_description.c_str(); }

private:
    std::uint32_t m_code;
    std::uintptr_t m_address;
    std::string m_description;
};

// The report of a caught fault: the caller's text, then message 62945 (restart advised), both as
// plain messages with an OK button. Takes the exception and deletes it; a null one is allowed.
void ReportMfcException(const std::string& text, std::unique_ptr<CSeException> exception);

}  // namespace velmora
