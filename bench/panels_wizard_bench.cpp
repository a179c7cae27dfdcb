// links: velmora_panels_ui velmora_test_support
//
// The pages of the three panel wizards becoming active, as the user reaches them with Next: each
// page's stage drawn from the base copies the page before left and its first paint, in a wizard
// of 1600 x 1000 under the display (the only one open), on two sections of 1000 points each (interpolation off, so the previews carry all
// of them) in a real archive. The peer: the same preview control alone on a bare frame of the
// same size repainting the root rib, the paint the pages cannot avoid.
#include "panels/ui/panel_wizard.h"
#include "panels_bench_archive.h"
#include "platform/text_format.h"
#include "shared/ui/static_anteprima.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/dcmemory.h>

#include <algorithm>

#include <cmath>
#include <memory>

namespace {

using namespace velmora;

constexpr int kPoints = 1000;

// A NACA four-digit section of `thickness` percent, the given points over both surfaces.
CProfilo DenseSection(const std::string& name, double thickness)
{
    CProfilo p;
    p.m_name = name;
    const int half = kPoints / 2;
    for (int k = 0; k < half; ++k) {
        const double b = M_PI * k / (half - 1);
        const double x = 50.0 * (1.0 - std::cos(b));
        const double xi = x / 100.0;
        const double y = thickness / 0.2
            * (0.2969 * std::sqrt(xi) - 0.1260 * xi - 0.3516 * xi * xi + 0.2843 * xi * xi * xi
                - 0.1036 * xi * xi * xi * xi);
        p.m_upper.Add(x, y, 1);
        p.m_lower.Add(x, -y, 1);
    }
    return p;
}

bench::PanelArchive& TheArchive()
{
    static bench::PanelArchive archive { std::initializer_list<const char*> {} };
    static const bool filled = [] {
        for (auto [name, t] : { std::pair { "Denso 12", 12.0 }, { "Denso 10", 10.0 } }) {
            CProfilo s = DenseSection(name, t);
            if (!archive.open || !s.Save(-1, -1, &archive.db))
                return false;
            archive.names.push_back(name);
        }
        return true;
    }();
    archive.open = archive.open && filled;
    return archive;
}

struct Wizard {
    std::unique_ptr<CPannelloBase> panel;
    std::unique_ptr<CPanelWizard> wizard;
};

std::unique_ptr<Wizard> g_made[3];
wxFrame* g_peer = nullptr;

// What the paint handler of the page's preview draws, into a bitmap of the control's size: the
// toolkit paints only once the display asks, which a loop never waits for.
void PaintPreview(wxWindow* page)
{
    auto* preview = static_cast<CStaticAnteprima*>(page->FindWindow(1490));
    const wxSize size = preview->GetClientSize();
    wxBitmap bitmap(std::max(1, size.x), std::max(1, size.y));
    wxMemoryDC dc(bitmap);
    preview->DrawContents(dc);
}

Wizard& WizardOf(PanelKind kind)
{
    std::unique_ptr<Wizard>& w = g_made[static_cast<int>(kind)];
    if (w)
        return *w;
    // One wizard open at a time: every open one is served at each pass of the event loop, which
    // would be timed with the page.
    for (auto& other : g_made)
        other.reset();
    wxTheApp->ProcessPendingEvents();
    bench::PanelArchive& a = TheArchive();
    w = std::make_unique<Wizard>();
    if (kind == PanelKind::Ribbed)
        w->panel = std::make_unique<CPannello>();
    else if (kind == PanelKind::Foam)
        w->panel = std::make_unique<CPannello_Pol>();
    else
        w->panel = std::make_unique<CPannello_Pol_Cnc>();
    CPannelloBase& p = *w->panel;
    p.SetPanelsFolder(a.program.Path() / "Panels");
    p.m_strNome = "Banco";
    p.NomeProfilo0 = a.names[0];
    p.NomeProfilo1 = a.names[1];
    p.Interpola[0] = p.Interpola[1] = 0;
    w->wizard = std::make_unique<CPanelWizard>(nullptr, p);
    w->wizard->SetSize(1600, 1000);
    w->wizard->StartModeless();
    // Every page once, so that each has made its controls and lists before it is measured.
    for (int i = 1; i < w->wizard->PageCount(); ++i)
        w->wizard->GoNext();
    return *w;
}

// The three displayed drawings as a page left them.
struct Drawings {
    CSheetItem planform, rib[2];
    void Take(const CPannelloBase& p)
    {
        planform.CopyFrom(p.PlanformDrawing);
        rib[0].CopyFrom(p.RibDrawing[0]);
        rib[1].CopyFrom(p.RibDrawing[1]);
    }
    void Give(CPannelloBase& p) const
    {
        p.PlanformDrawing.CopyFrom(planform);
        p.RibDrawing[0].CopyFrom(rib[0]);
        p.RibDrawing[1].CopyFrom(rib[1]);
    }
};

// The wizard on page `index` as the user finds it after a step back: every stage up to it rebuilt.
void RebuiltUpTo(Wizard& w, int index)
{
    w.panel->m_nPreviewMode = -1;
    w.wizard->SetActivePage(index);
    wxTheApp->ProcessPendingEvents();
}

void BM_WizardPageActivation(benchmark::State& state)
{
    const auto kind = static_cast<PanelKind>(state.range(0));
    const int page = static_cast<int>(state.range(1));
    Wizard& w = WizardOf(kind);
    if (!TheArchive().open || page >= w.wizard->PageCount()) {
        state.SkipWithError("no archive or no such page");
        return;
    }
    // Each activation starts from the drawings the page before leaves, as Next finds them: a page
    // activated again on its own stage would take that stage into its base copies and draw it
    // once more at every round, measuring a drawing that grows without end.
    Drawings before;
    if (page > 0)
        RebuiltUpTo(w, page - 1);
    before.Take(*w.panel);
    for (auto _ : state) {
        state.PauseTiming();
        before.Give(*w.panel);
        state.ResumeTiming();
        w.panel->m_nPreviewMode = 1;
        w.wizard->SetActivePage(page);
        PaintPreview(w.wizard->ActivePage());
        wxTheApp->ProcessPendingEvents();
    }
    state.counters["contours"] = w.panel->PlanformDrawing.m_contours.GetSize() + w.panel->RibDrawing[0].m_contours.GetSize()
        + w.panel->RibDrawing[1].m_contours.GetSize();
    state.SetLabel(StrFormat("%s page %d (%d points a section)", kind == PanelKind::Ribbed ? "ribbed"
            : kind == PanelKind::Foam                                                       ? "foam"
                                                                                            : "cnc",
        page + 1, w.panel->SectionOutline[0].GetSize()));
}
BENCHMARK(BM_WizardPageActivation)
    // Every page a wizard has (the longest has 11), a kind's pages together; the pages past a
    // kind's count are skipped.
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int kind = 0; kind < 3; ++kind)
            for (int page = 0; page <= 10; ++page)
                b->Args({ kind, page });
    })
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

void BM_PeerPreviewRepaint(benchmark::State& state)
{
    Wizard& w = WizardOf(PanelKind::Ribbed);
    // The preview of the same size as the section page's, on the same root rib.
    const wxSize size = w.wizard->GetPage(1)->FindWindow(1490)->GetClientSize();
    if (!g_peer) {
        g_peer = new wxFrame(nullptr, wxID_ANY, "peer", wxDefaultPosition, wxSize(1600, 1000));
        new CStaticAnteprima(g_peer, 1490, wxDefaultPosition, size);
        g_peer->Show();
    }
    // The root rib as the section page shows it.
    RebuiltUpTo(w, 2);
    auto* preview = static_cast<CStaticAnteprima*>(g_peer->FindWindow(1490));
    preview->SetSize(size);
    preview->m_pItem = &w.panel->RibDrawing[0];
    for (auto _ : state) {
        preview->m_bFit = true;
        PaintPreview(g_peer);
    }
}
BENCHMARK(BM_PeerPreviewRepaint)->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& w : g_made)
        w.reset();
    if (g_peer)
        g_peer->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxEntryCleanup();
    return 0;
}
