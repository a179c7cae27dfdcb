/*
 * Keeps the one shared request, built on the first call, and bounds its counts to the array sizes
 * without altering the stored fields.
 */
#include "document/document_request.h"

#include <algorithm>

namespace velmora {

int CDocumentRequest::ClampedCpCaseCount() const
{
    return std::clamp(CpCaseCount, 0, kMaxCpCases);
}

int CDocumentRequest::ClampedSheetRibCount() const
{
    return std::clamp(SheetRibCount, 0, kMaxSlots);
}

CDocumentRequest& GlobalDocumentRequest()
{
    static CDocumentRequest request;
    return request;
}

}  // namespace velmora
