// The mould of a foam panel on the test archive: NACA 2412 at a 300 mm root, Clark Y at a 200 mm
// tip (or any two sections of the archive), 800 mm long, sections loaded; STL files checked by
// admesh and assimp on the side.
#pragma once

#include "cnc/mould.h"
#include "panels/sheet_layout.h"
#include "shared/settings/ini_file.h"
#include "panels/foam_fixture.h"
#include "support/program_runner.h"
#include "viewer/stl_importer.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

namespace velmora::test {

class MouldTest : public FoamPanelTest {
protected:
    void SetUp() override
    {
        FoamPanelTest::SetUp();
        // Every test starts from the section's defaults.
        std::error_code e;
        std::filesystem::remove(CIniFile::DefaultFileName(), e);
    }
    // A mould over a straight foam panel; the caller changes the panel before, the mould after.
    std::unique_ptr<CDialStampoPannello> Mould(int root = kNaca2412, int tip = kClarkY)
    {
        CPannello_Pol p;
        Shape(p);
        p.NomeProfilo0 = m_names[static_cast<size_t>(root)];
        p.NomeProfilo1 = m_names[static_cast<size_t>(tip)];
        auto m = std::make_unique<CDialStampoPannello>(p);
        EXPECT_TRUE(m->LoadSections(&m_db));
        m->NumSezioni = 10;
        m->NumAround = 60;
        m->m_ns = 10;
        m->m_na = 60;
        return m;
    }
};

// A progress window that presses STOP at its first message pump, and records the totals.
class StoppingUi : public CSheetLayoutUi {
public:
    explicit StoppingUi(bool stop) : m_stopAtOnce(stop) { }
    class Progress : public IPanelProgress {
    public:
        Progress(StoppingUi& ui, int* stop) : m_ui(ui), m_stop(stop) { *m_stop = 0; }
        void SetProgress(long long done, long long total) override
        {
            m_ui.totals.push_back(total);
            m_ui.dones.push_back(done);
        }
        bool PumpMessages() override
        {
            if (m_ui.m_stopAtOnce)
                *m_stop = 1;
            return true;
        }
        StoppingUi& m_ui;
        int* m_stop;
    };
    std::unique_ptr<IPanelProgress> OpenProgress(int* stop) override { return std::make_unique<Progress>(*this, stop); }
    bool RunPositioning(const std::vector<CSheetPage*>&, double, double) override { return false; }
    bool m_stopAtOnce;
    std::vector<long long> totals, dones;
};

class Installed {
public:
    explicit Installed(CSheetLayoutUi* ui) : m_previous(SetSheetLayoutUi(ui)) { }
    ~Installed() { SetSheetLayoutUi(m_previous); }

private:
    CSheetLayoutUi* m_previous;
};

// The box of every vertex of the mesh.
struct Box {
    double lo[3] = { 1e300, 1e300, 1e300 }, hi[3] = { -1e300, -1e300, -1e300 };
};

inline Box BoxOf(const CStlImporter& mesh)
{
    Box b;
    for (const auto& s : mesh.Solids)
        for (const CVector3& v : s->Vertices) {
            const double c[3] = { v.x, v.y, v.z };
            for (int k = 0; k < 3; ++k) {
                b.lo[k] = std::min(b.lo[k], c[k]);
                b.hi[k] = std::max(b.hi[k], c[k]);
            }
        }
    return b;
}

// What admesh --exact says of a file.
struct AdmeshReport {
    bool ran = false;
    int parts = -1, degenerate = -1, edgesFixed = -1, facetsRemoved = -1, facetsAdded = -1, facetsReversed = -1,
        backwardsEdges = -1, normalsFixed = -1, facets = -1, disconnected = -1;
    double volume = 0.0;
    std::string text;
};

inline int AdmeshNumber(const std::string& text, const std::string& label)
{
    std::smatch m;
    const std::regex r(label + R"(\s*:\s*(-?[0-9]+))");
    return std::regex_search(text, m, r) ? std::stoi(m[1]) : -1;
}

inline AdmeshReport RunAdmesh(const std::filesystem::path& stl)
{
    ProgramRun run;
    run.program = "/usr/bin/admesh";
    // Exact matching only (no nearby or hole fixes), then the facet orientation and the stored
    // normals checked (and counted as fixed where wrong), which also counts the parts.
    run.args = { "--exact", "--normal-directions", "--normal-values", stl.string() };
    const ProgramResult r = RunProgram(run);
    AdmeshReport a;
    a.ran = r.started && r.exitCode == 0;
    a.text = r.out + r.err;
    a.parts = AdmeshNumber(a.text, "Number of parts");
    a.degenerate = AdmeshNumber(a.text, "Degenerate facets");
    a.edgesFixed = AdmeshNumber(a.text, "Edges fixed");
    a.facetsRemoved = AdmeshNumber(a.text, "Facets removed");
    a.facetsAdded = AdmeshNumber(a.text, "Facets added");
    a.facetsReversed = AdmeshNumber(a.text, "Facets reversed");
    a.backwardsEdges = AdmeshNumber(a.text, "Backwards edges");
    a.normalsFixed = AdmeshNumber(a.text, "Normals fixed");
    a.facets = AdmeshNumber(a.text, "Number of facets");
    // Facets with an edge that no other facet shares: a hole in the surface.
    a.disconnected = AdmeshNumber(a.text, "Total disconnected facets");
    std::smatch m;
    if (std::regex_search(a.text, m, std::regex(R"(Volume\s*:\s*([-0-9.eE+]+))")))
        a.volume = std::stod(m[1]);
    return a;
}

// What assimp info says of a file: its triangle count and its box.
struct AssimpReport {
    bool ran = false;
    long faces = -1;
    double min[3] = { 0, 0, 0 }, max[3] = { 0, 0, 0 };
    std::string text;
};

inline AssimpReport RunAssimpInfo(const std::filesystem::path& file)
{
    ProgramRun run;
    run.program = "/usr/bin/assimp";
    run.args = { "info", file.string() };
    const ProgramResult r = RunProgram(run);
    AssimpReport a;
    a.ran = r.started && r.exitCode == 0;
    a.text = r.out + r.err;
    std::smatch m;
    if (std::regex_search(a.text, m, std::regex(R"(Faces:\s*([0-9]+))")))
        a.faces = std::stol(m[1]);
    const std::string num = R"(\s*([-0-9.eE+]+))";
    if (std::regex_search(a.text, m, std::regex(R"(Minimum point\s*\()" + num + num + num)))
        for (int k = 0; k < 3; ++k)
            a.min[k] = std::stod(m[k + 1]);
    if (std::regex_search(a.text, m, std::regex(R"(Maximum point\s*\()" + num + num + num)))
        for (int k = 0; k < 3; ++k)
            a.max[k] = std::stod(m[k + 1]);
    return a;
}

}  // namespace velmora::test
