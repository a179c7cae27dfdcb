// The .pan file's tables: for each kind of panel, which section and key hold which value, in
// the order the file lists them (read and written by CPanFields).
#include "panels/pannello.h"

#include "panels/pan_fields.h"
#include "platform/text_format.h"
#include "shared/settings/ini_text.h"

#include <string_view>

namespace velmora {

namespace {

// The search goes on behind the inserted text, so a replacement that contains from is not replaced
// again. from must not be empty: an empty text is found at each position and the loop would not
// end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

// ---- the tables of the file -------------------------------------------------------------------

void CPannelloBase::DescribeGen(CPanFields& t, bool withPlanformType)
{
    t.Section("Gen");
    // m_kind is read while the table is built, so it must be set before DescribeFile. As a step,
    // the text is not cleared by ApplyFresh.
    if (m_kind == PanelKind::Cnc) {
        // Several lines, stored as one with "<BR>" between them.
        t.Step(
            [this](CIniText& f) {
                std::string oneLine = Descrizione;
                // The pair goes first: "a\r\nb" becomes "a<BR>b". With "\n" first, the leftover
                // "\r" would give a second "<BR>".
                ReplaceAll(oneLine, "\r\n", "<BR>");
                ReplaceAll(oneLine, "\n", "<BR>");
                ReplaceAll(oneLine, "\r", "<BR>");
                return f.WriteString("Gen", "Descrizione", oneLine);
            },
            [this](const CIniText& f) {
                Descrizione = f.GetString("Gen", "Descrizione", "");
                // A lone "\n" or "\r" comes back as "\r\n", so the text is unchanged by a save and
                // load only if its breaks were already pairs.
                ReplaceAll(Descrizione, "<BR>", "\r\n");
            });
    } else {
        t.Text("Descrizione", Descrizione);
    }
    t.Int("TipoPianta", TipoPianta, 0);
    t.Real("Lunghezza", Lunghezza, 1000.0);
    t.Real("Corda0", Corda0, 350.0);
    // Where two numbers are given, the first is for a file without the key and the second for a
    // new panel: 250 on load, 200 for a new one.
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

// Keys that a flag leaves out are neither written nor read, and their members keep the value they
// had.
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
    // The table keeps these key pointers without copying the text, which works because string
    // literals last as long as the program. A key built at run time has to be used inside a step
    // instead.
    static const struct {
        const char* tipo;
        const char* nome;
        const char* dx;
        const char* dy;
    } kCentine = { "TipoFormatoCentine", "NomeFormatoCentine", "DxFormatoCentine", "DyFormatoCentine" },
      kDime = { "TipoFormatoDime", "NomeFormatoDime", "DxFormatoDime", "DyFormatoDime" },
      kPianta = { "TipoFormatoPianta", "NomeFormatoPianta", "DxFormatoPianta", "DyFormatoPianta" },
      kNaso = { "TipoFormatoNaso", "NomeFormatoNaso", "DxFormatoNaso", "DyFormatoNaso" };
    // Only "Centine" selects the rib keys; any other text gets the template keys.
    const auto* second = std::string_view(first) == "Centine" ? &kCentine : &kDime;
    // This order fixes the meaning of Formati: 0 the plan, 1 the ribs or templates, 2 the nose. It
    // is not the order of KeysOfLayout, where the nose is 1.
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
    // Has to stand before the step below, whose reader loops up to the NumCentine just read.
    // LoadPan has by then checked the number in the file against kMaxRibs.
    t.Int("NumCentine", NumCentine, 10);
    t.Int("TipoSpaziatura", TipoSpaziatura, 0);
    t.Step(
        [this](CIniText& f) {
            // Writes one key per station, "PosCentinaN0" to "PosCentinaN9" for ten; in SavePan,
            // CheckBeforeSave has made sure that their number equals NumCentine.
            for (int i = 0; i < RibStations.GetSize(); ++i)
                if (!f.WriteDouble("Spaz", StrFormat("PosCentinaN%i", i), RibStations[i]->x))
                    return false;
            return true;
        },
        [this](const CIniText& f) {
            // Without this a second load would add the stations behind those already there. A
            // station missing in the file reads as 0.0.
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
    // Height and x position differ by origin: a file without the keys gives 5 and 0, a new panel
    // starts with 10 and 5.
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

// These covers have one width per side where CPannello has two, so the width keys carry no number
// at their end, and there are no keys for elliptical covers.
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
    // The kind chooses the defaults: a CNC panel gets type 2 and -10 for both DimaD values, the
    // others type 0 and 0.
    const bool cnc = m_kind == PanelKind::Cnc;
    t.Section("TipoDima");
    t.Int("DimaTipo", DimaTipo, cnc ? 2 : 0);
    t.Section("Dima");
    t.Real("DimaT", DimaT, 50.0);
    t.Real("DimaH0", DimaH[0], 25.0);
    t.Real("DimaH1", DimaH[1], 25.0);
    t.Real("DimaD0", DimaD[0], cnc ? -10.0 : 0.0);
    t.Real("DimaD1", DimaD[1], cnc ? -10.0 : 0.0);
    // Section and key must be the same as in DescribeCounts. If they differed, LoadPan would test
    // an absent key, read as 0, and the real number would pass unchecked.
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
    // CPannello_Pol writes the same 2, so this key alone does not tell the two kinds apart.
    t.Fixed("TipoPannello", 2);
    // This kind has no Terminale, LunghezzaST or alfaTE keys, and DescribeProf below leaves out
    // interpolation and the chord line.
    DescribeGen(t, false);
    DescribeProf(t, false, false);
    DescribeCop(t);
    // A new panel's kerfs and machine values come from the settings (SetDefaults); a file
    // without them takes the settings of the moment (AfterLoad).
    t.Int("ModoKerf", ModoKerf, 0);
    // No Section call comes before ModoKerf and the kerfs, so they land in "Cop", the section
    // DescribeCop left. -2.0 lies below the -1.0 that AfterLoad tests and so marks a key the file
    // does not have.
    t.Real("m_Kerf0", m_Kerf0, -2.0);
    t.Real("m_Kerf1", m_Kerf1, -2.0);
    DescribeLists(t);
    DescribeDima(t);
    // Still in "Dima", left by DescribeDima: moving these lines could move the keys to another
    // section, and existing files would no longer give them. -1.0 marks a missing value for
    // AfterLoad.
    t.Real("DistanzaCarrelli", DistanzaCarrelli, -1.0);
    t.Real("MaxXCarrello", MaxXCarrello, -1.0);
    t.Real("MaxYCarrello", MaxYCarrello, -1.0);
    t.Int("AllineaBU", AllineaBU, 0);
    DescribeDima4(t);
    // Lands in "Dima4", the section DescribeDima4 left.
    t.Real("OffsetOverBlock", OffsetOverBlock, 10.0);
    DescribeLast(t, "Dime");
}

void CPannello_Pol_Cnc::AfterLoad()
{
    // The kerfs are taken as a pair and m_Kerf0 alone decides: -2.0 for a missing key brings in
    // both settings, while -1.0 or more keeps what was read.
    if (m_Kerf0 < -1.0) {
        const CDialOpzioniFiloCaldo wire;
        m_Kerf0 = wire.Kerf0;
        m_Kerf1 = wire.Kerf1;
    }
    // Derived from values the table has read, so this must follow the table's Read: with both
    // DimaD at -10 and a Lunghezza of 1000 it gives 980.
    if (DistanzaCarrelli < 0.0)
        DistanzaCarrelli = DimaD[1] + DimaD[0] + Lunghezza;
    // One missing limit replaces both, so the two come from the same settings.
    if (MaxXCarrello < 0.0 || MaxYCarrello < 0.0) {
        const CDialImpostazioniCnc4Assi machine;
        MaxXCarrello = machine.MaxX;
        MaxYCarrello = machine.MaxY;
    }
}

} // namespace velmora
