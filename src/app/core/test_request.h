// The window tests' short forms of the requests that the rib add-on, comparison and
// interpolated-ribs dialogs fill, so that the real program can show those windows without them.
#pragma once

#include "document/document_request.h"

#include <string>

namespace velmora {

// After the kind and the "NAME@CHORD" of a section window are taken from `item`:
//   kind 1 "NAME@CHORD+parts": every add-on part of the rib on;
//   kind 6 "A|B|...": the comparison of up to five archive sections;
//   kind 10 "ROOT|TIP@CHORD": a sheet of six ribs of a wing from ROOT to TIP, both CHORD mm.
void FillTestRequest(CDocumentRequest& r, const std::string& item);
// Every add-on part of a rib on, with the dialogs' defaults (a dowel of 8 mm for the leading
// edge, seven holes, one elliptic extra spar, the template and both tabs).
void FillAllRibParts(CDocumentRequest& r);

}  // namespace velmora
