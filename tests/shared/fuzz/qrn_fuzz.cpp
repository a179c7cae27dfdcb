// Quarnel's scene file (.qrn) opened as a document.
#include "fuzz_support.h"

#include "viewer/quarnel_doc.h"

VELMORA_FUZZ_ENTRY(Qrn)
{
    const auto file = velmora::fuzz::AsFile(data, size, "q.qrn");
    velmora::CQuarnelDoc doc("");
    doc.OnOpenDocument(file);
    return 0;
}
