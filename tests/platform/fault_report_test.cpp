/*
 * Tests the fault reporting in two stages. The pure functions come first: exception code to name,
 * code and address to text, signal to exception code. Then real faults are raised in child
 * processes with the handlers installed, and both the message on standard error and the exit
 * status are compared, which covers the whole path from signal to report. Each fault function must
 * really trap in hardware or in the kernel, so their operands are volatile where the compiler
 * could otherwise drop or fold the faulty operation.
 */
#include "platform/fault_report.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace velmora {
namespace {

TEST(ExceptionCodeName, NamesTheTableCodesOnly)
{
    EXPECT_STREQ(ExceptionCodeName(0x80000001u), "GUARD_PAGE");
    EXPECT_STREQ(ExceptionCodeName(0xC0000005u), "ACCESS_VIOLATION");
    EXPECT_STREQ(ExceptionCodeName(0xC0000094u), "INT_DIVIDE_BY_ZERO");
    EXPECT_STREQ(ExceptionCodeName(0xC00000FDu), "STACK_OVERFLOW");
    // A code outside the table gives a null pointer, even one between listed codes, so callers
    // must test the result before printing it.
    EXPECT_EQ(ExceptionCodeName(0xC0000007u), nullptr);
    EXPECT_EQ(ExceptionCodeName(0u), nullptr);
}

TEST(FormatFaultDescription, WritesTheNamedForm)
{
    char text[128];
    // Eight-digit code, address padded to eight digits.
    std::size_t n = FormatFaultDescription(text, sizeof text, 0xC0000005u, 0x1234u);
    EXPECT_STREQ(text, "Exception ACCESS_VIOLATION (0xc0000005) at address 0x00001234.");
    EXPECT_EQ(n, std::strlen(text));
    // A 64-bit address keeps all its digits.
    FormatFaultDescription(text, sizeof text, 0xC0000094u, 0x7ffe1234abcdu);
    EXPECT_STREQ(text, "Exception INT_DIVIDE_BY_ZERO (0xc0000094) at address 0x7ffe1234abcd.");
    // A code without a name loses both its number and its address in the text.
    FormatFaultDescription(text, sizeof text, 0x12345678u, 0x1234u);
    EXPECT_STREQ(text, "Unknown exception.");
}

TEST(FormatFaultDescription, ASmallBufferGetsATerminatedPrefixAndTheFullLength)
{
    char text[20];
    // The filler leaves no stray zero byte, so the comparison below passes only if the function
    // terminates the text itself: 19 characters, "Exception " and "STACK_OVE", then the
    // terminator.
    std::memset(text, 'x', sizeof text);
    // "Exception " 10 + "STACK_OVERFLOW" 14 + " (0x" 4 + "c00000fd" 8 + ") at address 0x" 15
    // + "00000010" 8 + "." 1 = 60 characters.
    EXPECT_EQ(FormatFaultDescription(text, sizeof text, 0xC00000FDu, 0x10u), 60u);
    EXPECT_STREQ(text, "Exception STACK_OVE");
}

struct SignalCase {
    int signo;
    int siCode;
    // The only input that differs between the first and third cases below: the same SIGSEGV with
    // SEGV_MAPERR is an access violation without it and a stack overflow with it.
    bool nearStack;
    // 0 means that the signal maps to no exception code.
    std::uint32_t code;
};

void PrintTo(const SignalCase& c, std::ostream* os)
{
    *os << "signal " << c.signo << " code " << c.siCode << (c.nearStack ? " near stack" : "");
}

class SignalMapping : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalMapping, GivesTheWindowsCode)
{
    const auto& c = GetParam();
    EXPECT_EQ(ExceptionCodeForSignal(c.signo, c.siCode, c.nearStack), c.code)
        << "signal " << c.signo << " code " << c.siCode;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignalMapping,
    ::testing::Values(SignalCase{SIGSEGV, SEGV_MAPERR, false, 0xC0000005u},
                      SignalCase{SIGSEGV, SEGV_ACCERR, false, 0xC0000005u},
                      SignalCase{SIGSEGV, SEGV_MAPERR, true, 0xC00000FDu},
                      SignalCase{SIGFPE, FPE_INTDIV, false, 0xC0000094u},
                      SignalCase{SIGFPE, FPE_INTOVF, false, 0xC0000095u},
                      SignalCase{SIGFPE, FPE_FLTDIV, false, 0xC000008Eu},
                      SignalCase{SIGFPE, FPE_FLTINV, false, 0xC0000090u},
                      SignalCase{SIGILL, ILL_ILLOPN, false, 0xC000001Du},
                      SignalCase{SIGILL, ILL_PRVOPC, false, 0xC0000096u},
                      SignalCase{SIGBUS, BUS_ADRALN, false, 0x80000002u},
                      SignalCase{SIGBUS, BUS_ADRERR, false, 0xC0000006u},
                      // Sent by another process, not a fault.
                      SignalCase{SIGSEGV, SI_USER, false, 0u},
                      SignalCase{SIGTERM, 1, false, 0u}));

// Faults raised for real in a child process, which must print the report and end. The
// undefined-behaviour sanitizer would stop the first two before the hardware sees them.

__attribute__((no_sanitize("undefined"))) void DereferenceNull()
{
    // The pointer itself is volatile too, so the compiler cannot assume that it is null and
    // replace the store.
    volatile int* volatile p = nullptr;
    *p = 1;
}

__attribute__((no_sanitize("undefined"))) void DivideIntByZero()
{
    volatile int a = 1, b = 0;
    volatile int c = a / b;
    (void)c;
}

void DivideDoubleByZero()
{
    // By default a floating-point division by zero quietly yields infinity; unmasking the
    // exception turns it into SIGFPE. The setting ends with the child process.
    feenableexcept(FE_DIVBYZERO);
    volatile double a = 1.0, b = 0.0;
    volatile double c = a / b;
    (void)c;
}

// Stays 0. Being volatile, it keeps the compiler from proving that the recursion has no end.
volatile int g_stopRecursion = 0;

__attribute__((noinline)) int Recurse(int depth)
{
    // At least 512 bytes go with each call, so a stack of 8 MiB is used up in fewer than 16384
    // calls.
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (g_stopRecursion)
        return frame[0];
    // Adding to the result after the call keeps this from being a tail call, which could become a
    // loop that uses no stack.
    return Recurse(depth + 1) + frame[0];
}

void OverflowStack()
{
    Recurse(0);
}

void ExecuteIllegalInstruction()
{
    __builtin_trap();
}

// A page of a mapped file that was cut off after mapping.
void ReadTruncatedMapping()
{
    char name[] = "/tmp/velmora-fault-XXXXXX";
    int fd = mkstemp(name);
    // An early return here or below lets the child exit with 0, which fails the test instead of
    // passing it without a fault.
    if (fd < 0)
        return;
    // The open descriptor keeps the file usable, and nothing is left in /tmp when the child dies.
    unlink(name);
    long page = sysconf(_SC_PAGESIZE);
    if (ftruncate(fd, 2 * page) != 0)
        return;
    void* map = mmap(nullptr, static_cast<size_t>(2 * page), PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED)
        return;
    // The mapping keeps its address range but has no file data behind it any more, so the read
    // raises SIGBUS; an unmapped address would give SIGSEGV.
    if (ftruncate(fd, 0) != 0)
        return;
    volatile char c = static_cast<volatile char*>(map)[page];
    (void)c;
}

struct FaultCase {
    const char* name;
    void (*fault)();
    int signo;
    const char* description;  // regular expression
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class FaultReportDeathTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultReportDeathTest, ReportsTheFaultAndEndsTheProgram)
{
    // The child runs the test binary afresh up to this test instead of continuing from a bare
    // fork, so threads in the parent cannot disturb it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto& c = GetParam();
    // Addresses differ between runs, so the pattern asks only for eight or more hexadecimal
    // digits.
    std::string expected = std::string("fault-test: Exception ") + c.description +
                           " at address 0x[0-9a-f]{8,}\\.\n";
    // The child must exit by itself with 128 plus the signal number, for example 139 for SIGSEGV
    // (11); being killed by the signal does not match. The codes 1 for a failed installation and 0
    // for a fault that never came fail as well.
    EXPECT_EXIT(
        {
            if (!InstallFaultHandlers("fault-test"))
                std::_Exit(1);
            c.fault();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(128 + c.signo), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultReportDeathTest,
    ::testing::Values(
        FaultCase{"NullPointer", DereferenceNull, SIGSEGV, "ACCESS_VIOLATION \\(0xc0000005\\)"},
        FaultCase{"IntDivide", DivideIntByZero, SIGFPE, "INT_DIVIDE_BY_ZERO \\(0xc0000094\\)"},
        FaultCase{"FloatDivide", DivideDoubleByZero, SIGFPE, "FLT_DIVIDE_BY_ZERO \\(0xc000008e\\)"},
        FaultCase{"StackOverflow", OverflowStack, SIGSEGV, "STACK_OVERFLOW \\(0xc00000fd\\)"},
        FaultCase{"IllegalInstruction", ExecuteIllegalInstruction, SIGILL,
                  "ILLEGAL_INSTRUCTION \\(0xc000001d\\)"},
        FaultCase{"TruncatedMapping", ReadTruncatedMapping, SIGBUS, "IN_PAGE_ERROR \\(0xc0000006\\)"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
