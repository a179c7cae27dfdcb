// The windows of the pressure distributions: the set-up "Impostazione dati per generazione
// distribuzione pressione Cp intorno al profilo" with its graph choice, the progress window of
// the Cp job with its STOP button, and the Reynolds number calculator.
#pragma once

#include <functional>
#include <string>

class wxWindow;

namespace velmora {

class CGenerazioneCp;
class CDialDistribuzioneCp;

// Opens the Cp window of a finished job (installed by the application).
using CpWindowOpener = std::function<void(const CGenerazioneCp& job, const CDialDistribuzioneCp& setup)>;
void SetCpWindowOpener(CpWindowOpener opener);

// Installs the progress window of the Cp job (CCpRunUi).
void InstallCpRunWindows();

// The set-up, modal; a non-empty name is the selected section. True when a window was opened.
bool RunDistribuzioneCp(wxWindow* parent, const std::string& sectionName = {});

// The set-up filled from the stored settings for the section and its "Genera" pressed, the window
// never shown (the test hook's road to the Cp window). True when a window was opened.
bool PressGeneraDistribuzioneCp(const std::string& sectionName);

// The Reynolds number calculator, modal.
void RunCalcoloRe(wxWindow* parent);

}  // namespace velmora
