/*
 * Reports a fatal signal as one line on standard error, naming an exception code and an address,
 * and then ends the process. InstallFaultHandlers must run first: it stores the program name and
 * the stack's low end in globals, provides an alternate stack and registers FaultHandler. On a
 * signal the handler reads those globals, lets ExceptionCodeForSignal choose the code and
 * FormatFaultDescription word it, and writes the result. That path uses fixed buffers and plain
 * write() rather than the heap or stdio, whose locks the interrupted code may hold.
 */
#include "platform/fault_report.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <ucontext.h>
#include <unistd.h>

namespace velmora {

namespace {

struct CodeName {
    std::uint32_t code;
    const char* name;
};

constexpr CodeName kCodeNames[] = {
    {fault_code::kGuardPage, "GUARD_PAGE"},
    {fault_code::kDatatypeMisalignment, "DATATYPE_MISALIGNMENT"},
    {fault_code::kBreakpoint, "BREAKPOINT"},
    {fault_code::kSingleStep, "SINGLE_STEP"},
    {fault_code::kAccessViolation, "ACCESS_VIOLATION"},
    {fault_code::kInPageError, "IN_PAGE_ERROR"},
    {fault_code::kInvalidHandle, "INVALID_HANDLE"},
    {fault_code::kIllegalInstruction, "ILLEGAL_INSTRUCTION"},
    {fault_code::kNoncontinuableException, "NONCONTINUABLE_EXCEPTION"},
    {fault_code::kInvalidDisposition, "INVALID_DISPOSITION"},
    {fault_code::kArrayBoundsExceeded, "ARRAY_BOUNDS_EXCEEDED"},
    {fault_code::kFltDenormalOperand, "FLT_DENORMAL_OPERAND"},
    {fault_code::kFltDivideByZero, "FLT_DIVIDE_BY_ZERO"},
    {fault_code::kFltInexactResult, "FLT_INEXACT_RESULT"},
    {fault_code::kFltInvalidOperation, "FLT_INVALID_OPERATION"},
    {fault_code::kFltOverflow, "FLT_OVERFLOW"},
    {fault_code::kFltStackCheck, "FLT_STACK_CHECK"},
    {fault_code::kFltUnderflow, "FLT_UNDERFLOW"},
    {fault_code::kIntDivideByZero, "INT_DIVIDE_BY_ZERO"},
    {fault_code::kIntOverflow, "INT_OVERFLOW"},
    {fault_code::kPrivInstruction, "PRIV_INSTRUCTION"},
    {fault_code::kStackOverflow, "STACK_OVERFLOW"},
};

constexpr int kFaultSignals[] = {SIGSEGV, SIGFPE, SIGBUS, SIGILL};

// A fault this close to the interrupted stack pointer, or to the low end of the installing
// thread's stack, is taken for a stack overflow: ordinary bad pointers lie far from both.
constexpr std::uintptr_t kStackNearBytes = 64 * 1024;
// Below a thread's lowest stack address lies the guard area (Linux keeps a 1 MiB gap below the
// main stack).
constexpr std::uintptr_t kStackGuardBytes = 1024 * 1024;

// Enough for the handler's frame and the kernel's signal frame, also with AVX-512 state.
constexpr std::size_t kAltStackBytes = 64 * 1024;
// After a stack overflow no room is left to run a handler on the normal stack. An alternate stack
// belongs to one thread, here the one that calls InstallFaultHandlers.
alignas(64) char g_altStack[kAltStackBytes];

char g_programName[64] = "";
std::uintptr_t g_stackLow = 0;  // lowest address of the installing thread's stack, 0 unknown
// Never cleared, since the handler does not return.
volatile sig_atomic_t g_inHandler = 0;

// Appends text to a bounded buffer, counting what would have been written.
struct Out {
    char* buffer;
    std::size_t size;
    std::size_t length = 0;

    void Put(char c)
    {
        // Keeps the last byte for the terminator. With size 4, "abcde" stores "abc", length
        // becomes 5 and Finish puts the terminator at index 3; with size 0 nothing is stored.
        if (length + 1 < size)
            buffer[length] = c;
        ++length;
    }
    void Put(const char* s)
    {
        while (*s)
            Put(*s++);
    }
    // Lower-case hexadecimal, at least `minDigits` digits.
    void PutHex(std::uint64_t v, int minDigits)
    {
        // Sixteen digits hold any 64-bit value. They are gathered lowest first and put out in
        // reverse: 0x1f with minDigits 4 gathers "f1", pads two zeros and gives "001f".
        char digits[16];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[v & 0xF];
            v >>= 4;
        } while (v != 0);
        for (int i = n; i < minDigits; ++i)
            Put('0');
        while (n > 0)
            Put(digits[--n]);
    }
    void Finish()
    {
        if (size > 0)
            buffer[length < size ? length : size - 1] = '\0';
    }
};

// write() may take only part of the text, so the loop goes on from where it stopped. An
// interrupted call is repeated; on another error the rest is dropped, as there is nowhere left to
// report it.
void WriteAll(int fd, const char* text, std::size_t length)
{
    while (length > 0) {
        ssize_t n = ::write(fd, text, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        text += n;
        length -= static_cast<std::size_t>(n);
    }
}

// The instruction and stack pointers of the interrupted code.
void InterruptedPointers(const void* context, std::uintptr_t* pc, std::uintptr_t* sp)
{
    *pc = 0;
    *sp = 0;
    // Both values stay 0, which the callers read as unknown: the stack pointer test is skipped and
    // the fault address is reported instead of pc.
    if (!context)
        return;
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    *pc = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
    *sp = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    *pc = static_cast<std::uintptr_t>(uc->uc_mcontext.pc);
    *sp = static_cast<std::uintptr_t>(uc->uc_mcontext.sp);
#else
    (void)uc;
#endif
}

// Subtracts the smaller from the larger, because an unsigned difference would otherwise wrap round
// to a huge distance.
bool Near(std::uintptr_t a, std::uintptr_t b, std::uintptr_t distance)
{
    return a > b ? a - b < distance : b - a < distance;
}

// The stack pointer test works for whichever thread faulted. The second test covers the installing
// thread when the access lies far from its stack pointer: with g_stackLow at 0x7f0000000000 it
// accepts 0x7efffff00000 up to, but not including, 0x7f0000010000.
bool NearStackGuard(std::uintptr_t faultAddress, std::uintptr_t sp)
{
    if (sp != 0 && Near(faultAddress, sp, kStackNearBytes))
        return true;
    if (g_stackLow != 0) {
        // Held at 0 so that a low stack address cannot wrap below zero.
        std::uintptr_t from = g_stackLow > kStackGuardBytes ? g_stackLow - kStackGuardBytes : 0;
        if (faultAddress >= from && faultAddress < g_stackLow + kStackNearBytes)
            return true;
    }
    return false;
}

void FaultHandler(int signo, siginfo_t* info, void* context)
{
    // A fault inside the report itself ends the program at once.
    if (g_inHandler)
        _exit(128 + signo);
    g_inHandler = 1;

    std::uintptr_t pc = 0, sp = 0;
    InterruptedPointers(context, &pc, &sp);
    const auto faultAddress = reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr);
    const int siCode = info ? info->si_code : 0;
    const bool stack = signo == SIGSEGV && NearStackGuard(faultAddress, sp);
    const std::uint32_t code = ExceptionCodeForSignal(signo, siCode, stack);

    char line[256];
    Out out{line, sizeof line};
    if (g_programName[0]) {
        out.Put(g_programName);
        out.Put(": ");
    }
    char description[160];
    // The address reported is that of the interrupted instruction, not of the data it touched,
    // unless pc is unknown.
    FormatFaultDescription(description, sizeof description, code, pc != 0 ? pc : faultAddress);
    out.Put(description);
    out.Put('\n');
    out.Finish();
    // At most 63 + 2 + 159 + 1 = 225 characters are put, so the line keeps its newline. The cap
    // matters if the buffers change, since length also counts characters that were not stored.
    WriteAll(STDERR_FILENO, line, out.length < sizeof line ? out.length : sizeof line - 1);
    // _exit skips exit handlers and stdio flushing, which could fault again on damaged state. The
    // status follows the shell convention: SIGSEGV, 11 on Linux, gives 139.
    _exit(128 + signo);
}

}  // namespace

// Returns null for a code not in the table, which FormatFaultDescription turns into its "Unknown
// exception." text.
const char* ExceptionCodeName(std::uint32_t code) noexcept
{
    for (const auto& entry : kCodeNames)
        if (entry.code == code)
            return entry.name;
    return nullptr;
}

// Result 0 means that no exception code applies. The nearStackGuard flag counts only for SIGSEGV.
std::uint32_t ExceptionCodeForSignal(int signo, int siCode, bool nearStackGuard) noexcept
{
    // si_code 0 or below: sent with kill() or raise(), not a fault of the program's own code.
    if (siCode <= 0)
        return 0;
    switch (signo) {
    case SIGSEGV:
        return nearStackGuard ? fault_code::kStackOverflow : fault_code::kAccessViolation;
    case SIGFPE:
        switch (siCode) {
        case FPE_INTDIV: return fault_code::kIntDivideByZero;
        case FPE_INTOVF: return fault_code::kIntOverflow;
        case FPE_FLTDIV: return fault_code::kFltDivideByZero;
        case FPE_FLTOVF: return fault_code::kFltOverflow;
        case FPE_FLTUND: return fault_code::kFltUnderflow;
        case FPE_FLTRES: return fault_code::kFltInexactResult;
        case FPE_FLTINV: return fault_code::kFltInvalidOperation;
        case FPE_FLTSUB: return fault_code::kArrayBoundsExceeded;
        default: return fault_code::kFltInvalidOperation;
        }
    case SIGILL:
        return siCode == ILL_PRVOPC || siCode == ILL_PRVREG ? fault_code::kPrivInstruction
                                                            : fault_code::kIllegalInstruction;
    case SIGBUS:
        // A misaligned access, or a mapped file page that could not be read (the file shrank
        // or its device failed).
        return siCode == BUS_ADRALN ? fault_code::kDatatypeMisalignment : fault_code::kInPageError;
    default:
        return 0;
    }
}

// Returns the full length without the terminator, even if the buffer was too small, so a result of
// size or more means the text was cut. The address has at least eight digits: 0x4010 is printed as
// 0x00004010.
std::size_t FormatFaultDescription(char* buffer, std::size_t size, std::uint32_t code,
                                   std::uintptr_t address) noexcept
{
    Out out{buffer, size};
    const char* name = ExceptionCodeName(code);
    if (!name) {
        out.Put("Unknown exception.");
    } else {
        out.Put("Exception ");
        out.Put(name);
        out.Put(" (0x");
        out.PutHex(code, 8);
        out.Put(") at address 0x");
        out.PutHex(address, 8);
        out.Put('.');
    }
    out.Finish();
    return out.length;
}

// Call it on the thread whose stack overflows should be reported. False means that the alternate
// stack or at least one handler could not be set; those that succeeded stay in place.
bool InstallFaultHandlers(const char* programName)
{
    std::size_t n = 0;
    if (programName)
        for (; programName[n] && n + 1 < sizeof g_programName; ++n)
            g_programName[n] = programName[n];
    // Also ends the empty name left by a null programName, for which the handler prints no prefix.
    g_programName[n] = '\0';

    pthread_attr_t attr;
    // Looked up now so that the handler needs only a plain read. A failure leaves g_stackLow at 0
    // and does not affect the result; NearStackGuard then relies on the stack pointer alone.
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* low = nullptr;
        std::size_t stackSize = 0;
        if (pthread_attr_getstack(&attr, &low, &stackSize) == 0)
            g_stackLow = reinterpret_cast<std::uintptr_t>(low);
        pthread_attr_destroy(&attr);
    }

    stack_t alt{};
    alt.ss_sp = g_altStack;
    alt.ss_size = sizeof g_altStack;
    alt.ss_flags = 0;
    bool ok = sigaltstack(&alt, nullptr) == 0;

    struct sigaction action {};
    action.sa_sigaction = FaultHandler;
    // SA_SIGINFO delivers the si_code, address and context the handler reads; without SA_ONSTACK
    // the alternate stack would not be used.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // Blocks all four signals in the handling thread while the handler runs, whichever of them
    // started it.
    for (int s : kFaultSignals)
        sigaddset(&action.sa_mask, s);
    // The call stands before "&& ok" so that a failure does not keep the remaining signals from
    // being registered.
    for (int s : kFaultSignals)
        ok = sigaction(s, &action, nullptr) == 0 && ok;
    return ok;
}

}  // namespace velmora
