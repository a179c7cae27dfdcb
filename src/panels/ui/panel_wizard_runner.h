// The panel wizards as the panel archive runs them: one call per wizard run, handed the panel it
// edits. The wizards install their runner; until one is installed every run counts as cancelled,
// so the archive never takes an unfinished panel for a saved one.
#pragma once

#include <functional>

class wxWindow;

namespace velmora {

class CPannelloBase;

// Runs the wizard of the panel's kind modally on the panel (a new one when isNew, else loaded
// from its file). True when it ended with Finish, which saved the panel under its m_strNome.
using PanelWizardRunner = std::function<bool(wxWindow* parent, CPannelloBase& panel, bool isNew)>;

bool RunPanelWizard(wxWindow* parent, CPannelloBase& panel, bool isNew);
// Installs the runner (empty: none); returns the previous one.
PanelWizardRunner SetPanelWizardRunner(PanelWizardRunner runner);

}  // namespace velmora
