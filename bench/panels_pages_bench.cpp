// links: velmora_panels_ui velmora_test_support
//
// One keystroke on the spar, hole, leading-edge and tab pages of the ribbed wizard: the typed
// value applied, the page's stage drawn from the base copies and a 600 x 400 preview painted;
// and the spar page becoming active again after Back from the tab page, every stage before it
// rebuilt. Ribbed panel on two sections of 1000 points each (interpolation off) in a real
// archive, with 10 spars and 10 holes. The peer: the same preview control alone repainting the
// root rib at the same size, the paint a keystroke cannot avoid.
#include "panels/ui/edit_pages.h"
#include "panels_bench_archive.h"
#include "platform/text_format.h"
#include "shared/ui/static_anteprima.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <cmath>
#include <map>
#include <memory>

namespace {

using namespace velmora;

// Points of a whole section, split evenly: 500 on the upper surface and 500 on the lower. Keep it
// even, and at least 4, because the spacing divides by half - 1.
constexpr int kPoints = 1000;
const wxSize kPreview(600, 400);

// Builds a symmetric section in percent of chord with the NACA four-digit thickness formula. The
// thickness is in percent too: 12 gives a factor of 60, and the bracket is about 0.1 at xi = 0.3,
// so y peaks near 6 on each side. The coefficients sum to zero at xi = 1, which closes the
// trailing edge.
CProfilo DenseSection(const std::string& name, double thickness)
{
    CProfilo p;
    p.m_name = name;
    const int half = kPoints / 2;
    for (int k = 0; k < half; ++k) {
        // Cosine spacing crowds the points at both ends: k = 0 gives 0, k = 499 gives 1, and the
        // steps are widest at mid-chord.
        const double xi = 0.5 * (1.0 - std::cos(M_PI * k / (half - 1)));
        const double y = thickness / 0.2
            * (0.2969 * std::sqrt(xi) - 0.1260 * xi - 0.3516 * xi * xi + 0.2843 * xi * xi * xi
                - 0.1036 * xi * xi * xi * xi);
        p.m_upper.Add(100.0 * xi, y, 1);
        p.m_lower.Add(100.0 * xi, -y, 1);
    }
    return p;
}

// The panel, wizard and pages that the benchmarks share. Members are destroyed in reverse order,
// so the wizard goes before the panel it was made from, and the archive goes last.
struct Pages {
    bench::PanelArchive archive { std::initializer_list<const char*> {} };
    CPannello panel;
    std::unique_ptr<CPanelWizard> sheet;
    wxFrame* frame = nullptr;
    std::map<WizardPage, CPanelWizardPage*> pages;
    // Stays false when the constructor returns early; the keystroke and Back benchmarks check it
    // before they touch a page.
    bool ready = false;

    Pages()
    {
        for (auto [name, t] : { std::pair { "Denso 12", 12.0 }, { "Denso 10", 10.0 } }) {
            CProfilo s = DenseSection(name, t);
            if (!archive.open || !s.Save(-1, -1, &archive.db))
                return;
            archive.names.push_back(name);
        }
        CPannello& p = panel;
        p.SetPanelsFolder(archive.program.Path() / "Panels");
        p.m_strNome = "Banco";
        p.NomeProfilo0 = archive.names[0];
        p.NomeProfilo1 = archive.names[1];
        p.Interpola[0] = p.Interpola[1] = 0;
        p.Corda0 = 300.0;
        p.Corda1 = 200.0;
        p.BETipo = 2;
        p.BUTipo = 1;
        p.TabTipo = 2;
        if (!p.ComputePlanform() || !p.LoadSections())
            return;
        p.RibStations.RemoveAll();
        // Spreads the ribs evenly from 0 to LunghezzaST, which needs at least two ribs because of
        // the division by NumCentine - 1.
        for (int i = 0; i < p.NumCentine; ++i)
            p.RibStations.Add(i * p.LunghezzaST / (p.NumCentine - 1), 0.0, 1);
        p.ComputeSheetedOutlines();
        p.ComputeLeadingEdgeStripEnd(0);
        p.ComputeLeadingEdgeStripEnd(1);
        p.ComputeTrailingEdges();
        // Spar and Allegg serve as templates, refilled on each pass and then added to their lists.
        // Spar positions run 12, 19, up to 75; holes run 10 to 14, 24 to 28, up to 136 to 140, so
        // neither set overlaps itself.
        for (int i = 0; i < 10; ++i) {
            p.Spar.m_dPosX[0] = p.Spar.m_dPosX[1] = 12.0 + 7.0 * i;
            p.Spar.m_dWidth[0] = p.Spar.m_dWidth[1] = 3.0;
            p.Spar.m_dHeight[0] = p.Spar.m_dHeight[1] = 3.0;
            p.Spars.Add(p.Spar);
            p.Allegg.x1_0 = p.Allegg.x1_1 = 10.0 + 14.0 * i;
            p.Allegg.x2_0 = p.Allegg.x2_1 = 14.0 + 14.0 * i;
            p.Alleggerimenti.AddCopy(p.Allegg);
        }
        p.ComputeSparGeometry();
        p.ComputeBuildingTabs();
        sheet = std::make_unique<CPanelWizard>(nullptr, p);
        frame = new wxFrame(nullptr, wxID_ANY, "pages", wxPoint(0, 0), wxSize(1600, 1000));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        for (const CWizardPageEntry& e : WizardPageOrder(PanelKind::Ribbed)) {
            CPanelWizardPage* page = MakeEditPage(*sheet, PanelKind::Ribbed, e.page);
            // A wizard step without an edit page yields null and gets no entry in the map.
            if (!page)
                continue;
            page->Create(frame, e.dialogId);
            page->BuildControls();
            page->Hide();
            frame->GetSizer()->Add(page, 1, wxEXPAND);
            pages[e.page] = page;
        }
        frame->Show();
        // Every page once, in order, so that each holds its controls and its stage.
        p.m_nPreviewMode = -1;
        for (WizardPage w : { WizardPage::LeadingEdge, WizardPage::TrailingEdge, WizardPage::Spars,
                 WizardPage::Holes, WizardPage::Tabs })
            Activate(w);
        ready = true;
    }
    ~Pages()
    {
        // Destroy only schedules the frame for deletion. Processing the pending events completes
        // it here, while the panel and wizard still exist.
        if (frame)
            frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
    // Shows one page and runs its activation. The page must be one the constructor created: for a
    // missing key, operator[] would insert a null pointer.
    CPanelWizardPage* Activate(WizardPage w)
    {
        for (auto& [k, page] : pages)
            page->Hide();
        CPanelWizardPage* page = pages[w];
        page->Show();
        frame->Layout();
        // Set after Layout, which would otherwise give the preview the size chosen by the sizers.
        page->FindWindow(1490)->SetSize(kPreview);
        // Initialisation runs on the first visit only, while OnSetActive runs on each visit.
        if (!page->m_bInitialised) {
            page->OnInitDialog();
            page->m_bInitialised = true;
        }
        page->OnSetActive();
        return page;
    }
};

// Held by pointer rather than as a static object so that main can destroy it before wxWidgets
// shuts down.
std::unique_ptr<Pages> g_pages;
wxFrame* g_peer = nullptr;

Pages& ThePages()
{
    if (!g_pages)
        g_pages = std::make_unique<Pages>();
    return *g_pages;
}

// Draws into a memory bitmap, so no screen repaint is awaited. It accepts any window with a
// CStaticAnteprima under id 1490, which lets the peer frame use it as well.
void PaintPreview(wxWindow* page)
{
    auto* preview = static_cast<CStaticAnteprima*>(page->FindWindow(1490));
    wxBitmap bitmap(kPreview.x, kPreview.y);
    wxMemoryDC dc(bitmap);
    preview->m_bFit = true;
    preview->DrawContents(dc);
}

struct Keystroke {
    WizardPage page;
    int edit;
    const char* name;
    const char* values[2];
};
// The benchmark argument indexes this table, so a new row also needs a wider DenseRange. Two
// values per row make each keystroke a real change.
const Keystroke kKeys[] = {
    { WizardPage::Spars, 1557, "spar root width", { "3.5", "3" } },
    { WizardPage::Holes, 1582, "hole root start", { "12", "10" } },
    { WizardPage::LeadingEdge, 1536, "leading-edge strip width", { "9", "10" } },
    { WizardPage::Tabs, 1598, "rear tab width", { "12", "10" } },
};

void BM_PageKeystroke(benchmark::State& state)
{
    Pages& p = ThePages();
    if (!p.ready) {
        state.SkipWithError("no archive or sections");
        return;
    }
    const Keystroke& k = kKeys[state.range(0)];
    p.panel.m_nPreviewMode = 1;
    CPanelWizardPage* page = p.Activate(k.page);
    auto* edit = static_cast<wxTextCtrl*>(page->FindWindow(k.edit));
    int n = 0;
    for (auto _ : state) {
        // SetValue raises the change event the page applies, as typing does.
        edit->SetValue(k.values[n++ & 1]);
        PaintPreview(page);
    }
    state.SetLabel(StrFormat("%s, %d spars, %d holes, %d points a section", k.name, p.panel.Spars.GetSize(),
        p.panel.Alleggerimenti.GetSize(), p.panel.SectionOutline[0].GetSize()));
}
BENCHMARK(BM_PageKeystroke)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_SparPageAfterBack(benchmark::State& state)
{
    Pages& p = ThePages();
    if (!p.ready) {
        state.SkipWithError("no archive or sections");
        return;
    }
    for (auto _ : state) {
        // Called directly on the tab page, although that page is hidden from the second pass on.
        p.pages[WizardPage::Tabs]->OnWizardBack();
        PaintPreview(p.Activate(WizardPage::Spars));
    }
}
BENCHMARK(BM_SparPageAfterBack)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_PeerPreviewRepaint(benchmark::State& state)
{
    Pages& p = ThePages();
    if (!g_peer) {
        g_peer = new wxFrame(nullptr, wxID_ANY, "peer", wxDefaultPosition, wxSize(1600, 1000));
        new CStaticAnteprima(g_peer, 1490, wxDefaultPosition, kPreview);
        g_peer->Show();
    }
    // Points into the shared panel, so the peer paints the root rib as the earlier benchmarks left
    // it.
    static_cast<CStaticAnteprima*>(g_peer->FindWindow(1490))->m_pItem = &p.panel.RibDrawing[0];
    for (auto _ : state)
        PaintPreview(g_peer);
}
BENCHMARK(BM_PeerPreviewRepaint)->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace

// A hand-written main, because wxWidgets must be running before the first benchmark creates a
// window. Benchmark flags are taken out of argv first, so wxWidgets does not see them.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The windows must be gone before wxEntryCleanup, and the Pages destructor itself still needs
    // wxTheApp.
    g_pages.reset();
    if (g_peer)
        g_peer->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxEntryCleanup();
    return 0;
}
