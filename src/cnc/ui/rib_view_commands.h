// The rib windows' add-on commands: each runs its dialog on the window's own copy of the request
// (values taken from that copy) and, after OK, leaves the new values in it for the redraw.
#pragma once

#include <string>

class wxWindow;

namespace velmora {

class CDocumentRequest;

// 32866 rib add-ons, 32867 lightening holes, 32868 template, 32983 building tabs. True when the
// dialog ended with OK and the window must be drawn again.
bool RunRibAddOnCommand(int id, CDocumentRequest& request, wxWindow* parent);

// The add-ons a rib request carries, in one line for the window tests' traces.
std::string RibPartsSummary(const CDocumentRequest& request);

}  // namespace velmora
