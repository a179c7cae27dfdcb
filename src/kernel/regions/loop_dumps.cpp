/*
 * Writes kernel state as text through two file-scope handles, one for loops with their links and
 * one for offset junctions. A null handle means closed, and the record writers test it first, so
 * calls made while nothing is open cost almost nothing. A caller either brackets several loop
 * records with its own open and close, or uses the default-path calls, which do the whole cycle
 * themselves. Records name edges, links and loops by address, so a link's mate can be matched to
 * its own line elsewhere in the dump.
 */
#include "kernel/regions/loop_dumps.h"

#include "kernel/curves/kernel_list.h"
#include "kernel/regions/edge_loop_queries.h"
#include "kernel/regions/loop_offset.h"
#include "platform/program_folder.h"

#include <cstdio>
#include <system_error>

namespace velmora::kernel {

namespace {

std::FILE* g_linkDump = nullptr;
std::FILE* g_trace = nullptr;
bool g_printEdges = true;

unsigned long Address(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

std::FILE* OpenFile(const std::filesystem::path& path) { return std::fopen(path.c_str(), "w"); }

}  // namespace

std::filesystem::path LinkDumpDefaultPath() { return ProgramFolder() / "diagnostics" / kLinkDumpFileName; }

bool LinkDumpOpen(const std::filesystem::path& path) {
    // Closing first keeps an earlier handle from leaking; if the new file then fails to open, the
    // earlier dump stays closed too.
    LinkDumpClose();
    g_linkDump = OpenFile(path);
    return g_linkDump != nullptr;
}

void LinkDumpClose() {
    if (g_linkDump) std::fclose(g_linkDump);
    g_linkDump = nullptr;
}

bool LinkDumpIsOpen() { return g_linkDump != nullptr; }

void LinkDumpSetPrintEdges(bool on) { g_printEdges = on; }

bool LinkDumpLoop(const CKLoop* loop) {
    std::FILE* f = g_linkDump;
    if (!f || !loop) return false;
    std::fprintf(f, "\nloop %lx:\n\n", Address(loop));
    if (g_printEdges) {
        for (CKNode* n = ListHead(loop->edges); n; n = NodeNext(n)) {
            const auto* e = static_cast<const CKEdge*>(NodeData(n));
            CKPoint s{}, t{};
            EdgeStartPoint(e, &s);
            EdgeEndPoint(e, &t);
            std::fprintf(f, "e %lx: %lf,%lf %lf,%lf\n", Address(e), s.x, s.y, t.x, t.y);
        }
        std::fprintf(f, "\n");
    }
    for (CKNode* n = ListHead(loop->links); n; n = NodeNext(n)) {
        const auto* l = static_cast<const CKLink*>(NodeData(n));
        std::fprintf(f, "link %8lx mate %8lx edge %8lx mate edge %8lx status %d \npt %.15lf,%.15lf t: %.15lf\n\n",
                     Address(l), Address(l->mate), Address(l->edge), Address(l->mate ? l->mate->edge : nullptr),
                     l->status, l->point.x, l->point.y, l->param.value);
    }
    // The stream's error flag is sticky, so after one failed write later loops report false as
    // well. Output still buffered here can fail only at the close.
    return std::ferror(f) == 0;
}

namespace {

// Shares the one dump handle, so a dump the caller had open is closed by this call and nothing is
// open afterwards.
bool DumpToDefault(const CKList* loops, const CKLoop* one) {
    const std::filesystem::path path = LinkDumpDefaultPath();
    std::error_code ec;
    // The error-code form does not throw; a folder that could not be made shows up as the failed
    // open below.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!LinkDumpOpen(path)) return false;
    bool ok = true;
    if (one) ok = LinkDumpLoop(one);
    // The call stands before the && so that a failure in one loop does not stop the later ones
    // from being written.
    for (CKNode* n = ListHead(loops); n; n = NodeNext(n)) ok = LinkDumpLoop(static_cast<const CKLoop*>(NodeData(n))) && ok;
    // Closed directly rather than through LinkDumpClose, which drops the result of fclose and with
    // it a failed final flush.
    ok = std::fclose(g_linkDump) == 0 && ok;
    g_linkDump = nullptr;
    return ok;
}

}  // namespace

bool LinkDumpLoops(const CKList* loops) { return DumpToDefault(loops, nullptr); }

bool LinkDumpOneLoop(const CKLoop* loop) { return loop && DumpToDefault(nullptr, loop); }

bool OffsetTraceOpen(const std::filesystem::path& path) {
    OffsetTraceClose();
    g_trace = OpenFile(path);
    return g_trace != nullptr;
}

void OffsetTraceClose() {
    if (g_trace) std::fclose(g_trace);
    g_trace = nullptr;
}

bool OffsetTraceIsOpen() { return g_trace != nullptr; }

void OffsetTraceJunction(const CKEdge* e1, const CKEdge* e2) {
    std::FILE* f = g_trace;
    if (!f || !e1 || !e2) return;
    CKJunctionInfo j;
    // Works the classification out afresh from the two edges, after the early return, so an
    // unopened trace never pays for it.
    OffsetJunctionInfo(e1, e2, &j);
    CKPoint p0{}, p1{};
    EdgeStartPoint(e1, &p0);
    EdgeEndPoint(e1, &p1);
    std::fprintf(f, "\n\n");
    std::fprintf(f, "edge1: %8lx edge2: %8lx\n", Address(e1), Address(e2));
    std::fprintf(f, "p0: %.15lf %.15lf p1: %.15lf %.15lf\n", p0.x, p0.y, p1.x, p1.y);
    std::fprintf(f, "ttan1: %.15lf %.15lf\n", j.t1.x, j.t1.y);
    std::fprintf(f, "ttan2: %.15lf %.15lf\n", j.t2.x, j.t2.y);
    std::fprintf(f, "s: %.15lf c: %.15lf zero: %lf\n", j.s, j.c, kJunctionAngleTolerance);
    std::fprintf(f, "k1: %.15lf k2: %.15lf\n", j.k1, j.k2);
    std::fprintf(f, "c1: %d c2: %d\n", j.c1, j.c2);
    std::fprintf(f, "convexity: %s\n", ConvexityName(j.junctionClass));
    std::fprintf(f, "reason: %s\n", ConvexityReason(j.reason));
}

const char* ConvexityName(int junctionClass) {
    switch (junctionClass) {
        case kJunctionConvex: return "Convex";
        case kJunctionTangent: return "Tangent";
        case kJunctionConcave: return "Concave";
        default: return "Unknown convexity";
    }
}

const char* ConvexityReason(int reason) {
    static const char* const texts[] = {
        "Tangent because edges are zero arcs", "Edges are clearly convex",       "Edges are convex for reason 0",
        "Edges are concave for reason 1",      "Edges are concave for reason 2", "Edges are convex for reason 2",
        "Edges are convex for reason 3",       "Edges are concave for reason 4", "Edges are convex for reason 4",
        "Edges are clearly concave",           "Edges are clearly tangent",
    };
    // Codes run from 1 to 11 and index the table one lower. The number inside a text is not the
    // code: code 4 reads texts[3], "Edges are concave for reason 1".
    if (reason < 1 || reason > 11) return "Unknown reason";
    return texts[reason - 1];
}

}  // namespace velmora::kernel
