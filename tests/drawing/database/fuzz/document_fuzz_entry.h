// One run of the drawing-document reader over arbitrary bytes, shared by the libFuzzer target and
// the replay test: the bytes as a document file's contents (plain, or a zip archive whose first
// entry is the document), with the raster decoded when one was read. A run must end cleanly and
// leave the program's kernel tolerances as they were.
#pragma once

#include "drawing/database/drawing_document.h"
#include "drawing_fuzz_entry.h"

namespace velmora::test {

inline int DocumentReadFuzzOne(const std::uint8_t* data, std::size_t size)
{
    SilentDrawingReporter silent;
    ScopedReporter scope(silent);
    PrepareDrawingFuzz();
    const double modelSize = kernel::KernelGetModelSize();
    const double resolution = kernel::KernelGetResolution();
    CDrawingDocument doc;
    const int result = doc.ReadBytes(data, size, "fuzz.zq1", 0);
    if (result && !doc.rasterBytes.empty())
        doc.LoadRaster();
    if (kernel::KernelGetModelSize() != modelSize || kernel::KernelGetResolution() != resolution)
        std::abort();
    return result;
}

}  // namespace velmora::test
