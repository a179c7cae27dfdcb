/*
 * Checks how an exception code and address become one line of text, and how that text reaches a
 * string, a caller's buffer or the message reporter. The RecordingReporter is not passed to the
 * calls that report, so a test must create it first. ReportMfcException is tested with a subclass
 * that records its own destruction.
 */
#include "shared/util/se_exception.h"

#include "support/recording_reporter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace velmora {
namespace {

TEST(CSeException, DescribesANamedCodeWithCodeAndAddress)
{
    CSeException e(0xC0000005u, 0x401a2cu);
    std::string text;
    // Starts at 7 so that the 0 expected below proves the call wrote it.
    unsigned help = 7;
    EXPECT_TRUE(e.FormatMessage(text, &help));
    EXPECT_EQ(text, "Exception ACCESS_VIOLATION (0xc0000005) at address 0x00401a2c.");
    EXPECT_EQ(help, 0u);
    EXPECT_STREQ(e.what(), text.c_str());
}

TEST(CSeException, DescribesAnyOtherCodeAsUnknown)
{
    CSeException e(0xE06D7363u, 0x401a2cu);
    std::string text;
    // False marks a code without a name, yet the text is still filled in.
    EXPECT_FALSE(e.FormatMessage(text));
    EXPECT_EQ(text, "Unknown exception.");
}

TEST(CSeException, GetErrorMessageNeverReturnsACutDescription)
{
    const std::uint32_t named[] = {0x80000001u, 0x80000002u, 0x80000003u, 0x80000004u, 0xC0000005u,
                                   0xC0000006u, 0xC0000008u, 0xC000001Du, 0xC0000025u, 0xC0000026u,
                                   0xC000008Cu, 0xC000008Du, 0xC000008Eu, 0xC000008Fu, 0xC0000090u,
                                   0xC0000091u, 0xC0000092u, 0xC0000093u, 0xC0000094u, 0xC0000095u,
                                   0xC0000096u, 0xC00000FDu};
    for (std::uint32_t code : named) {
        // Even without the name a description has 10 + 4 + 8 + 15 + 8 + 1 = 46 characters, so none
        // of these fits in 20.
        char buffer[20];
        // The filler ensures that the terminator checked below was written by the call.
        std::memset(buffer, 'x', sizeof buffer);
        unsigned help = 7;
        EXPECT_FALSE(CSeException(code, 0).GetErrorMessage(buffer, sizeof buffer, &help)) << code;
        EXPECT_EQ(buffer[0], '\0') << code;
        EXPECT_EQ(help, 0u);
    }
}

TEST(CSeException, GetErrorMessageCopiesWhenTheLengthIsBelowTheSize)
{
    // "Exception " 10 + "ACCESS_VIOLATION" 16 + " (0x" 4 + "c0000005" 8 + ") at address 0x" 15
    // + "00001234" 8 + "." 1 = 62 characters.
    CSeException e(0xC0000005u, 0x1234u);
    char buffer[63];
    ASSERT_TRUE(e.GetErrorMessage(buffer, 63));
    EXPECT_STREQ(buffer, "Exception ACCESS_VIOLATION (0xc0000005) at address 0x00001234.");
    // 62 characters leave no room for the terminator in 62 bytes, and the text of the earlier call
    // is wiped, not left in the buffer.
    EXPECT_FALSE(e.GetErrorMessage(buffer, 62));
    EXPECT_STREQ(buffer, "");
    // "Unknown exception." (18) fits a buffer of 20.
    char small[20];
    // Here the result says whether the text fitted, so an unknown code gives true, unlike in
    // FormatMessage.
    EXPECT_TRUE(CSeException(1u, 0).GetErrorMessage(small, sizeof small));
    EXPECT_STREQ(small, "Unknown exception.");
}

TEST(CSeException, ReportErrorShowsTheDescription)
{
    test::RecordingReporter reporter;
    CSeException(0xC0000094u, 0x10u).ReportError();
    ASSERT_EQ(reporter.Count(), 1u);
    EXPECT_EQ(reporter.Messages()[0].text,
              "Exception INT_DIVIDE_BY_ZERO (0xc0000094) at address 0x00000010.");
    EXPECT_EQ(reporter.Messages()[0].kind, MessageKind::Error);
}

// The flag belongs to the test and must outlive the exception, whose destructor writes through the
// pointer.
class TrackedException : public CSeException {
public:
    explicit TrackedException(bool* deleted) : CSeException(0xC0000005u, 0), m_deleted(deleted) {}
    ~TrackedException() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

TEST(ReportMfcException, ShowsTheTextThenTheRestartAdviceAndDeletesTheException)
{
    test::RecordingReporter reporter;
    bool deleted = false;
    ReportMfcException("Errore nella centina 3", std::make_unique<TrackedException>(&deleted));
    EXPECT_TRUE(deleted);
    ASSERT_EQ(reporter.Count(), 2u);
    const Message& first = reporter.Messages()[0];
    EXPECT_EQ(first.text, "Errore nella centina 3");
    EXPECT_EQ(first.kind, MessageKind::Plain);
    EXPECT_EQ(first.buttons, MessageButtons::Ok);
    const Message& second = reporter.Messages()[1];
    EXPECT_EQ(second.id, 62945);
    EXPECT_EQ(second.text, "Suggeriamo di riavviare l'applicazione prima di continuare a lavorare.");
    EXPECT_EQ(second.kind, MessageKind::Plain);
    EXPECT_EQ(second.buttons, MessageButtons::Ok);
}

}  // namespace
}  // namespace velmora
