// Plain-text diagnostics of the region kernel: a dump of loops with their edges and link records,
// and a trace of every junction the loop offset classifies. Each writes through one process-wide
// handle, open only between its open and close calls; nothing is written in normal use.
// Numbers are written with the C library's printf conventions in the "C" locale's form.
// Conventions: x to the right, y up; lengths in model units (millimetres).
#pragma once

#include "kernel/regions/region_records.h"

#include <filesystem>

namespace velmora::kernel {

// The fixed name of the link dump; LinkDumpLoops and LinkDumpOneLoop write it into the
// diagnostics folder under the program folder.
inline constexpr const char* kLinkDumpFileName = "links.txt";
std::filesystem::path LinkDumpDefaultPath();

// False when the file cannot be opened (the handle stays closed and every write is skipped).
bool LinkDumpOpen(const std::filesystem::path& path);
void LinkDumpClose();
bool LinkDumpIsOpen();
// One loop record to the open dump; false when none is open.
bool LinkDumpLoop(const CKLoop* loop);
// Open the default file, write, close; false when it cannot be written.
bool LinkDumpLoops(const CKList* loops);
bool LinkDumpOneLoop(const CKLoop* loop);
// Whether the dump lists each loop's edges (on unless changed).
void LinkDumpSetPrintEdges(bool on);

bool OffsetTraceOpen(const std::filesystem::path& path);
void OffsetTraceClose();
bool OffsetTraceIsOpen();
// One junction record (e1 ending, e2 starting) to the open trace.
void OffsetTraceJunction(const CKEdge* e1, const CKEdge* e2);

const char* ConvexityName(int junctionClass);
const char* ConvexityReason(int reason);

}  // namespace velmora::kernel
