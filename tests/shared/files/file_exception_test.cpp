/*
 * Pins the exact Italian text built for a file error and the mapping from errno values to the
 * program's own causes. FileCauseFromErrno turns a system error into a cause, FormatFileException
 * puts the cause's text under the file name, and ReportFileException sends the result to the
 * current reporter.
 */
#include "shared/files/file_exception.h"

#include "support/recording_reporter.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace velmora {
namespace {

TEST(FileException, MessageNamesTheFileAndTheCause)
{
    EXPECT_EQ(FormatFileException("a.dat", kFileNotFound), "Operazione fallita su a.dat\nFile non trovato");
    EXPECT_EQ(FormatFileException("a.dat", FileCauseFromErrno(ENOSPC)), "Operazione fallita su a.dat\nDisco pieno");
    // Cause 0 and the value 15 have no text of their own; the line break stays and nothing follows
    // it.
    EXPECT_EQ(FormatFileException("a.dat", 0), "Operazione fallita su a.dat\n");
    EXPECT_EQ(FormatFileException("a.dat", 15), "Operazione fallita su a.dat\n");
    // Must exist before the report is made, since it only records messages sent during its
    // lifetime.
    test::RecordingReporter reporter;
    ReportFileException("b.dat", kFileAccessDenied);
    ASSERT_EQ(reporter.Count(), 1u);
    EXPECT_EQ(reporter.Messages()[0].id, 63056);
    EXPECT_EQ(reporter.Messages()[0].kind, MessageKind::Error);
    EXPECT_EQ(reporter.Messages()[0].text, "Operazione fallita su b.dat\nAccesso negato");
}

TEST(FileException, ErrnoValuesMapToTheirCauses)
{
    EXPECT_EQ(FileCauseFromErrno(0), kFileNone);
    EXPECT_EQ(FileCauseFromErrno(ENOENT), kFileNotFound);
    EXPECT_EQ(FileCauseFromErrno(ENOTDIR), kFileBadPath);
    EXPECT_EQ(FileCauseFromErrno(EISDIR), kFileAccessDenied);
    EXPECT_EQ(FileCauseFromErrno(EROFS), kFileAccessDenied);
    EXPECT_EQ(FileCauseFromErrno(ETXTBSY), kFileSharingViolation);
    EXPECT_EQ(FileCauseFromErrno(EDQUOT), kFileDiskFull);
    // EFBIG has no cause of its own and comes out as the generic one.
    EXPECT_EQ(FileCauseFromErrno(EFBIG), kFileGeneric);
}

}  // namespace
}  // namespace velmora
