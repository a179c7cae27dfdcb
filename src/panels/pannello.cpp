// A panel of each kind made: the kind a .pan file holds, the defaults of every kind, the CNC
// core's kerf and alignment, and the copy of one CNC panel into another.
#include "panels/pannello.h"

#include "panels/panel_archive.h"

#include "panels/pan_fields.h"
#include "platform/program_folder.h"
#include "shared/settings/ini_file.h"
#include "shared/settings/ini_text.h"

#include <algorithm>
#include <cmath>

namespace fs = std::filesystem;

namespace velmora {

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
    return PanelsWorkingFolder();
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

} // namespace velmora
