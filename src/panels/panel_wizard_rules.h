// What the pages of the three panel wizards decide without a window: the page order of each kind,
// the buttons each page offers, which pages step aside, and the model half of the general,
// section and last pages (applying their values, the checks of Next, the texts they show).
// The window pages read their controls into these calls and show what they give back.
#pragma once

#include "panels/pannello.h"

#include <string>
#include <vector>

namespace velmora {

// The result a finished wizard returns to its caller.
constexpr int kWizardFinished = 12325;
// "Ne sei sicuro ?", asked before the wizard is cancelled.
constexpr int kMsgConfirmCancel = 63049;

// Every page a panel wizard can have; each wizard takes the ones of its kind, in its order.
enum class WizardPage {
    General,
    RibSpacing,
    Sections,
    Sheeting,
    LeadingEdge,
    TrailingEdge,
    Spars,
    Holes,
    Tabs,
    TemplateType,
    TemplatePlacement,
    TemplateRamps,
    Corrections,
    TemplateMarkers,
    TemplateOptions,
    BlockPlacement,
    Edges,
    Last,
};

struct CWizardPageEntry {
    WizardPage page;
    const char* className;
    int dialogId;
    const char* title;
};

// The pages of a kind's wizard, first to last.
const std::vector<CWizardPageEntry>& WizardPageOrder(PanelKind kind);
// The caption's string id (231 or 249); its text is "Wizard" for all three.
int WizardCaptionId(PanelKind kind);
// The entry of a page in a kind's order; null when the kind has no such page.
const CWizardPageEntry* FindWizardPage(PanelKind kind, WizardPage page);
// The pages of `order` that are present, in that order (a wizard holds the pages built so far).
std::vector<WizardPage> PresentPages(PanelKind kind, const std::vector<WizardPage>& present);

enum WizardButtons : unsigned { kButtonBack = 1u, kButtonNext = 2u, kButtonFinish = 4u };
// The first page offers Next, the last Back and Finish, the others Back and Next.
unsigned WizardButtonsOf(int index, int count);

// A page with nothing to set for this panel, which the wizard passes over: the tip corrections
// of a straight planform or of a tip below 0.5 mm, the template options of a panel with neither
// spars nor holes.
bool PageSkipsItself(WizardPage page, const CPannelloBase& panel);
// The way a page that steps aside passes on: back when it was reached with Back (the preview
// chain state is -1), forward otherwise.
inline int SkipDirection(const CPannelloBase& panel) { return panel.m_nPreviewMode == -1 ? -1 : 1; }
// The page a wizard shows when it activates `index`: that page, or the first one in the skip
// direction that does not step aside; -1 when every page that way steps aside.
int ShownPageFrom(const std::vector<WizardPage>& pages, int index, const CPannelloBase& panel);

// ---- general data page ------------------------------------------------------------------------
struct CGeneralValues {
    std::string name;
    std::string description;
    int planformType = 0;
    double length = 0.0; // mm
    double rootChord = 0.0;
    double tipChord = 0.0;
    double rootIncidence = 0.0; // degrees
    double tipIncidence = 0.0;
    double sweep = 0.0;
    double tipWidth = 0.0;
};
CGeneralValues ReadGeneralValues(const CPannelloBase& panel);
// The page's values into the panel, the foam ellipse's sweep kept within half the root chord,
// then the planform computed (the name cleaned on the way). False when the planform was refused
// (reported): the values stay in the panel.
bool ApplyGeneralValues(CPannelloBase& panel, const CGeneralValues& values);

enum class PageField { None, Name, Length, TipWidth, RootSection, TipSection };
// Where the focus goes after a refused planform.
PageField PlanformRefusalField(const CPannelloBase& panel);
// The name checks of Next on the applied panel, each reported: a missing name (62795), one that
// cannot be a panel file (64802, 64803), or another panel's file (62796; the panel's own name in
// any case passes). Name when one refuses, None otherwise.
PageField CheckPanelName(const CPannelloBase& panel);
// Unit of the tip check's message and of the labels.
std::string UnitAbbreviation();

// ---- section page ---------------------------------------------------------------------------------
// The chosen names into the panel (an empty one leaves the panel's), the planform rebuilt after a
// step back (ribbed: with its rib lines), its base copy kept, both sections loaded and drawn.
void ApplySectionChoice(CPannelloBase& panel, const std::string& rootName, const std::string& tipName);
// Next's check: the root list, then the tip list must have a selection (62618 reported).
PageField CheckSectionChoice(bool rootSelected, bool tipSelected);

// ---- last page ------------------------------------------------------------------------------------
// "%.0lf x %.0lf mm", or "%.2lf x %.2lf inches" in inches.
std::string MinimumSizeText(double width, double height);
// The cut-path warnings as the page shows them: each "* " + warning + blank line, "Tutto Ok" for
// none, with CR LF line breaks.
std::string WarningsText(const std::vector<std::string>& warnings);
// The minimum format of sheet kind k (0 planform, 1 ribs or templates or cut paths, 2 nose parts).
double MinimumFormat(const CPannelloBase& panel, int k, int axis);
// What the page does to the panel on entry, before it shows the formats: the arranged sheets
// discarded, the minimum sizes measured, the sizes never chosen filled, the drawings rebuilt up
// to the hole stage after a step back, and their base copies kept. `pathExtents`: the CNC
// panel's last cut path.
void ActivateLastPage(CPannelloBase& panel, const CViewExtents* pathExtents);
// A standard format chosen for sheet kind k: the entry's text and the table row's size.
void ApplyStandardFormat(CPannelloBase& panel, int k, const std::string& entryText, int row);
// "Formato minimo" in kind 1: the minimum size becomes the custom size.
void ApplyMinimumFormat(CPannelloBase& panel, int k);

// ---- scripted runs ------------------------------------------------------------------------------
// One step of a scripted wizard run (the test hook of the program): a control of the active page
// set to a value ("1002=Ala": text, list entry or 0/1 for check boxes and radio buttons), or a
// button ("next", "back", "finish", "cancel").
struct CWizardStep {
    enum class Kind { Set, Next, Back, Finish, Cancel };
    Kind kind = Kind::Set;
    int id = 0;
    std::string value;
};
// Steps separated by ';'; false, with no steps, for a step that is neither.
bool ParseWizardScript(const std::string& script, std::vector<CWizardStep>& steps);

} // namespace velmora
