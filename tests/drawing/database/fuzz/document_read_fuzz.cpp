// libFuzzer target of the drawing-document reader (CDrawingDocument::ReadFile) over a memory
// buffer; its corpus is fuzz/document_corpus.
#include "document_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    velmora::test::DocumentReadFuzzOne(data, size);
    return 0;
}
