// links: velmora_shared
// Undo snapshots: compressing and restoring a 1 MB drawing record, and the memory file's
// writes and checked reads of small records.
#include "shared/memory/mem_snapshot.h"
#include "shared/memory/mio_mem_file.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using velmora::CMemSnapshot;
using velmora::CMioMemFile;

constexpr size_t kRecordBytes = size_t{1} << 20;
// One point of an outline: pen flag, x, y.
constexpr size_t kPointBytes = 1 + 8 + 8;

// A drawing as its undo step serialises it: entities of a type code, a layer, a colour and a
// counted list of points along rib outlines of varying chord, coordinates in millimetres
// rounded to 1e-4 as the editing leaves them.
std::vector<unsigned char> DrawingRecord()
{
    CMioMemFile file(64 * 1024);
    for (int32_t entity = 0; file.GetLength() < kRecordBytes; ++entity) {
        file.WriteInt32(3);           // polyline
        file.WriteInt32(entity % 7);  // layer
        file.WriteUInt32(0x00FF0000u >> (entity % 3 * 8));
        const int32_t points = 120 + entity % 40;
        file.WriteInt32(points);
        const double chord = 180.0 - 0.5 * (entity % 60);
        const double offset = 200.0 * (entity % 10);
        for (int32_t i = 0; i < points; ++i) {
            const double t = 2.0 * M_PI * i / points;
            const double x = offset + chord * 0.5 * (1.0 + std::cos(t));
            const double y = chord * 0.06 * std::sin(t) * (1.0 + 0.3 * std::cos(t));
            file.WriteUInt8(i == 0 ? 0 : 1);
            file.WriteDouble(std::round(x * 1e4) / 1e4);
            file.WriteDouble(std::round(y * 1e4) / 1e4);
        }
    }
    std::vector<unsigned char> bytes(kRecordBytes);
    file.SeekToBegin();
    file.Read(bytes.data(), bytes.size());
    return bytes;
}

const std::vector<unsigned char>& Record()
{
    static const std::vector<unsigned char> record = DrawingRecord();
    return record;
}

// The owner's growth step: 200 bytes per entity plus 2000 (about 135 points per entity).
constexpr size_t kOwnerGrowBytes = 200 * (kRecordBytes / (16 + 135 * kPointBytes)) + 2000;

void FillHolder(CMemSnapshot& holder)
{
    holder.BeginWrite(kOwnerGrowBytes)->Write(Record().data(), Record().size());
}

void BM_CompressSnapshot1MB(benchmark::State& state)
{
    CMemSnapshot holder;
    size_t compressed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FillHolder(holder);
        state.ResumeTiming();
        holder.CompressSnapshot();
        compressed = holder.GetCompressedSize();
    }
    if (holder.GetState() != CMemSnapshot::kCompressed)
        state.SkipWithError("not compressed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kRecordBytes));
    state.counters["archive_bytes"] = static_cast<double>(compressed);
    state.counters["ratio"] = static_cast<double>(kRecordBytes) / static_cast<double>(compressed);
}
BENCHMARK(BM_CompressSnapshot1MB)->Unit(benchmark::kMillisecond);

void BM_RestoreSnapshot1MB(benchmark::State& state)
{
    CMemSnapshot holder;
    for (auto _ : state) {
        state.PauseTiming();
        FillHolder(holder);
        holder.CompressSnapshot();
        state.ResumeTiming();
        CMioMemFile* file = holder.Restore();
        benchmark::DoNotOptimize(file);
        if (file == nullptr || file->GetLength() != kRecordBytes) {
            state.SkipWithError("restore failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kRecordBytes));
}
BENCHMARK(BM_RestoreSnapshot1MB)->Unit(benchmark::kMillisecond);

// 1 MB of points written one value at a time, with the default growth step and the owner's.
void BM_MemFileWriteSmallRecords(benchmark::State& state)
{
    const size_t growBytes = static_cast<size_t>(state.range(0));
    const size_t points = kRecordBytes / kPointBytes;
    for (auto _ : state) {
        CMioMemFile file(growBytes);
        for (size_t i = 0; i < points; ++i) {
            file.WriteUInt8(1);
            file.WriteDouble(0.5 * static_cast<double>(i));
            file.WriteDouble(-0.25 * static_cast<double>(i));
        }
        benchmark::DoNotOptimize(file.GetLength());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * points * kPointBytes));
}
BENCHMARK(BM_MemFileWriteSmallRecords)
    ->Arg(CMioMemFile::kDefaultGrowBytes)
    ->Arg(kOwnerGrowBytes)
    ->Unit(benchmark::kMillisecond);

// The same points read back with the checked little-endian reads.
void BM_MemFileCheckedReadSmallRecords(benchmark::State& state)
{
    const size_t points = kRecordBytes / kPointBytes;
    CMioMemFile file(kOwnerGrowBytes);
    for (size_t i = 0; i < points; ++i) {
        file.WriteUInt8(1);
        file.WriteDouble(0.5 * static_cast<double>(i));
        file.WriteDouble(-0.25 * static_cast<double>(i));
    }
    for (auto _ : state) {
        file.SeekToBegin();
        double sum = 0;
        uint8_t pen = 0;
        double x = 0, y = 0;
        while (file.ReadUInt8(pen) && file.ReadDouble(x) && file.ReadDouble(y))
            sum += x + y + pen;
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * points * kPointBytes));
}
BENCHMARK(BM_MemFileCheckedReadSmallRecords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
