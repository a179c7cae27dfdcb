// Reports of hardware faults (access violations, divide errors, stack overflow...).
//
// The program describes a fault with the Windows exception code and name it has always used
// ("Exception ACCESS_VIOLATION (0xc0000005) at address 0x0000555e1f2a3b4c."). On Linux a fault
// arrives as a signal, and a signal handler cannot safely turn it into a C++ exception: the
// faulting code may hold locks, be half-way through malloc, or have no stack left. So the fault
// handlers write the description to stderr and end the program; nothing resumes after a fault.
//
// The address is that of the faulting instruction (as the Windows exception record gives it),
// written with at least eight lower-case hexadecimal digits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

// The Windows exception codes that have a name in the program's descriptions.
namespace fault_code {
inline constexpr std::uint32_t kGuardPage = 0x80000001u;
inline constexpr std::uint32_t kDatatypeMisalignment = 0x80000002u;
inline constexpr std::uint32_t kBreakpoint = 0x80000003u;
inline constexpr std::uint32_t kSingleStep = 0x80000004u;
inline constexpr std::uint32_t kAccessViolation = 0xC0000005u;
inline constexpr std::uint32_t kInPageError = 0xC0000006u;
inline constexpr std::uint32_t kInvalidHandle = 0xC0000008u;
inline constexpr std::uint32_t kIllegalInstruction = 0xC000001Du;
inline constexpr std::uint32_t kNoncontinuableException = 0xC0000025u;
inline constexpr std::uint32_t kInvalidDisposition = 0xC0000026u;
inline constexpr std::uint32_t kArrayBoundsExceeded = 0xC000008Cu;
inline constexpr std::uint32_t kFltDenormalOperand = 0xC000008Du;
inline constexpr std::uint32_t kFltDivideByZero = 0xC000008Eu;
inline constexpr std::uint32_t kFltInexactResult = 0xC000008Fu;
inline constexpr std::uint32_t kFltInvalidOperation = 0xC0000090u;
inline constexpr std::uint32_t kFltOverflow = 0xC0000091u;
inline constexpr std::uint32_t kFltStackCheck = 0xC0000092u;
inline constexpr std::uint32_t kFltUnderflow = 0xC0000093u;
inline constexpr std::uint32_t kIntDivideByZero = 0xC0000094u;
inline constexpr std::uint32_t kIntOverflow = 0xC0000095u;
inline constexpr std::uint32_t kPrivInstruction = 0xC0000096u;
inline constexpr std::uint32_t kStackOverflow = 0xC00000FDu;
}  // namespace fault_code

// The name of an exception code ("ACCESS_VIOLATION"), null for a code without one.
// Async-signal-safe.
const char* ExceptionCodeName(std::uint32_t code) noexcept;

// The exception code of a fault signal (SIGSEGV, SIGFPE, SIGBUS, SIGILL) with its si_code;
// `nearStackGuard` tells that a SIGSEGV hit the stack's guard area. 0 when the signal is none
// of these, or was sent by a process rather than raised by a fault. Async-signal-safe.
std::uint32_t ExceptionCodeForSignal(int signo, int siCode, bool nearStackGuard) noexcept;

// Writes the description of a fault into `buffer` (always terminated when size > 0):
// "Exception <name> (0x<code, 8 digits>) at address 0x<address, at least 8 digits>." for a
// named code, "Unknown exception." for any other. Returns the length the full description has
// (it fits when that is below `size`). Async-signal-safe: no allocation, no locale, no stdio.
std::size_t FormatFaultDescription(char* buffer, std::size_t size, std::uint32_t code,
                                   std::uintptr_t address) noexcept;

// Installs the handlers of SIGSEGV, SIGFPE, SIGBUS and SIGILL for the whole process, with an
// alternate signal stack for the calling thread (the user-interface thread), so that a stack
// overflow there is reported too. On a fault the handler writes "<programName>: <description>"
// and a line end to stderr and ends the program with the exit status 128 + the signal number.
// Faults on other threads are reported the same way, except a stack overflow there (those
// threads have no alternate stack), which the system ends silently. `programName` is copied
// (at most 63 bytes). Returns false when a handler or the alternate stack could not be set.
bool InstallFaultHandlers(const char* programName);

}  // namespace velmora
