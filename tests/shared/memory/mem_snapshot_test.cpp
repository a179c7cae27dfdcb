/*
 * Exercises a holder that keeps a block of bytes as a plain memory file and turns it into a
 * one-entry zip on a worker thread, and then the zip reader on its own. The usual path is Fill(),
 * which writes through BeginWrite(), then CompressNow(), then a look at the archive or a Restore()
 * compared with the original bytes. Compression is asynchronous, so state is settled once
 * WaitForCompression() has returned. Holders may share an owner's mutex; TestUndoStep shows the
 * order this needs, waiting without the lock and releasing with it.
 */
#include "shared/memory/mem_snapshot.h"
#include "shared/memory/mem_zip.h"

#include "support/program_runner.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace velmora {
namespace {

using Bytes = std::vector<unsigned char>;

// Raw generator words, so the bytes are the same with every standard library.
Bytes RandomBytes(size_t n, uint32_t seed)
{
    std::mt19937 gen(seed);
    Bytes v(n);
    // One 32-bit word is drawn per byte and its top eight bits are kept, so a word of 0x12345678
    // gives 0x12.
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<unsigned char>(gen() >> 24);
    return v;
}

// Doubles of a smooth outline, as a drawing's entities serialise them: compresses well.
Bytes OutlineBytes(size_t n)
{
    CMioMemFile file;
    // The file grows by 8 bytes a turn and may pass n. For n = 1001 it stops at 126 doubles, 1008
    // bytes, and the read below takes the first 1001, cutting the last double short.
    for (size_t i = 0; file.GetLength() < n; ++i)
        file.WriteDouble(std::round(1e4 * std::sin(0.01 * static_cast<double>(i))) / 1e4);
    Bytes v(n);
    file.SeekToBegin();
    file.Read(v.data(), n);
    return v;
}

// Returns the holder's own file, left positioned after the written bytes. Use the pointer before
// compression starts: once the holder is compressed, its GetFile() gives null. A holder that
// already has an archive loses it here, through BeginWrite().
CMioMemFile* Fill(CMemSnapshot& holder, const Bytes& bytes)
{
    CMioMemFile* file = holder.BeginWrite(200 + 2000);  // one entity's worth of growth
    file->Write(bytes.data(), bytes.size());
    return file;
}

// Reads from the start wherever the position was, and leaves the position at the end. A check of
// the position after Restore() must therefore come before this call.
Bytes FileBytes(CMioMemFile& file)
{
    Bytes v(file.GetLength());
    file.SeekToBegin();
    EXPECT_EQ(file.Read(v.data(), v.size()), v.size());
    return v;
}

// Joins the worker before returning, so the tests can read the state without racing it.
void CompressNow(CMemSnapshot& holder)
{
    holder.StartCompression();
    holder.WaitForCompression();
}

// The widening to uint32_t comes before the shifts: a plain byte would be promoted to signed int,
// and 0x80 or more shifted by 24 would not fit. The bytes 50 4B 05 06 give 0x06054b50.
uint32_t Le32(const Bytes& b, size_t at)
{
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
           uint32_t{b[at + 3]} << 24;
}

// Promotion to int is enough here, since two bytes reach at most 0xFFFF.
uint16_t Le16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// The one central-directory record of an archive without a comment, read by hand from the zip
// layout: the end record is the last 22 bytes, its entry count at +10 and directory offset
// at +16; a directory record has the method at +10, the CRC at +16, the sizes at +20 and +24,
// the name length at +28 and the name at +46.
struct CentralEntry {
    // Taken from the end record, while the fields below come from the directory record itself.
    size_t entries = 0;
    size_t offset = 0;  // of the directory record
    uint16_t method = 0;
    uint32_t uncompressedSize = 0;
    std::string name;
};

// Needs at least 22 bytes and no archive comment, because the end record is found by counting back
// from the end. The checks are EXPECT and not ASSERT, since GoogleTest's ASSERT macros can't be
// used in a function that returns a value.
CentralEntry ReadCentralEntry(const Bytes& zip)
{
    CentralEntry e;
    const size_t end = zip.size() - 22;
    // The signature confirms that the record really sits where the count back from the end put it.
    EXPECT_EQ(Le32(zip, end), 0x06054b50u);
    e.entries = Le16(zip, end + 10);
    e.offset = Le32(zip, end + 16);
    EXPECT_EQ(Le32(zip, e.offset), 0x02014b50u);
    e.method = Le16(zip, e.offset + 10);
    e.uncompressedSize = Le32(zip, e.offset + 24);
    const size_t nameLength = Le16(zip, e.offset + 28);
    e.name.assign(zip.begin() + static_cast<long>(e.offset + 46),
                  zip.begin() + static_cast<long>(e.offset + 46 + nameLength));
    return e;
}

test::ProgramResult RunUnzip(std::vector<std::string> args)
{
    test::ProgramRun run;
    run.program = "/usr/bin/unzip";
    run.args = std::move(args);
    return test::RunProgram(run);
}

// Makes a copy, so an archive taken earlier can still be compared after the holder has changed.
Bytes Archive(const CMemSnapshot& holder)
{
    return Bytes(holder.GetCompressedData(), holder.GetCompressedData() + holder.GetCompressedSize());
}

// Pins the lower side of the size limit: 1000 bytes are left plain, and the next test shows that
// 1001 are compressed. The worker does run here, but it leaves the file and the state as they
// were.
TEST(MemSnapshot, ThousandBytesStayPlain)
{
    CMemSnapshot holder;
    const Bytes bytes = OutlineBytes(1000);
    Fill(holder, bytes);
    holder.StartCompression();
    // Polling instead of calling WaitForCompression() lets the worker end without being joined,
    // which is the situation the second start has to cope with.
    while (holder.IsBusy()) {
        std::this_thread::yield();
    }
    // The ended worker is still to be joined: starting again must handle it.
    holder.StartCompression();
    holder.WaitForCompression();

    EXPECT_EQ(holder.GetState(), CMemSnapshot::kPlain);
    EXPECT_FALSE(holder.IsCompressed());
    EXPECT_EQ(holder.GetCompressedSize(), 0u);
    ASSERT_NE(holder.GetFile(), nullptr);
    EXPECT_EQ(FileBytes(*holder.GetFile()), bytes);
}

TEST(MemSnapshot, ThousandAndOneBytesBecomeAZipWithTheOneEntry)
{
    CMemSnapshot holder;
    Fill(holder, OutlineBytes(1001));
    holder.SetOwnerFlag(true);
    CompressNow(holder);

    EXPECT_EQ(holder.GetState(), CMemSnapshot::kCompressed);
    EXPECT_TRUE(holder.IsCompressed());
    EXPECT_TRUE(holder.HasData());
    EXPECT_EQ(holder.GetFile(), nullptr);
    // The plain size is still reported although the plain file is gone.
    EXPECT_EQ(holder.GetPlainSize(), 1001u);
    // The flag was set before the compression, so false here means that compressing cleared it.
    EXPECT_FALSE(holder.GetOwnerFlag());
    const CentralEntry entry = ReadCentralEntry(Archive(holder));
    EXPECT_EQ(entry.entries, 1u);
    EXPECT_EQ(entry.name, "a.dat");
    EXPECT_EQ(entry.method, 8);  // deflated
    EXPECT_EQ(entry.uncompressedSize, 1001u);
}

// Checks the archive with an independent reader, so that an error shared by this library's own
// writer and reader can't hide.
TEST(MemSnapshot, ArchiveIsAcceptedByTheUnzipTool)
{
    CMemSnapshot holder;
    const Bytes bytes = RandomBytes(5000, 7);
    Fill(holder, bytes);
    CompressNow(holder);
    ASSERT_EQ(holder.GetState(), CMemSnapshot::kCompressed);

    test::TempDir dir;
    const Bytes zip = Archive(holder);
    dir.Write("snapshot.zip", std::string(zip.begin(), zip.end()));
    const std::string path = (dir / "snapshot.zip").string();

    test::ProgramResult tested = RunUnzip({"-t", path});
    // Checked first, so that a tool that could not be run is reported as such and not as a bad
    // archive.
    ASSERT_TRUE(tested.started);
    EXPECT_EQ(tested.exitCode, 0) << tested.out << tested.err;
    // In this mode the tool prints bare entry names, one per line, so an extra entry would show up
    // as an extra line.
    test::ProgramResult listed = RunUnzip({"-Z1", path});
    EXPECT_EQ(listed.out, "a.dat\n");
    test::ProgramResult extracted = RunUnzip({"-p", path, "a.dat"});
    EXPECT_EQ(extracted.exitCode, 0);
    // The -p option sends the entry's bytes alone to standard output. Comparing inside EXPECT_TRUE
    // keeps 5000 binary bytes out of a failure message.
    EXPECT_TRUE(extracted.out == std::string(bytes.begin(), bytes.end()));
}

struct RestoreCase {
    const char* name;
    size_t size;
    bool random;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }

class MemSnapshotRestore : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(MemSnapshotRestore, RestoreGivesBackTheSameBytes)
{
    const RestoreCase& c = GetParam();
    const Bytes bytes = c.random ? RandomBytes(c.size, 12345) : OutlineBytes(c.size);
    CMemSnapshot holder;
    Fill(holder, bytes);
    CompressNow(holder);
    ASSERT_EQ(holder.GetState(), CMemSnapshot::kCompressed);
    // Random bytes hardly shrink, so the size is checked for the outline alone: 300000 bytes must
    // come out below 150000.
    if (!c.random) {
        EXPECT_LT(holder.GetCompressedSize(), c.size / 2);
    }

    CMioMemFile* file = holder.Restore();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(holder.GetState(), CMemSnapshot::kPlainAndCompressed);
    EXPECT_TRUE(holder.IsCompressed());
    // Must stay ahead of FileBytes(), which moves the position.
    EXPECT_EQ(file->GetPosition(), 0u);
    EXPECT_TRUE(FileBytes(*file) == bytes);
    EXPECT_EQ(holder.Restore(), file);  // already plain

    // Both halves of state 2 go.
    holder.Release();
    EXPECT_EQ(holder.GetState(), CMemSnapshot::kEmpty);
    EXPECT_FALSE(holder.HasData());
    EXPECT_EQ(holder.GetCompressedSize(), 0u);
}

// The sizes start at 1001, the smallest that is compressed, and include 65537, one byte past 64
// KiB. The case names become part of the test names, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Sizes, MemSnapshotRestore,
    ::testing::Values(RestoreCase{"Random1001", 1001, true}, RestoreCase{"Random65537", 65537, true},
                      RestoreCase{"Random1MB", 1 << 20, true},
                      RestoreCase{"Outline300000", 300000, false}),
    [](const ::testing::TestParamInfo<RestoreCase>& info) { return std::string(info.param.name); });

// Here the archive is the sole copy when Release() is called, unlike in the restore test, where a
// plain file exists beside it. Restore() on the emptied holder gives null.
TEST(MemSnapshot, ReleaseOfACompressedSnapshotEmptiesIt)
{
    CMemSnapshot holder;
    Fill(holder, RandomBytes(2000, 3));
    CompressNow(holder);
    ASSERT_EQ(holder.GetState(), CMemSnapshot::kCompressed);
    holder.Release();
    EXPECT_EQ(holder.GetState(), CMemSnapshot::kEmpty);
    EXPECT_EQ(holder.GetFile(), nullptr);
    EXPECT_EQ(holder.GetCompressedSize(), 0u);
    EXPECT_FALSE(holder.HasData());
    EXPECT_FALSE(holder.IsCompressed());
    EXPECT_EQ(holder.Restore(), nullptr);
}

TEST(MemSnapshot, EmptyOrCompressedHolderStartsNoWorker)
{
    CMemSnapshot empty;
    empty.StartCompression();
    EXPECT_FALSE(empty.IsBusy());  // busy is set before a worker starts
    EXPECT_EQ(empty.GetState(), CMemSnapshot::kEmpty);

    CMemSnapshot compressed;
    Fill(compressed, RandomBytes(3000, 5));
    CompressNow(compressed);
    // Copied before the second start, to show that the call leaves the archive's bytes alone as
    // well as the state.
    const Bytes archive = Archive(compressed);
    compressed.StartCompression();
    EXPECT_FALSE(compressed.IsBusy());
    EXPECT_EQ(compressed.GetState(), CMemSnapshot::kCompressed);
    EXPECT_EQ(Archive(compressed), archive);
}

TEST(MemSnapshot, NewWriteReplacesACompressedSnapshot)
{
    CMemSnapshot holder;
    Fill(holder, RandomBytes(3000, 9));
    CompressNow(holder);
    // No wait is needed: the archive is dropped as part of the new write, and no compression has
    // been started for the ten new bytes.
    CMioMemFile* file = Fill(holder, OutlineBytes(10));
    EXPECT_EQ(holder.GetState(), CMemSnapshot::kPlain);
    EXPECT_FALSE(holder.IsCompressed());
    EXPECT_EQ(holder.GetCompressedSize(), 0u);
    EXPECT_EQ(holder.GetFile(), file);
    EXPECT_EQ(file->GetLength(), 10u);
}

// The undo step of a drawing as it uses its holders: five of them under one lock.
class TestUndoStep {
public:
    static constexpr int kHolders = 5;

    // The lock is handed over before a compression can start, so the workers use it from the
    // beginning.
    TestUndoStep()
    {
        for (auto& h : m_holders)
            h.SetSyncObject(&m_lock);
    }
    // The order matters. A worker needs m_lock to finish, so waiting for it with the lock held
    // would never end; once the workers are joined, the holders are released under the lock.
    ~TestUndoStep()
    {
        for (auto& h : m_holders)
            h.WaitForCompression();
        std::lock_guard<std::mutex> guard(m_lock);
        for (auto& h : m_holders)
            h.Release();
    }
    // Takes no lock itself, because the test below calls it while holding m_lock, and a std::mutex
    // must not be locked twice by one thread.
    void StartCompression()
    {
        for (auto& h : m_holders)
            h.StartCompression();
    }
    CMemSnapshot& Holder(int i) { return m_holders[static_cast<size_t>(i)]; }
    std::mutex& Lock() { return m_lock; }

private:
    // Declared before the holders, so it is destroyed after them: members go in reverse order.
    std::mutex m_lock;
    std::array<CMemSnapshot, kHolders> m_holders;
};

TEST(MemSnapshot, FiveHoldersCompressUnderTheOwnersLock)
{
    // The first size is at the limit and stays plain; the other four are compressed.
    const std::array<size_t, TestUndoStep::kHolders> sizes{1000, 1001, 5000, 100000, 1 << 20};
    std::array<Bytes, TestUndoStep::kHolders> contents;
    TestUndoStep step;
    for (int i = 0; i < TestUndoStep::kHolders; ++i) {
        // Odd indices get random bytes, even ones an outline, so the 1 MB holder compresses well
        // and the 100000-byte one does not.
        contents[i] = i % 2 ? RandomBytes(sizes[i], 100 + i) : OutlineBytes(sizes[i]);
        Fill(step.Holder(i), contents[i]);
    }
    {
        // While the owner holds the lock no worker can get on: all five stay busy, and a
        // second push of the step starts nothing more.
        std::lock_guard<std::mutex> guard(step.Lock());
        step.StartCompression();
        step.StartCompression();
        for (int i = 0; i < TestUndoStep::kHolders; ++i)
            EXPECT_TRUE(step.Holder(i).IsBusy()) << i;
        EXPECT_EQ(step.Holder(4).GetState(), CMemSnapshot::kPlain);
    }
    // The lock was given up at the end of the block above. Waiting inside it would hang, as the
    // workers could not get on.
    for (int i = 0; i < TestUndoStep::kHolders; ++i)
        step.Holder(i).WaitForCompression();

    std::lock_guard<std::mutex> guard(step.Lock());
    EXPECT_EQ(step.Holder(0).GetState(), CMemSnapshot::kPlain);
    for (int i = 0; i < TestUndoStep::kHolders; ++i) {
        CMemSnapshot& h = step.Holder(i);
        EXPECT_FALSE(h.IsBusy()) << i;
        if (i > 0) {
            EXPECT_EQ(h.GetState(), CMemSnapshot::kCompressed) << i;
        }
        // Works for holder 0 too: it never left the plain state, and its file is returned as it
        // is.
        CMioMemFile* file = h.Restore();
        ASSERT_NE(file, nullptr) << i;
        EXPECT_TRUE(FileBytes(*file) == contents[i]) << i;
    }
}

TEST(MemSnapshot, OwnerFreedRightAfterThePushWaitsForItsWorkers)
{
    // The undo history drops a step the moment it is pushed: its workers may not have the
    // lock yet. Under the sanitizers a worker left running on a freed holder shows here.
    for (int round = 0; round < 5; ++round) {
        auto step = std::make_unique<TestUndoStep>();
        for (int i = 0; i < TestUndoStep::kHolders; ++i)
            Fill(step->Holder(i), RandomBytes(20000 + 1000 * i, 40 + i));
        step->StartCompression();
        step.reset();
    }
}

// Damage done to a good archive of one entry, and whether it is still read.
struct UnzipCase {
    const char* name;
    // Gets the whole archive by reference, so it can change the length as well as single bytes.
    std::function<void(Bytes&)> damage;
    // The name asked for when reading, which need not be the "a.dat" that was packed.
    const char* entry;
    size_t maxSizeLess;  // the bound is the true size minus this
    bool readable;
};

void PrintTo(const UnzipCase& c, std::ostream* os) { *os << c.name; }

class MemZipRead : public ::testing::TestWithParam<UnzipCase> {};

TEST_P(MemZipRead, DamagedArchivesAreRefused)
{
    const UnzipCase& c = GetParam();
    const Bytes plain = OutlineBytes(20000);
    Bytes zip;
    ASSERT_TRUE(ZipToMemory(plain.data(), plain.size(), "a.dat", 0, zip));
    c.damage(zip);
    // Starts with content, so that a reader which fails without clearing its output is noticed.
    Bytes out{1, 2, 3};
    // The bound is inclusive: 20000 is enough for the 20000 plain bytes, and 19999 is refused.
    EXPECT_EQ(UnzipFromMemory(zip.data(), zip.size(), c.entry, plain.size() - c.maxSizeLess, out),
              c.readable);
    if (c.readable) {
        EXPECT_TRUE(out == plain);
    } else {
        EXPECT_TRUE(out.empty());
    }
}

// Lowest byte first: 0x7FFFFFF0 is stored as F0 FF FF 7F.
void PutLe32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Apart from the intact archive, the cases differ in what gives them away: the request, the data,
// a directory field or the end record. Truncating by 10 bytes leaves 12 of the 22 in the end
// record.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemZipRead,
    ::testing::Values(
        UnzipCase{"Intact", [](Bytes&) {}, "a.dat", 0, true},
        UnzipCase{"OtherEntryName", [](Bytes&) {}, "b.dat", 0, false},
        UnzipCase{"LargerThanTheBound", [](Bytes&) {}, "a.dat", 1, false},
        // The deflated data starts after the 30-byte local header and the 5-byte name.
        UnzipCase{"FlippedDataByte", [](Bytes& z) { z[35 + 40] ^= 0x5A; }, "a.dat", 0, false},
        UnzipCase{"HugeDeclaredSize",
                  [](Bytes& z) { PutLe32(z, ReadCentralEntry(z).offset + 24, 0x7FFFFFF0u); },
                  "a.dat", 0, false},
        UnzipCase{"WrongChecksum",
                  [](Bytes& z) {
                      // Flips the lowest bit of the CRC in the directory. The data still inflates
                      // to the right bytes, so it takes a comparison with the stored checksum to
                      // refuse it.
                      const size_t at = ReadCentralEntry(z).offset + 16;
                      PutLe32(z, at, Le32(z, at) ^ 1u);
                  },
                  "a.dat", 0, false},
        UnzipCase{"Truncated", [](Bytes& z) { z.resize(z.size() - 10); }, "a.dat", 0, false},
        UnzipCase{"NotAZip", [](Bytes& z) { z = RandomBytes(z.size(), 1); }, "a.dat", 0, false},
        UnzipCase{"Nothing", [](Bytes& z) { z.clear(); }, "a.dat", 0, false}),
    [](const ::testing::TestParamInfo<UnzipCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
