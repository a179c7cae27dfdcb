// links: velmora_drawing_database z
//
// The undo history on a drawing of 100,000 mixed entities (lines, arcs, polylines of 10
// vertices): the cost on the calling thread of a push after 10 entities were added (the
// incremental image), beside the full image of the same drawing and, as the peer, zlib's
// compress2 of that full image (the work the holders' workers take off the caller). A last case
// reports the memory 20 steps of 10 added entities hold once compressed, against 20 full images.
// Then a drawing document holding the same drawing (assembled as the tests do) is opened plain
// and zip-packed, beside the native drawing load of the same bytes.
#include "../tests/support/document_writer.h"
#include "drawing/database/drawing_database.h"
#include "drawing/database/drawing_document.h"
#include "drawing/database/undo_history.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/vgx_curves.h"
#include "kernel/curves/tolerances.h"
#include "drawing/model/record_stream.h"
#include "shared/files/byte_stream.h"
#include "shared/memory/mem_zip.h"
#include "shared/memory/mio_mem_file.h"

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

using namespace velmora;

// Baseline size of the one drawing that the cases share. Cases that append entities trim back to
// this count before they return, so the next case starts from the same drawing.
constexpr int kEntities = 100000;

// Called from Drawing() before the first entity is made. The static flag turns repeat calls into
// no-ops.
void Setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    kernel::KernelSetResolution(1e-8);
    kernel::KernelSetModelSize(1000.0);
    DrawingSettings().m_dResolution = 0.02;
    RegisterDrawingDatabase();
}

// Kind and position follow from the current size, which is read again on each pass, so a later
// call continues the grid where the last one stopped. With k = 100000 the column is 100 and the
// row 333, which gives a line at x = 300, y = 999. Ten added entities hold four lines, two arcs,
// two polylines and two circles, whatever the starting size.
void AddEntities(CVGXCurves& d, int n)
{
    for (int i = 0; i < n; ++i) {
        const int k = d.GetSize();
        const double x = (k % 300) * 3.0;
        // The integer division has to come before the multiplication by 3.0, or the rows would
        // slope instead of stepping.
        const double y = (k / 300) * 3.0;
        switch (k % 5) {
        case 0:
        case 1:
            d.NewEntity()->SetLine(x, y, x + 2.5, y + 1.0, 1);
            break;
        case 2:
            d.NewEntity()->SetArcEntity(x, y, 1.2, 0.3, 2.0, 1);
            break;
        case 3: {
            CCurveEntity* p = d.NewEntity();
            p->BeginPolyline(x, y);
            // Starts at 1 because BeginPolyline already placed the first vertex; nine LineTo calls
            // make ten. The last one lies at x + 2.25, inside the 3.0 grid step.
            for (int v = 1; v < 10; ++v)
                p->LineTo(x + 0.25 * v, y + 0.1 * (v % 3));
            break;
        }
        default:
            d.NewEntity()->SetCircle(x, y, 0.8);
            break;
        }
    }
}

// Built on the first call and then handed out as a mutable reference. Callers fetch it ahead of
// their timing loop, which keeps the build out of the measured time.
CVGXCurves& Drawing()
{
    static std::unique_ptr<CVGXCurves> d = [] {
        Setup();
        auto made = std::make_unique<CVGXCurves>();
        AddEntities(*made, kEntities);
        return made;
    }();
    return *d;
}

// Reports the form the holder has at the moment of the call: a holder not yet compressed counts
// its plain length, and one without a file counts 0.
std::size_t HolderBytes(CMemSnapshot& h)
{
    if (h.IsCompressed())
        return h.GetCompressedSize();
    return h.GetFile() ? h.GetFile()->GetLength() : 0;
}

std::size_t StepBytes(CUndoSnapshot& s)
{
    std::size_t n = 0;
    // Holders are numbered from 1, so both ends of the range belong to the sum.
    for (int i = 1; i <= 5; ++i)
        n += HolderBytes(s.GetHolder(i));
    return n;
}

void BM_PushAfterTenEntities(benchmark::State& state)
{
    CVGXCurves& d = Drawing();
    CUndoHistory history(10);
    auto pending = std::make_unique<CUndoSnapshot>();
    // The baseline must be read before entities are added, since it marks where the step begins.
    // Push consumes the pending snapshot and returns the next one, which needs its own baseline
    // before the following edit.
    pending->baselineId = d.GetLastId();
    for (auto _ : state) {
        state.PauseTiming();
        AddEntities(d, 10);
        state.ResumeTiming();
        pending = history.Push(d, std::move(pending));
        pending->baselineId = d.GetLastId();
    }
    // The added entities sit at the end, so removing from the end leaves the original 100,000
    // untouched.
    while (d.GetSize() > kEntities)
        d.RemoveLast();
    d.ResetLastId();
    state.counters["step_bytes"] = static_cast<double>(StepBytes(*history.GetUndoAt(0)));
}
BENCHMARK(BM_PushAfterTenEntities)->Unit(benchmark::kMillisecond);

void BM_FullImage(benchmark::State& state)
{
    CVGXCurves& d = Drawing();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A new snapshot on each pass, so its construction and destruction are timed together with
        // Take.
        CUndoSnapshot step;
        step.editKind = kUndoEditFull;
        step.Take(d);
        bytes = HolderBytes(step.GetHolder(CUndoSnapshot::kFull));
    }
    state.counters["image_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FullImage)->Unit(benchmark::kMillisecond);

void BM_PeerCompress2FullImage(benchmark::State& state)
{
    CVGXCurves& d = Drawing();
    CUndoSnapshot step;
    step.editKind = kUndoEditFull;
    step.Take(d);
    // Refers to a file held by step, which therefore has to outlive the copy into plain.
    CMioMemFile& f = *step.GetHolder(CUndoSnapshot::kFull).GetFile();
    std::vector<unsigned char> plain(f.GetLength());
    f.SeekToBegin();
    f.Read(plain.data(), plain.size());
    // compressBound gives the worst-case size, so the output cannot run out of room.
    std::vector<unsigned char> out(compressBound(plain.size()));
    uLongf outSize = 0;
    for (auto _ : state) {
        // compress2 reads this as the buffer's capacity and overwrites it with the compressed
        // length, so it is set again before each call.
        outSize = static_cast<uLongf>(out.size());
        compress2(out.data(), &outSize, plain.data(), plain.size(), Z_DEFAULT_COMPRESSION);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["plain_bytes"] = static_cast<double>(plain.size());
    state.counters["deflated_bytes"] = static_cast<double>(outSize);
}
BENCHMARK(BM_PeerCompress2FullImage)->Unit(benchmark::kMillisecond);

// Twenty steps of 10 added entities each, all compressed but the newest two, against twenty full
// images of the drawing.
void BM_MemoryOfTwentySteps(benchmark::State& state)
{
    CVGXCurves& d = Drawing();
    std::size_t history = 0;
    std::size_t fullImages = 0;
    for (auto _ : state) {
        CUndoHistory h(20);
        auto pending = std::make_unique<CUndoSnapshot>();
        pending->baselineId = d.GetLastId();
        for (int i = 0; i < 20; ++i) {
            AddEntities(d, 10);
            pending = h.Push(d, std::move(pending));
            pending->baselineId = d.GetLastId();
        }
        // Cleared on each pass, so the counter shows one history and not the sum of all
        // iterations.
        history = 0;
        for (int i = 0; i < h.GetUndoCount(); ++i) {
            // Waiting first keeps the sum from depending on how far the compression had got.
            h.GetUndoAt(i)->WaitForCompression();
            history += StepBytes(*h.GetUndoAt(i));
        }
        CUndoSnapshot full;
        full.editKind = kUndoEditFull;
        full.Take(d);
        // One image, taken while the 200 added entities are still in the drawing, stands for all
        // twenty.
        fullImages = 20 * HolderBytes(full.GetHolder(CUndoSnapshot::kFull));
        while (d.GetSize() > kEntities)
            d.RemoveLast();
        d.ResetLastId();
    }
    state.counters["history_bytes"] = static_cast<double>(history);
    state.counters["twenty_full_images_bytes"] = static_cast<double>(fullImages);
    state.counters["ratio"] = fullImages ? static_cast<double>(history) / static_cast<double>(fullImages) : 0.0;
}
BENCHMARK(BM_MemoryOfTwentySteps)->Unit(benchmark::kMillisecond)->Iterations(3);

// Owns the two files on disk and deletes them when destroyed. Pass it by reference: a copy would
// delete the same files at the end of its own life.
struct CDocumentFiles {
    std::filesystem::path plain;
    std::filesystem::path zipped;
    std::string nativeBytes;
    ~CDocumentFiles()
    {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove(plain, ec);
        std::filesystem::remove(zipped, ec);
    }
};

void WriteBytes(const std::filesystem::path& p, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // function returns.
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const CDocumentFiles& DocumentFiles()
{
    static CDocumentFiles files = [] {
        CDocumentFiles f;
        CVGXCurves& d = Drawing();
        const std::string doc = test::WriteDocument(test::DocumentParts(), d);
        const auto folder = std::filesystem::temp_directory_path();
        // The process id keeps the files of two simultaneous runs apart.
        f.plain = folder / ("velmora-undo-bench-" + std::to_string(::getpid()) + ".zq1");
        f.zipped = folder / ("velmora-undo-bench-" + std::to_string(::getpid()) + ".zip");
        WriteBytes(f.plain, doc);
        std::vector<unsigned char> archive;
        ZipToMemory(reinterpret_cast<const unsigned char*>(doc.data()), doc.size(), "disegno.zq1", doc.size(), archive);
        WriteBytes(f.zipped, std::string(archive.begin(), archive.end()));
        CByteWriter w;
        CRecordStream s(w, "disegno.trw");
        d.Save(s, false);
        // Kept in memory, so the native load is timed without disk reads.
        f.nativeBytes.assign(w.Bytes().begin(), w.Bytes().end());
        return f;
    }();
    return files;
}

void OpenDocument(benchmark::State& state, bool zipped)
{
    const CDocumentFiles& files = DocumentFiles();
    int entities = 0;
    for (auto _ : state) {
        // Runs before each open, so that every pass starts from the same guard state.
        CDrawingDocument::ResetLoadGuards();
        CDrawingDocument doc;
        if (!doc.Open(zipped ? files.zipped : files.plain, true, 0))
            state.SkipWithError("the document did not open");
        entities = doc.GetDrawing().GetSize();
    }
    state.counters["entities"] = entities;
}

void BM_OpenDocumentPlain(benchmark::State& state) { OpenDocument(state, false); }
BENCHMARK(BM_OpenDocumentPlain)->Unit(benchmark::kMillisecond);

void BM_OpenDocumentZipped(benchmark::State& state) { OpenDocument(state, true); }
BENCHMARK(BM_OpenDocumentZipped)->Unit(benchmark::kMillisecond);

// The native drawing load of the same drawing from memory: the floor of a document open.
void BM_NativeDrawingLoad(benchmark::State& state)
{
    const CDocumentFiles& files = DocumentFiles();
    for (auto _ : state) {
        CVGXCurves d;
        // Reader and stream are made anew on each pass, so each load starts at the first byte and
        // fills an empty drawing.
        CByteReader r(files.nativeBytes);
        CRecordStream s(r, "disegno.trw");
        if (!d.Load(s, true, false, false))
            state.SkipWithError("the drawing did not load");
    }
}
BENCHMARK(BM_NativeDrawingLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
