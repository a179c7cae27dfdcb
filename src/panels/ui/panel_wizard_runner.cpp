/*
 * Keeps one replaceable callback in a function-local static, built on first use, so a runner can
 * be installed or called at any point of start-up.
 */
#include "panels/ui/panel_wizard_runner.h"

#include <utility>

namespace velmora {

namespace {

PanelWizardRunner& Runner()
{
    static PanelWizardRunner runner;
    return runner;
}

}  // namespace

bool RunPanelWizard(wxWindow* parent, CPannelloBase& panel, bool isNew)
{
    const PanelWizardRunner& runner = Runner();
    return runner ? runner(parent, panel, isNew) : false;
}

PanelWizardRunner SetPanelWizardRunner(PanelWizardRunner runner)
{
    return std::exchange(Runner(), std::move(runner));
}

}  // namespace velmora
