/*
 * Holds the decisions of the panel wizards: page order, buttons, what typed values do to the panel
 * and when a page refuses them. The table for the panel's kind gives the order, PresentPages
 * narrows it to the pages at hand, and ShownPageFrom walks that list past pages with nothing to
 * ask. The apply functions write straight into the panel passed in, and the check functions report
 * a message and return the field concerned. On the last page ActivateLastPage has to run before
 * ApplyMinimumFormat, which reads the sizes it computes.
 */
#include "panels/panel_wizard_rules.h"

#include "platform/reporter.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/database/combo_box_target.h"
#include "shared/settings/unita_misura.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace velmora {

namespace {

constexpr int kMsgNoName = 62795;
constexpr int kMsgNameTaken = 62796;
constexpr int kMsgBadFileName = 64802;
constexpr int kMsgReservedName = 64803;
constexpr int kMsgNoSection = 62618;
constexpr int kMsgAllFine = 62970;
// 1 / 25.4, so 297 mm becomes 11.69 inches.
constexpr double kInchesPerMm = 0.03937007874015748;

bool InInches()
{
    // Without a unit object the answer is millimetres, in line with UnitAbbreviation.
    return g_pUnitaMisura && g_pUnitaMisura->IsInches();
}

const char* const kGeneralTitle = "Dati generali ed impostazione pianta pannello";
const char* const kSectionTitle = "Selezione velmora";
const char* const kLastTitle = "Definizione formato di stampa";

} // namespace

// ---- page order -------------------------------------------------------------------------------

const std::vector<CWizardPageEntry>& WizardPageOrder(PanelKind kind)
{
    using P = WizardPage;
    // The three tables are built once and live until the program ends, so the returned references
    // and the entry pointers from FindWizardPage stay valid.
    static const std::vector<CWizardPageEntry> ribbed = {
        { P::General, "CPannelloGen", 232, kGeneralTitle },
        { P::RibSpacing, "CPannelloSpaz", 234, "Numero centine e relativa spaziatura" },
        { P::Sections, "CPannelloProf", 235, kSectionTitle },
        { P::Sheeting, "CPannelloCop", 237, "Impostazione coperture" },
        { P::LeadingEdge, "CPannelloBE", 238, "Bordo d'entrata" },
        { P::TrailingEdge, "CPannelloBU", 239, "Impostazione bordo d'uscita" },
        { P::Spars, "CPannelloSpar", 240, "Impostazione longheroni" },
        { P::Holes, "CPannelloAllegg", 241, "Impostazione alleggerimenti" },
        { P::Tabs, "CPannelloTab", 242, "Impostazione linguette di costruzione" },
        { P::Last, "CPannelloLast", 236, kLastTitle },
    };
    static const std::vector<CWizardPageEntry> foam = {
        { P::General, "CPannelloGen_Pol", 259, kGeneralTitle },
        { P::Sections, "CPannelloProf_Pol", 261, kSectionTitle },
        { P::Sheeting, "CPannelloCop_Pol", 258, "Impostazione coperture" },
        { P::Spars, "CPannelloSpar_Pol", 262, "Impostazione longheroni" },
        { P::Holes, "CPannelloAllegg_Pol", 257, "Impostazione alleggerimenti" },
        { P::TemplateType, "CPannelloTipoDima_Pol", 263, "Impostazione tipo Dima" },
        { P::TemplatePlacement, "CPannelloDimDima_Pol", 264, "Impostazione posizionamento Dima" },
        { P::TemplateRamps, "CPannelloDimDima2_Pol", 265, "Impostazione Rampe Dima" },
        { P::Corrections, "CPannelloCorrezioni_Pol", 283,
            "Correzioni opzionali per ala ellittica all'estremita' del pannello (vedi Help...) :" },
        { P::TemplateMarkers, "CPannelloDimDima3_Pol", 266, "Impostazione Marcatori e fori fissaggio" },
        { P::TemplateOptions, "CPannelloDimaOpzioni_Pol", 277, "Opzioni dime" },
        { P::Last, "CPannelloLast_Pol", 260, kLastTitle },
    };
    static const std::vector<CWizardPageEntry> cnc = {
        { P::General, "CPannelloGen_Pol_Cnc", 288, kGeneralTitle },
        { P::Sections, "CPannelloProf_Pol_Cnc", 289, kSectionTitle },
        { P::Sheeting, "CPannelloCop_Pol_Cnc", 290, "Impostazione coperture e Kerf" },
        { P::Spars, "CPannelloSpar_Pol_Cnc", 291, "Impostazione longheroni" },
        { P::Holes, "CPannelloAllegg_Pol_Cnc", 292, "Impostazione alleggerimenti" },
        { P::BlockPlacement, "CPannelloDimDima_Pol_Cnc", 293, "Posizionamento Blocco polistirolo nella macchina CNC" },
        { P::Edges, "CPannelloDimDima4_Pol_Cnc", 294, "Bordo d'entrata e bordo d'uscita" },
        { P::Last, "CPannelloLast_Pol_Cnc", 295,
            "Ultima parte: simulazione percorso di taglio e definizione formato di stampa" },
    };
    // Ribbed and foam return inside the switch; whatever is left takes the CNC table.
    switch (kind) {
    case PanelKind::Ribbed:
        return ribbed;
    case PanelKind::Foam:
        return foam;
    case PanelKind::Cnc:
        break;
    }
    return cnc;
}

int WizardCaptionId(PanelKind kind)
{
    return kind == PanelKind::Cnc ? 249 : 231;
}

const CWizardPageEntry* FindWizardPage(PanelKind kind, WizardPage page)
{
    for (const CWizardPageEntry& e : WizardPageOrder(kind))
        if (e.page == page)
            return &e;
    // Null when the kind has no such page, as with Tabs on a foam panel; callers must test for it.
    return nullptr;
}

std::vector<WizardPage> PresentPages(PanelKind kind, const std::vector<WizardPage>& present)
{
    std::vector<WizardPage> pages;
    // The loop runs over the table, not over `present`, so the result has wizard order whatever
    // order came in. Pages of another kind drop out, and a page listed twice appears once.
    for (const CWizardPageEntry& e : WizardPageOrder(kind))
        if (std::find(present.begin(), present.end(), e.page) != present.end())
            pages.push_back(e.page);
    return pages;
}

unsigned WizardButtonsOf(int index, int count)
{
    // With three pages, index 0 gives Next, 1 gives Back and Next, 2 gives Back and Finish. A
    // single page gets Finish alone.
    if (index <= 0)
        return count <= 1 ? kButtonFinish : kButtonNext;
    return kButtonBack | (index >= count - 1 ? kButtonFinish : kButtonNext);
}

bool PageSkipsItself(WizardPage page, const CPannelloBase& panel)
{
    switch (page) {
    case WizardPage::Corrections:
        // The corrections apply to a shaped tip: planform type 0 or a tip width under 0.5 leaves
        // nothing to correct.
        return panel.TipoPianta == 0 || panel.Terminale < 0.5;
    case WizardPage::TemplateOptions:
        // One spar or one hole is enough to show the page.
        return panel.Spars.GetSize() == 0 && panel.Alleggerimenti.GetSize() == 0;
    default:
        return false;
    }
}

int ShownPageFrom(const std::vector<WizardPage>& pages, int index, const CPannelloBase& panel)
{
    const int step = SkipDirection(panel);
    const int n = static_cast<int>(pages.size());
    // The test starts at `index` itself, so a page that need not be skipped is returned at once.
    // In the full foam list, Corrections at 8 leads to 9 with step 1 and to 7 with step -1.
    // Running off either end gives -1.
    for (int i = index; i >= 0 && i < n; i += step)
        if (!PageSkipsItself(pages[static_cast<size_t>(i)], panel))
            return i;
    return -1;
}

// ---- general data page ------------------------------------------------------------------------

CGeneralValues ReadGeneralValues(const CPannelloBase& panel)
{
    // Mirrors the assignments in ApplyGeneralValues; a field added to one must be added to the
    // other, or an edit is shown but not stored.
    CGeneralValues v;
    v.name = panel.m_strNome;
    v.description = panel.Descrizione;
    v.planformType = panel.TipoPianta;
    v.length = panel.Lunghezza;
    v.rootChord = panel.Corda0;
    v.tipChord = panel.Corda1;
    v.rootIncidence = panel.Incidenza0;
    v.tipIncidence = panel.Incidenza1;
    v.sweep = panel.Freccia;
    v.tipWidth = panel.Terminale;
    return v;
}

bool ApplyGeneralValues(CPannelloBase& panel, const CGeneralValues& v)
{
    // A CNC panel keeps the planform type and tip width it already has, whatever the values say.
    const bool cnc = panel.Kind() == PanelKind::Cnc;
    panel.m_strNome = v.name;
    panel.Descrizione = v.description;
    if (!cnc)
        panel.TipoPianta = v.planformType;
    panel.Lunghezza = v.length;
    panel.Corda0 = v.rootChord;
    panel.Corda1 = v.tipChord;
    panel.Incidenza0 = v.rootIncidence;
    panel.Incidenza1 = v.tipIncidence;
    panel.Freccia = v.sweep;
    if (!cnc)
        panel.Terminale = v.tipWidth;
    // Comes after the new root chord and planform type are stored, since both decide the limit.
    // The sweep is held to half the root chord either way: with a chord of 200, 130 becomes 100
    // and -130 becomes -100.
    if (panel.Kind() == PanelKind::Foam && panel.TipoPianta != 0) {
        panel.Freccia = std::min(panel.Freccia, panel.Corda0 * 0.5);
        panel.Freccia = std::max(panel.Freccia, -panel.Corda0 * 0.5);
    }
    // On false the typed values remain in the panel; nothing is rolled back.
    return panel.ComputePlanform();
}

PageField PlanformRefusalField(const CPannelloBase& panel)
{
    // Written as a negation so that NaN counts as a bad length too.
    if (!(std::isfinite(panel.Lunghezza) && panel.Lunghezza > 0.0))
        return PageField::Length;
    // With a usable length the tip width is named, but only where ApplyGeneralValues takes it from
    // the page; otherwise the length is the fallback.
    return panel.TipoPianta != 0 && panel.Kind() != PanelKind::Cnc ? PageField::TipWidth : PageField::Length;
}

PageField CheckPanelName(const CPannelloBase& panel)
{
    // The blanks are trimmed for the checks only; m_strNome keeps them. The tests run from empty
    // to reserved to unusable to taken, and the first that fails is the one reported.
    const std::string name = TrimBlanks(panel.m_strNome);
    if (name.empty()) {
        ReportError(kMsgNoName);
        return PageField::Name;
    }
    if (EqualsNoCase(name, CPannelloBase::kReservedName)) {
        ReportError(kMsgReservedName, name.c_str());
        return PageField::Name;
    }
    const std::filesystem::path file = panel.GetPanFilePath(name);
    // An empty path stands for a name that cannot be made into a file name.
    if (file.empty()) {
        ReportError(kMsgBadFileName, name.c_str());
        return PageField::Name;
    }
    std::error_code ec;
    // A panel may keep the name it was loaded under, in any letter case, although its file exists.
    // If the existence test itself fails, the name counts as free.
    if (!EqualsNoCase(name, panel.m_strLoadedAs) && std::filesystem::exists(file, ec)) {
        ReportError(kMsgNameTaken);
        return PageField::Name;
    }
    return PageField::None;
}

std::string UnitAbbreviation()
{
    return g_pUnitaMisura ? g_pUnitaMisura->GetUnitAbbrev() : std::string("mm");
}

// ---- section page ---------------------------------------------------------------------------------

void ApplySectionChoice(CPannelloBase& panel, const std::string& rootName, const std::string& tipName)
{
    // An empty name means no new choice: the section already in the panel stays.
    if (!rootName.empty())
        panel.NomeProfilo0 = rootName;
    if (!tipName.empty())
        panel.NomeProfilo1 = tipName;
    // The kind picks the builder, because the rib lines exist on CPannello only and the cast is
    // valid for that kind alone.
    if (panel.m_nPreviewMode == -1) {
        if (panel.Kind() == PanelKind::Ribbed)
            static_cast<CPannello&>(panel).BuildPlanformRibLines(nullptr);
        else
            panel.BuildPlanformOutline(nullptr);
    }
    // Has to follow the optional rebuild, as it copies PlanformDrawing as it stands. LoadSections
    // takes no names, so both must be in the panel by now, and the previews are drawn after it to
    // show the new sections.
    panel.PlanformBase.CopyFrom(panel.PlanformDrawing);
    panel.LoadSections();
    panel.DrawSectionPreviews(nullptr);
}

PageField CheckSectionChoice(bool rootSelected, bool tipSelected)
{
    if (!rootSelected || !tipSelected) {
        ReportError(kMsgNoSection);
        // When both are missing the root is named first; the tip's turn comes on the next check.
        return rootSelected ? PageField::TipSection : PageField::RootSection;
    }
    return PageField::None;
}

// ---- last page ------------------------------------------------------------------------------------

std::string MinimumSizeText(double width, double height)
{
    // Only the text changes with the unit; the arguments are in mm. 297 x 210 reads "11.69 x 8.27
    // inches", while the mm form rounds to whole numbers.
    if (InInches())
        return StrFormat("%.2lf x %.2lf inches", width * kInchesPerMm, height * kInchesPerMm);
    return StrFormat("%.0lf x %.0lf mm", width, height);
}

std::string WarningsText(const std::vector<std::string>& warnings)
{
    std::string joined;
    for (const std::string& w : warnings)
        joined += "* " + w + "\n\n";
    if (warnings.empty())
        joined = LoadString(kMsgAllFine);
    // Runs over the joined text so that line feeds inside a warning or the loaded string are
    // converted too. Windows edit controls need the pair to break a line. The input must use bare
    // line feeds: an existing pair would gain a second carriage return.
    std::string crlf;
    for (char c : joined) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

double MinimumFormat(const CPannelloBase& panel, int k, int axis)
{
    // The two families keep MinFormat in separate classes, so Kind() must match the object's real
    // class. Axis 0 is the width and 1 the height; neither index is range-checked.
    if (panel.Kind() == PanelKind::Ribbed)
        return static_cast<const CPannello&>(panel).MinFormat[k][axis];
    return static_cast<const CPannelloSchiuma&>(panel).MinFormat[k][axis];
}

void ActivateLastPage(CPannelloBase& panel, const CViewExtents* pathExtents)
{
    // Emptied first, so that coming back to this page does not keep the earlier sheet layout.
    for (CPanelSheet& sheet : panel.Sheets) {
        sheet.Pages.RemoveAll();
        sheet.Items.RemoveAll();
    }
    const auto previews = [&panel] {
        switch (panel.Kind()) {
        case PanelKind::Ribbed:
            static_cast<CPannello&>(panel).PreviewLighteningHoles(-1);
            break;
        case PanelKind::Foam:
            static_cast<CPannello_Pol&>(panel).PreviewLighteningHoles(-1);
            break;
        case PanelKind::Cnc:
            static_cast<CPannello_Pol_Cnc&>(panel).PreviewLighteningHoles(-1);
            break;
        }
    };
    // The minimum sizes measure the drawings of the whole panel.
    if (panel.m_nPreviewMode == -1)
        previews();
    switch (panel.Kind()) {
    case PanelKind::Ribbed: {
        auto& p = static_cast<CPannello&>(panel);
        p.ComputeMinimumFormats();
        p.UpdateFormatDescriptions();
        break;
    }
    case PanelKind::Foam: {
        auto& p = static_cast<CPannello_Pol&>(panel);
        p.ComputeMinimumFormats();
        p.UpdateFormatDescriptions();
        break;
    }
    case PanelKind::Cnc: {
        auto& p = static_cast<CPannello_Pol_Cnc&>(panel);
        // A null pointer is replaced by default extents, so the call works without a cutting path.
        // The other kinds ignore the argument.
        p.ComputeMinimumFormats(pathExtents ? *pathExtents : CViewExtents());
        p.UpdateFormatDescriptions();
        break;
    }
    }
    panel.ActivatePreviewPage({});
}

void ApplyStandardFormat(CPannelloBase& panel, int k, const std::string& entryText, int row)
{
    CPrintFormat& f = panel.Formati[k];
    f.Nome = entryText;
    // `row` is the index in the format table, which FillCombo attaches as item data, not the
    // position in the list. A row outside the table stores -1 in both sizes.
    f.Dx = panel.FormatiStampa.GetXDim(row);
    f.Dy = panel.FormatiStampa.GetYDim(row);
}

void ApplyMinimumFormat(CPannelloBase& panel, int k)
{
    // The format's name is left alone; only its sizes change.
    panel.Formati[k].Dx = MinimumFormat(panel, k, 0);
    panel.Formati[k].Dy = MinimumFormat(panel, k, 1);
}

// ---- scripted runs ------------------------------------------------------------------------------

bool ParseWizardScript(const std::string& script, std::vector<CWizardStep>& steps)
{
    // Cleared here and again at each refusal, so the caller gets the complete script or no steps,
    // never the part before a mistake.
    steps.clear();
    size_t start = 0;
    while (start <= script.size()) {
        // The last step needs no semicolon: npos is cut to the script's length, and start then
        // moves past it and ends the loop. In "1001=25;next" the pieces are 0 to 7 and 8 to 12. An
        // empty script gives no steps and still succeeds.
        const size_t end = std::min(script.find(';', start), script.size());
        const std::string step = TrimBlanks(std::string_view(script).substr(start, end - start));
        start = end + 1;
        if (step.empty())
            continue;
        CWizardStep s;
        const size_t eq = step.find('=');
        if (eq != std::string::npos) {
            const std::string id = step.substr(0, eq);
            // Digits only and at most six of them, so stoi can neither throw nor overflow. A blank
            // before the equals sign is refused as well.
            if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos || id.size() > 6) {
                steps.clear();
                return false;
            }
            s.id = std::stoi(id);
            // Split at the first equals sign: "1001=a=b" gives the value "a=b". The value may be
            // empty but cannot hold a semicolon.
            s.value = step.substr(eq + 1);
        } else if (step == "next") {
            s.kind = CWizardStep::Kind::Next;
        } else if (step == "back") {
            s.kind = CWizardStep::Kind::Back;
        } else if (step == "finish") {
            s.kind = CWizardStep::Kind::Finish;
        } else if (step == "cancel") {
            s.kind = CWizardStep::Kind::Cancel;
        } else {
            steps.clear();
            return false;
        }
        steps.push_back(std::move(s));
    }
    return true;
}

// ---- the format table's list ----------------------------------------------------------------------

void CFormatiStampa::FillCombo(CComboBoxTarget& combo, double minX, double minY) const
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Row& r = m_rows[i];
        if (!(r.x >= minX && r.y >= minY))
            continue;
        // The fit above is tested in mm in either case. The casts to double are needed because the
        // format reads a double, and passing an unsigned there would be undefined.
        const std::string text = InInches()
            ? StrFormat("%s (%.2lf x %.2lf inches)", r.name.c_str(), r.x * kInchesPerMm, r.y * kInchesPerMm)
            : StrFormat("%s (%.0lf x %.0lf mm)", r.name.c_str(), double(r.x), double(r.y));
        // Rows that do not fit are left out, so list positions and table rows differ: for a
        // minimum of 300 x 200 the first built-in entry is A3, which carries 3. The index goes to
        // the position AddString returns.
        combo.SetItemData(combo.AddString(text), static_cast<long>(i));
    }
}

} // namespace velmora
