#include "panels/pannello.h"

#include "panels/pan_fields.h"
#include "platform/program_folder.h"
#include "platform/reporter.h"
#include "platform/text_format.h"
#include "shared/settings/ini_file.h"
#include "shared/settings/ini_text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <system_error>

namespace fs = std::filesystem;

namespace velmora {

namespace {

constexpr int kMsgInvalidPanelData = 62798;
constexpr int kMsgBadFileName = 64802;
constexpr int kMsgReservedName = 64803;
constexpr int kMsgLineBreak = 64804;
constexpr int kMsgWriteFailed = 64805;
constexpr int kMsgOldNotRemoved = 64806;
constexpr int kMsgCountBeyondLimit = 64807;
constexpr int kMsgReadFailed = 64808;

std::string CleanedFileName(const std::string& name)
{
    std::string cleaned = TrimBlanks(name);
    MakeValidFileName(cleaned);
    return cleaned;
}

// Names that cannot be a panel's file: reported, false.
bool CheckFileName(const std::string& name)
{
    const std::string cleaned = CleanedFileName(name);
    if (cleaned.empty()) {
        ReportError(kMsgBadFileName, name.c_str());
        return false;
    }
    if (EqualsNoCase(cleaned, CPannelloBase::kReservedName)) {
        ReportError(kMsgReservedName, name.c_str());
        return false;
    }
    return true;
}

std::string PartKey(int part, const char* field)
{
    return StrFormat("Centina#%i_%s", part, field);
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::optional<PanelKind> ReadPanelKind(const fs::path& file)
{
    CIniText text;
    if (text.Load(file) != CIniText::ReadResult::Read)
        return std::nullopt;
    switch (text.GetInt("Header", "TipoPannello", -1)) {
    case 1:
        return PanelKind::Ribbed;
    case 2:
        return text.GetInt("TipoDima", "DimaTipo", 0) == 2 ? PanelKind::Cnc : PanelKind::Foam;
    default:
        return std::nullopt;
    }
}

// ---- construction ---------------------------------------------------------------------------

CPannelloBase::CPannelloBase(PanelKind kind)
    : m_kind(kind)
    , m_panelsFolder(DefaultPanelsFolder())
{
}

CPannelloBase::~CPannelloBase() = default;

void CPannelloBase::Construct(const std::string& name, int sampleCount)
{
    SetDefaults();
    if (!name.empty()) {
        m_strNome = name;
        LoadPan();
    }
    m_nSampleCount = sampleCount;
}

CPannello::CPannello(const std::string& name)
    : CPannelloBase(PanelKind::Ribbed)
{
    Construct(name, 1000);
}

CPannello_Pol::CPannello_Pol(const std::string& name)
    : CPannelloSchiuma(PanelKind::Foam)
{
    Construct(name, 1000);
}

CPannello_Pol_Cnc::CPannello_Pol_Cnc(const std::string& name)
    : CPannelloSchiuma(PanelKind::Cnc)
{
    Construct(name, 250);
}

fs::path CPannelloBase::DefaultPanelsFolder()
{
    const std::string fallback = (ProgramFolder() / "Panels").string() + "/";
    return fs::path(CIniFile().GetString("Panels", "PathPannelli", fallback));
}

void CPannelloBase::SetDefaults()
{
    CPanFields table;
    DescribeFile(table);
    table.ApplyFresh();
    Spars.RemoveAll();
    Alleggerimenti.RemoveAll();
    Alleggerimenti.Automatico = Alleggerimenti.TipoEntrataFiloCaldo = Alleggerimenti.ZonaEntrataFiloCaldo = 0;
    m_nNewPanel = 1;
    m_nPreviewMode = 0;
    NomeProfilo0.clear();
    NomeProfilo1.clear();
    NomeProfilo2.clear();
    Descrizione.clear();
    Interpola[2] = Interpola[0];
    for (CSavedLayout& layout : Layouts)
        layout = CSavedLayout {};
}

void CPannello::SetDefaults()
{
    CPannelloBase::SetDefaults();
    RibStations.RemoveAll();
}

void CPannello_Pol::SetDefaults()
{
    CPannelloBase::SetDefaults();
}

void CPannello_Pol_Cnc::SetDefaults()
{
    CPannelloBase::SetDefaults();
    const CDialOpzioniFiloCaldo wire;
    m_Kerf0 = wire.Kerf0;
    m_Kerf1 = wire.Kerf1;
    const CDialImpostazioniCnc4Assi machine;
    DistanzaCarrelli = machine.Lunghezza;
    MaxXCarrello = machine.MaxX;
    MaxYCarrello = machine.MaxY;
    AlignAngle = 0.0;
    PlacementShift = 0.0;
}

double CPannello_Pol_Cnc::GetKerf(int end) const
{
    if (ModoKerf == 0) {
        const CDialOpzioniFiloCaldo wire;
        return end == 0 ? wire.Kerf0 : wire.Kerf1;
    }
    return end == 0 ? m_Kerf0 : m_Kerf1;
}

void CPannello_Pol_Cnc::UpdateAlignAngle()
{
    AlignAngle = AllineaBU ? std::atan2(CoreChordExtent[0] - CoreChordExtent[1] - Freccia, Lunghezza) : 0.0;
}

void CPannello_Pol_Cnc::CopyFrom(const CPannello_Pol_Cnc& source)
{
    if (this == &source)
        return;
    // The stored values travel through the file's own tables, in memory: whatever the file
    // holds is copied, and nothing else. Writing a table only reads the members it names.
    CPannello_Pol_Cnc& from = const_cast<CPannello_Pol_Cnc&>(source);
    CIniText text;
    CPanFields out;
    from.DescribeFile(out);
    out.Write(text, false);
    for (int i = 0; i < 3; ++i)
        if (source.Layouts[i].Impostata)
            source.WriteLayout(i, text);
    CPanFields in;
    DescribeFile(in);
    in.Read(text);
    ReadLayouts(text);
    // The lists directly: a name the file could not hold is copied all the same.
    Spars.RemoveAll();
    for (int i = 0; i < source.Spars.GetSize(); ++i)
        Spars.Add(source.Spars[i]);
    Alleggerimenti.CopyFrom(source.Alleggerimenti);
    AfterLoad();
    m_strNome = m_strLoadedAs = kReservedName;
    m_nNewPanel = 0;
}

// ---- the tables of the file -------------------------------------------------------------------

void CPannelloBase::DescribeGen(CPanFields& t, bool withPlanformType)
{
    t.Section("Gen");
    if (m_kind == PanelKind::Cnc) {
        // Several lines, stored as one with "<BR>" between them.
        t.Step(
            [this](CIniText& f) {
                std::string oneLine = Descrizione;
                ReplaceAll(oneLine, "\r\n", "<BR>");
                ReplaceAll(oneLine, "\n", "<BR>");
                ReplaceAll(oneLine, "\r", "<BR>");
                return f.WriteString("Gen", "Descrizione", oneLine);
            },
            [this](const CIniText& f) {
                Descrizione = f.GetString("Gen", "Descrizione", "");
                ReplaceAll(Descrizione, "<BR>", "\r\n");
            });
    } else {
        t.Text("Descrizione", Descrizione);
    }
    t.Int("TipoPianta", TipoPianta, 0);
    t.Real("Lunghezza", Lunghezza, 1000.0);
    t.Real("Corda0", Corda0, 350.0);
    t.Real("Corda1", Corda1, 250.0, 200.0);
    t.Real("Incidenza0", Incidenza0, 0.0);
    t.Real("Incidenza1", Incidenza1, 0.0);
    t.Real("Freccia", Freccia, 25.0);
    if (withPlanformType) {
        const double terminale = m_kind == PanelKind::Ribbed ? 50.0 : 0.0;
        t.Real("Terminale", Terminale, terminale);
        t.Real("LunghezzaST", LunghezzaST, 0.0);
        t.Real("alfaTE", alfaTE, 0.0);
    }
}

void CPannelloBase::DescribeProf(CPanFields& t, bool withInterpolation, bool withChordLine)
{
    t.Section("Prof");
    t.Text("NomeProfilo0", NomeProfilo0);
    t.Text("NomeProfilo1", NomeProfilo1);
    if (withInterpolation) {
        t.Int("Interpola0", Interpola[0], 1);
        t.Int("Interpola1", Interpola[1], 1);
    }
    if (withChordLine)
        t.Int("LineaCorda", LineaCorda, 0);
}

void CPannelloBase::DescribeLists(CPanFields& t)
{
    t.Step([this](CIniText& f) { return Spars.Save(f); }, [this](const CIniText& f) { Spars.Load(f); });
    t.Step([this](CIniText& f) { return Alleggerimenti.Save(f); },
        [this](const CIniText& f) { Alleggerimenti.Load(f); });
}

void CPannelloBase::DescribeLast(CPanFields& t, const char* first)
{
    static const struct {
        const char* tipo;
        const char* nome;
        const char* dx;
        const char* dy;
    } kCentine = { "TipoFormatoCentine", "NomeFormatoCentine", "DxFormatoCentine", "DyFormatoCentine" },
      kDime = { "TipoFormatoDime", "NomeFormatoDime", "DxFormatoDime", "DyFormatoDime" },
      kPianta = { "TipoFormatoPianta", "NomeFormatoPianta", "DxFormatoPianta", "DyFormatoPianta" },
      kNaso = { "TipoFormatoNaso", "NomeFormatoNaso", "DxFormatoNaso", "DyFormatoNaso" };
    const auto* second = std::string_view(first) == "Centine" ? &kCentine : &kDime;
    const decltype(second) keys[3] = { &kPianta, second, &kNaso };
    const int tipo[3] = { 1, 1, 0 };
    t.Section("Last");
    for (int i = 0; i < 3; ++i) {
        t.Int(keys[i]->tipo, Formati[i].Tipo, tipo[i]);
        t.Text(keys[i]->nome, Formati[i].Nome);
        t.Real(keys[i]->dx, Formati[i].Dx, -1.0);
        t.Real(keys[i]->dy, Formati[i].Dy, -1.0);
    }
}

void CPannello::DescribeFile(CPanFields& t)
{
    t.Section("Header");
    t.Fixed("TipoPannello", 1);
    DescribeGen(t, true);

    t.Section("Spaz");
    t.Int("NumCentine", NumCentine, 10);
    t.Int("TipoSpaziatura", TipoSpaziatura, 0);
    t.Step(
        [this](CIniText& f) {
            for (int i = 0; i < RibStations.GetSize(); ++i)
                if (!f.WriteDouble("Spaz", StrFormat("PosCentinaN%i", i), RibStations[i]->x))
                    return false;
            return true;
        },
        [this](const CIniText& f) {
            RibStations.RemoveAll();
            for (int i = 0; i < NumCentine; ++i)
                RibStations.Add(f.GetDouble("Spaz", StrFormat("PosCentinaN%i", i), 0.0), 0.0, 1);
        });

    DescribeProf(t, true, true);

    t.Section("Cop");
    t.Int("ApplicaCoperturaSup", ApplicaCoperturaSup, 0);
    t.Int("ApplicaCoperturaInf", ApplicaCoperturaInf, 0);
    t.Int("ApplicaCoperturaATuttaCordaSup", ApplicaCoperturaATuttaCordaSup, 1);
    t.Int("ApplicaCoperturaATuttaCordaInf", ApplicaCoperturaATuttaCordaInf, 1);
    t.Int("CoperturaEllitticaSup", CoperturaEllitticaSup, 0);
    t.Int("CoperturaEllitticaInf", CoperturaEllitticaInf, 0);
    t.Real("SpessoreCoperturaSup", SpessoreCoperturaSup, 2.0);
    t.Real("SpessoreCoperturaInf", SpessoreCoperturaInf, 2.0);
    t.Real("LarghezzaCoperturaSup0", LarghezzaCoperturaSup[0], 100.0);
    t.Real("LarghezzaCoperturaSup1", LarghezzaCoperturaSup[1], 80.0);
    t.Real("LarghezzaCoperturaInf0", LarghezzaCoperturaInf[0], 100.0);
    t.Real("LarghezzaCoperturaInf1", LarghezzaCoperturaInf[1], 80.0);

    t.Section("BE");
    t.Int("BETipo", BETipo, 0);
    t.Int("BEPosizionamentoManuale", BEPosizionamentoManuale, 0);
    t.Int("BERastremato", BERastremato, 0);
    t.Real("BEWidth0", BEWidth[0], 10.0);
    t.Real("BEHeight0", BEHeight[0], 5.0, 10.0);
    t.Real("BEXPos0", BEXPos[0], 0.0, 5.0);
    t.Real("BEYPos0", BEYPos[0], 0.0);
    t.Real("BEAngolo0", BEAngolo[0], 0.0);
    t.Real("BEWidth1", BEWidth[1], 10.0);
    t.Real("BEHeight1", BEHeight[1], 5.0, 10.0);
    t.Real("BEXPos1", BEXPos[1], 0.0, 5.0);
    t.Real("BEYPos1", BEYPos[1], 0.0);
    t.Real("BEAngolo1", BEAngolo[1], 0.0);

    t.Section("BU");
    t.Int("BUTipo", BUTipo, 0);
    t.Real("BUTLarghezza0", BUTLarghezza[0], 20.0, 40.0);
    t.Real("BUTLarghezza1", BUTLarghezza[1], 20.0, 40.0);
    t.Real("BUTAngolo", BUTAngolo, 0.0);
    t.Int("BUApplicaCoperturaSup", BUApplicaCoperturaSup, 1);
    t.Int("BUApplicaCoperturaInf", BUApplicaCoperturaInf, 1);
    t.Int("BUCoperturaEllitticaSup", BUCoperturaEllitticaSup, 0);
    t.Int("BUCoperturaEllitticaInf", BUCoperturaEllitticaInf, 0);
    t.Real("BUSpessoreCoperturaSup", BUSpessoreCoperturaSup, 2.0);
    t.Real("BUSpessoreCoperturaInf", BUSpessoreCoperturaInf, 2.0);
    t.Real("BULarghezzaCoperturaSup0", BULarghezzaCoperturaSup[0], 20.0, 40.0);
    t.Real("BULarghezzaCoperturaSup1", BULarghezzaCoperturaSup[1], 20.0, 40.0);
    t.Real("BULarghezzaCoperturaInf0", BULarghezzaCoperturaInf[0], 20.0, 40.0);
    t.Real("BULarghezzaCoperturaInf1", BULarghezzaCoperturaInf[1], 20.0, 40.0);

    DescribeLists(t);

    t.Section("Tab");
    t.Int("TabTipo", TabTipo, 0);
    t.Real("TabElevazione", TabElevazione, 5.0);
    t.Real("TabWidthAnt", TabWidthAnt, 10.0);
    t.Real("TabPosAnt", TabPosAnt, 5.0);
    t.Real("TabWidthPost", TabWidthPost, 10.0);
    t.Real("TabPosPost", TabPosPost, 10.0);
    t.Int("TabApplicaDiedro", TabApplicaDiedro, 0);
    t.Real("TabDiedro", TabDiedro, 0.0);

    DescribeLast(t, "Centine");
}

void CPannelloSchiuma::DescribeCop(CPanFields& t)
{
    t.Section("Cop");
    t.Int("ApplicaCoperturaSup", ApplicaCoperturaSup, 0);
    t.Int("ApplicaCoperturaInf", ApplicaCoperturaInf, 0);
    t.Int("ApplicaCoperturaATuttaCordaSup", ApplicaCoperturaATuttaCordaSup, 1);
    t.Int("ApplicaCoperturaATuttaCordaInf", ApplicaCoperturaATuttaCordaInf, 1);
    t.Real("SpessoreCoperturaSup", SpessoreCoperturaSup, 2.0);
    t.Real("SpessoreCoperturaInf", SpessoreCoperturaInf, 2.0);
    t.Real("LarghezzaCoperturaSup", LarghezzaCoperturaSup, 100.0);
    t.Real("LarghezzaCoperturaInf", LarghezzaCoperturaInf, 100.0);
}

void CPannelloSchiuma::DescribeDima(CPanFields& t)
{
    const bool cnc = m_kind == PanelKind::Cnc;
    t.Section("TipoDima");
    t.Int("DimaTipo", DimaTipo, cnc ? 2 : 0);
    t.Section("Dima");
    t.Real("DimaT", DimaT, 50.0);
    t.Real("DimaH0", DimaH[0], 25.0);
    t.Real("DimaH1", DimaH[1], 25.0);
    t.Real("DimaD0", DimaD[0], cnc ? -10.0 : 0.0);
    t.Real("DimaD1", DimaD[1], cnc ? -10.0 : 0.0);
    t.Int("NumDimeNaso", NumDimeNaso, 10);
}

void CPannelloSchiuma::DescribeDima4(CPanFields& t)
{
    t.Section("Dima4");
    t.Int("TagliaLE", TagliaLE, 0);
    t.Real("WidthLE0", WidthLE[0], 10.0);
    t.Real("WidthLE1", WidthLE[1], 10.0);
    t.Int("TagliaTE", TagliaTE, 0);
    t.Real("WidthTE0", WidthTE[0], 10.0);
    t.Real("WidthTE1", WidthTE[1], 10.0);
    t.Real("m_InOutLen", m_InOutLen, 10.0);
}

void CPannello_Pol::DescribeFile(CPanFields& t)
{
    t.Section("Header");
    t.Fixed("TipoPannello", 2);
    DescribeGen(t, true);
    DescribeProf(t, true, false);
    DescribeCop(t);
    DescribeLists(t);
    DescribeDima(t);

    t.Section("Dima2");
    t.Int("RampaLETipo", RampaLETipo, 0);
    t.Real("RampaLEdx0Up", RampaLEdxUp[0], 5.0);
    t.Real("RampaLEdx1Up", RampaLEdxUp[1], 5.0);
    t.Real("RampaLEdx0Down", RampaLEdxDown[0], 5.0);
    t.Real("RampaLEdx1Down", RampaLEdxDown[1], 5.0);
    t.Real("RampaLElen0", RampaLElen[0], 20.0);
    t.Real("RampaLElen1", RampaLElen[1], 20.0);
    t.Int("RampaTETipo", RampaTETipo, 0);
    t.Real("RampaTElen0", RampaTElen[0], 20.0);
    t.Real("RampaTElen1", RampaTElen[1], 20.0);

    t.Section("Correzioni");
    t.Int("CorrApplicaLESup", CorrApplicaLESup, 0);
    t.Int("CorrApplicaTESup", CorrApplicaTESup, 0);
    t.Int("CorrApplicaLEInf", CorrApplicaLEInf, 0);
    t.Int("CorrApplicaTEInf", CorrApplicaTEInf, 0);
    t.Real("CorrLESup0", CorrLESup[0], 0.0);
    t.Real("CorrLESup1", CorrLESup[1], 0.0);
    t.Real("CorrTESup0", CorrTESup[0], 0.0);
    t.Real("CorrTESup1", CorrTESup[1], 0.0);
    t.Real("CorrLEInf0", CorrLEInf[0], 0.0);
    t.Real("CorrLEInf1", CorrLEInf[1], 0.0);
    t.Real("CorrTEInf0", CorrTEInf[0], 0.0);
    t.Real("CorrTEInf1", CorrTEInf[1], 0.0);

    t.Section("Dima3");
    t.Int("ApplicaMarcatori", ApplicaMarcatori, 1);
    t.Int("NumMarcatori", NumMarcatori, 10);
    t.Int("ApplicaNome", ApplicaNome, 1);
    t.Int("ApplicaForiFiss0", ApplicaForiFiss[0], 1);
    t.Int("ApplicaForiFiss1", ApplicaForiFiss[1], 1);
    t.Real("DiamForiFiss0", DiamForiFiss[0], 4.0);
    t.Real("DiamForiFiss1", DiamForiFiss[1], 4.0);
    t.Real("XForiFiss0", XForiFiss[0], 10.0);
    t.Real("XForiFiss1", XForiFiss[1], 10.0);
    t.Real("YForiFiss0", YForiFiss[0], 10.0);
    t.Real("YForiFiss1", YForiFiss[1], 10.0);

    DescribeDima4(t);

    t.Section("DimaOpzioni");
    t.Int("ApplicaEntraAllegg", ApplicaEntraAllegg, 1);
    t.Int("ApplicaEntraSpars", ApplicaEntraSpars, 1);
    t.Int("ApplicaEntraSparsDoppio", ApplicaEntraSparsDoppio, 1);
    t.Real("LenRampaEntraSup", LenRampaEntraSup, 10.0);
    t.Real("LenRampaEntraInf", LenRampaEntraInf, 10.0);
    t.Int("RaggruppaAlleggSpars", RaggruppaAlleggSpars, 0);
    t.Int("RaggruppaSpars", RaggruppaSpars, 0);

    DescribeLast(t, "Dime");
}

void CPannello_Pol_Cnc::DescribeFile(CPanFields& t)
{
    t.Section("Header");
    t.Fixed("TipoPannello", 2);
    DescribeGen(t, false);
    DescribeProf(t, false, false);
    DescribeCop(t);
    // A new panel's kerfs and machine values come from the settings (SetDefaults); a file
    // without them takes the settings of the moment (AfterLoad).
    t.Int("ModoKerf", ModoKerf, 0);
    t.Real("m_Kerf0", m_Kerf0, -2.0);
    t.Real("m_Kerf1", m_Kerf1, -2.0);
    DescribeLists(t);
    DescribeDima(t);
    t.Real("DistanzaCarrelli", DistanzaCarrelli, -1.0);
    t.Real("MaxXCarrello", MaxXCarrello, -1.0);
    t.Real("MaxYCarrello", MaxYCarrello, -1.0);
    t.Int("AllineaBU", AllineaBU, 0);
    DescribeDima4(t);
    t.Real("OffsetOverBlock", OffsetOverBlock, 10.0);
    DescribeLast(t, "Dime");
}

void CPannello_Pol_Cnc::AfterLoad()
{
    if (m_Kerf0 < -1.0) {
        const CDialOpzioniFiloCaldo wire;
        m_Kerf0 = wire.Kerf0;
        m_Kerf1 = wire.Kerf1;
    }
    if (DistanzaCarrelli < 0.0)
        DistanzaCarrelli = DimaD[1] + DimaD[0] + Lunghezza;
    if (MaxXCarrello < 0.0 || MaxYCarrello < 0.0) {
        const CDialImpostazioniCnc4Assi machine;
        MaxXCarrello = machine.MaxX;
        MaxYCarrello = machine.MaxY;
    }
}

// ---- limits and checks --------------------------------------------------------------------------

void CPannelloBase::DescribeCounts(std::vector<CountLimit>& counts) const
{
    counts.push_back({ "Spars", "Numero", INT_MIN, kMaxSpars });
    counts.push_back({ "Alleggs", "Numero", INT_MIN, kMaxHoles });
}

void CPannello::DescribeCounts(std::vector<CountLimit>& counts) const
{
    CPannelloBase::DescribeCounts(counts);
    counts.push_back({ "Spaz", "NumCentine", 0, kMaxRibs });
}

void CPannelloSchiuma::DescribeCounts(std::vector<CountLimit>& counts) const
{
    CPannelloBase::DescribeCounts(counts);
    counts.push_back({ "Dima", "NumDimeNaso", 0, kMaxNoseTemplates });
}

void CPannello_Pol::DescribeCounts(std::vector<CountLimit>& counts) const
{
    CPannelloSchiuma::DescribeCounts(counts);
    counts.push_back({ "Dima3", "NumMarcatori", 0, kMaxMarkers });
}

bool CPannelloBase::CheckBeforeSave() const
{
    return true;
}

bool CPannello::CheckBeforeSave() const
{
    // A file without stations would reload every rib at station 0.
    if (RibStations.GetSize() != NumCentine) {
        ReportError(kMsgInvalidPanelData);
        return false;
    }
    return true;
}

void CPannelloBase::OneLineTexts(std::vector<const std::string*>& texts) const
{
    texts.push_back(&Descrizione);
    texts.push_back(&NomeProfilo0);
    texts.push_back(&NomeProfilo1);
    for (const CPrintFormat& f : Formati)
        texts.push_back(&f.Nome);
    for (int i = 0; i < Spars.GetSize(); ++i)
        texts.push_back(&Spars[i].m_strNome);
    for (int i = 0; i < Alleggerimenti.GetSize(); ++i)
        texts.push_back(&Alleggerimenti[i].Nome);
}

void CPannello_Pol_Cnc::OneLineTexts(std::vector<const std::string*>& texts) const
{
    CPannelloBase::OneLineTexts(texts);
    std::erase(texts, &Descrizione); // stored with "<BR>" for its line breaks
}

// ---- file ---------------------------------------------------------------------------------------

fs::path CPannelloBase::GetPanFilePath(const std::string& name) const
{
    const std::string cleaned = CleanedFileName(name.empty() ? m_strNome : name);
    if (cleaned.empty())
        return {};
    return m_panelsFolder / (cleaned + ".pan");
}

bool CPannelloBase::LoadPan()
{
    if (!CheckFileName(m_strNome))
        return false;
    const fs::path path = GetPanFilePath();
    CIniText file;
    if (file.Load(path) == CIniText::ReadResult::Failed) {
        ReportError(kMsgReadFailed, path.c_str());
        return false;
    }
    // A damaged count must not make the load loop or allocate for long.
    std::vector<CountLimit> counts;
    DescribeCounts(counts);
    for (int i = 0; i < 3; ++i)
        counts.push_back({ KeysOfLayout(i).section, "NumPagine", 0, kMaxPages });
    for (const CountLimit& c : counts) {
        const int value = file.GetInt(c.section, c.key, 0);
        if (value < c.minimum || value > c.limit) {
            ReportError(kMsgCountBeyondLimit, path.c_str(), c.key, value, c.limit);
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const LayoutKeys keys = KeysOfLayout(i);
        if (file.GetInt("Last", keys.flag, 0) != 0
            && file.HasKey(keys.section, PartKey(kMaxLayoutParts, "iPagina"))) {
            ReportError(
                kMsgCountBeyondLimit, path.c_str(), keys.section, kMaxLayoutParts + 1, kMaxLayoutParts);
            return false;
        }
    }

    m_nNewPanel = 0;
    m_strLoadedAs = m_strNome;
    CPanFields table;
    DescribeFile(table);
    table.Read(file);
    ReadLayouts(file);
    AfterLoad();
    return true;
}

void CPannelloBase::ReadLayouts(const CIniText& file)
{
    for (int i = 0; i < 3; ++i) {
        const LayoutKeys keys = KeysOfLayout(i);
        CSavedLayout& layout = Layouts[i];
        layout = CSavedLayout {};
        layout.Impostata = file.GetInt("Last", keys.flag, 0);
        layout.DxFormato = file.GetDouble("Last", keys.dx, -1.0);
        layout.DyFormato = file.GetDouble("Last", keys.dy, -1.0);
        layout.Corda0 = file.GetDouble("Last", keys.chord0, -1.0);
        layout.Corda1 = file.GetDouble("Last", keys.chord1, -1.0);
        layout.NumParti = file.GetInt("Last", keys.count, -1);
        if (!layout.Impostata)
            continue;
        layout.loaded = true;
        for (int part = 0; file.HasKey(keys.section, PartKey(part, "iPagina")); ++part) {
            CSavedLayout::Part p;
            p.page = file.GetInt(keys.section, PartKey(part, "iPagina"), -1);
            if (p.page >= 0) {
                p.x = file.GetDouble(keys.section, PartKey(part, "xOffset"), 0.0);
                p.y = file.GetDouble(keys.section, PartKey(part, "yOffset"), 0.0);
                p.flipX = file.GetInt(keys.section, PartKey(part, "FLIP_X"), 0);
                p.flipY = file.GetInt(keys.section, PartKey(part, "FLIP_Y"), 0);
            }
            layout.loadedParts.push_back(p);
        }
    }
}

bool CPannelloBase::SavePan()
{
    if (!CheckFileName(m_strNome))
        return false;
    std::vector<const std::string*> texts;
    OneLineTexts(texts);
    for (const std::string* text : texts) {
        if (text->find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
            ReportError(kMsgLineBreak, text->c_str());
            return false;
        }
    }
    if (!CheckBeforeSave())
        return false;

    const fs::path target = GetPanFilePath();
    CIniText file;
    CPanFields table;
    DescribeFile(table);
    bool ok = table.Write(file);
    for (int i = 0; ok && i < 3; ++i)
        if (Layouts[i].Impostata)
            ok = WriteLayout(i, file);
    CAtomicFileWriter::FailureHook hook;
    if (m_saveHook) {
        hook = [this](CAtomicFileWriter::Step step) {
            switch (step) {
            case CAtomicFileWriter::Step::CreateTemporary:
                return m_saveHook(SaveStep::CreateTemporary);
            case CAtomicFileWriter::Step::Write:
                return m_saveHook(SaveStep::Write);
            case CAtomicFileWriter::Step::Flush:
                return m_saveHook(SaveStep::Flush);
            case CAtomicFileWriter::Step::Rename:
                return m_saveHook(SaveStep::Rename);
            }
            return false;
        };
    }
    if (!ok || !file.Save(target, hook)) {
        ReportError(kMsgWriteFailed, target.c_str());
        return false;
    }
    // Only now that the new file is in place may the file of the old name go.
    if (!m_nNewPanel) {
        const fs::path old = GetPanFilePath(m_strLoadedAs);
        if (!old.empty() && old != target) {
            std::error_code ec;
            const bool refused = m_saveHook && m_saveHook(SaveStep::RemoveOld);
            if (refused || (!fs::remove(old, ec) && ec))
                ReportWarning(kMsgOldNotRemoved, old.c_str());
        }
    }
    return true;
}

CPannelloBase::LayoutKeys CPannello::KeysOfLayout(int index) const
{
    switch (index) {
    case 0:
        return { "IMPOSTATA_POSIZIONI_CENTINE", "DxFormatoCentineImpostato", "DyFormatoCentineImpostato",
            "CordaCentineImpostato0", "CordaCentineImpostato1", "NumCentineCentineImpostato",
            "PosizioneCentine" };
    case 1:
        return { "IMPOSTATA_POSIZIONI_NASO", "DxFormatoNasoImpostato", "DyFormatoNasoImpostato",
            "CordaNasoImpostato0", "CordaNasoImpostato1", "NumCentineNasoImpostato", "PosizioneNaso" };
    default:
        return { "IMPOSTATA_POSIZIONI_CONTORNO", "DxFormatoContornoImpostato", "DyFormatoContornoImpostato",
            "CordaContornoImpostato0", "CordaContornoImpostato1", "NumcentineContornoImpostato",
            "PosizioneContorno" };
    }
}

CPannelloBase::LayoutKeys CPannelloSchiuma::KeysOfLayout(int index) const
{
    switch (index) {
    case 0:
        return { "IMPOSTATA_POSIZIONI_DIME", "DxFormatoDimeImpostato", "DyFormatoDimeImpostato",
            "CordaDimeImpostato0", "CordaDimeImpostato1", "NumDimeDimeImpostato", "PosizioneDime" };
    case 1:
        return { "IMPOSTATA_POSIZIONI_NASO", "DxFormatoNasoImpostato", "DyFormatoNasoImpostato",
            "CordaNasoImpostato0", "CordaNasoImpostato1", "NumCentineNasoImpostato", "PosizioneNaso" };
    default:
        return { "IMPOSTATA_POSIZIONI_CONTORNO", "DxFormatoContornoImpostato", "DyFormatoContornoImpostato",
            "CordaContornoImpostato0", "CordaContornoImpostato1", "NumDimeContornoImpostato",
            "PosizioneContorno" };
    }
}

bool CPannelloBase::SaveLayout(int index, CIniText* file)
{
    if (file)
        return WriteLayout(index, *file);
    if (!CheckFileName(m_strNome))
        return false;
    const fs::path path = GetPanFilePath();
    CIniText own;
    // A layout alone would make a file of no panel kind: the panel's file must be there.
    if (own.Load(path) != CIniText::ReadResult::Read || !WriteLayout(index, own) || !own.Save(path)) {
        ReportError(kMsgWriteFailed, path.c_str());
        return false;
    }
    return true;
}

bool CPannelloBase::WriteLayout(int index, CIniText& file) const
{
    const LayoutKeys keys = KeysOfLayout(index);
    const CSavedLayout& layout = Layouts[index];
    if (!file.WriteInt("Last", keys.flag, layout.Impostata)
        || !file.WriteDouble("Last", keys.dx, layout.DxFormato)
        || !file.WriteDouble("Last", keys.dy, layout.DyFormato)
        || !file.WriteDouble("Last", keys.chord0, layout.Corda0)
        || !file.WriteDouble("Last", keys.chord1, layout.Corda1)
        || !file.WriteInt("Last", keys.count, layout.NumParti))
        return false;
    const CPanelSheet& sheet = Sheets[index];
    if (sheet.Items.GetSize() > 0 || !layout.loaded)
        return SaveLayoutItems(file, sheet.Pages, sheet.Items, keys.section);

    // The sheet was not rebuilt since the load: the placement goes back as it was read.
    const std::string section = keys.section;
    const auto& parts = layout.loadedParts;
    bool ok = true;
    int lastPage = -1;
    for (size_t i = 0; ok && i < parts.size(); ++i) {
        ok = file.WriteInt(section, PartKey(static_cast<int>(i), "iPagina"), -1);
        lastPage = std::max(lastPage, parts[i].page);
    }
    for (int page = 0; ok && page <= lastPage; ++page) {
        for (size_t i = 0; ok && i < parts.size(); ++i) {
            const CSavedLayout::Part& p = parts[i];
            if (p.page != page)
                continue;
            const int n = static_cast<int>(i);
            ok = file.WriteDouble(section, PartKey(n, "xOffset"), p.x)
                && file.WriteDouble(section, PartKey(n, "yOffset"), p.y)
                && file.WriteInt(section, PartKey(n, "FLIP_X"), p.flipX)
                && file.WriteInt(section, PartKey(n, "FLIP_Y"), p.flipY)
                && file.WriteInt(section, PartKey(n, "iPagina"), p.page);
        }
    }
    return ok && file.WriteInt(section, "NumPagine", lastPage + 1);
}

bool CPannelloBase::SaveLayoutItems(CIniText& file, const CSheetPageList& pages, const CSheetItemList& items,
    const std::string& section) const
{
    bool ok = true;
    for (int i = 0; ok && i < items.GetSize(); ++i)
        ok = file.WriteInt(section, PartKey(i, "iPagina"), -1);
    int lastPage = -1;
    for (int p = 0; ok && p < pages.GetSize(); ++p) {
        const CSheetItemList& placed = pages.GetAt(p)->m_items;
        for (int j = 0; ok && j < placed.GetSize(); ++j) {
            const CSheetItem* item = placed.GetAt(j);
            const int n = item->m_nKey;
            ok = file.WriteDouble(section, PartKey(n, "xOffset"), item->m_dOffsetX)
                && file.WriteDouble(section, PartKey(n, "yOffset"), item->m_dOffsetY)
                && file.WriteInt(section, PartKey(n, "FLIP_X"), item->m_nMirrorX)
                && file.WriteInt(section, PartKey(n, "FLIP_Y"), item->m_nMirrorY)
                && file.WriteInt(section, PartKey(n, "iPagina"), p);
            lastPage = p;
        }
    }
    return ok && file.WriteInt(section, "NumPagine", lastPage + 1);
}

} // namespace velmora
