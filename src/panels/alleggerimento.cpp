/*
 * Stores the holes of a panel in ini text and reads them back. A hole's section is numbered by its
 * place in the list, and the list's own section holds the count, which decides how many hole
 * sections are read. The list owns a separate copy of each record, so loading, copying and adding
 * all go through the same append.
 */
#include "panels/alleggerimento.h"

#include "platform/text_format.h"
#include "shared/settings/ini_text.h"

namespace velmora {

std::string CAlleggerimento::SectionName(int index)
{
    return StrFormat("Allegg#%i", index);
}

void CAlleggerimento::Read(const CIniText& file, int index)
{
    // Each key must be spelled as in Write, or the value falls back to its default. The numeric
    // defaults repeat the member initialisers of the class and have to change with them.
    const std::string s = SectionName(index);
    Nome = file.GetString(s, "Nome", s);
    TipoSezione = file.GetInt(s, "TipoSezione", 0);
    SpessBordoPerc = file.GetDouble(s, "SpessBordoPerc", 20.0);
    x1_0 = file.GetDouble(s, "x1_0", 50.0);
    x1_1 = file.GetDouble(s, "x1_1", 50.0);
    x2_0 = file.GetDouble(s, "x2_0", 100.0);
    x2_1 = file.GetDouble(s, "x2_1", 100.0);
    PercorsoEllitticoX1 = file.GetInt(s, "PercorsoEllitticoX1", 0);
    PercorsoEllitticoX2 = file.GetInt(s, "PercorsoEllitticoX2", 0);
    SoloAlcuneCentine = file.GetInt(s, "SoloAlcuneCentine", 0);
    DaCentina = file.GetInt(s, "DaCentina", 1);
    ACentina = file.GetInt(s, "ACentina", 10);
}

bool CAlleggerimento::Write(CIniText& file, int index) const
{
    const std::string s = SectionName(index);
    // The chain stops at the first failure; values written before it stay in the text.
    return file.WriteString(s, "Nome", Nome) && file.WriteInt(s, "TipoSezione", TipoSezione)
        && file.WriteDouble(s, "SpessBordoPerc", SpessBordoPerc) && file.WriteDouble(s, "x1_0", x1_0)
        && file.WriteDouble(s, "x1_1", x1_1) && file.WriteDouble(s, "x2_0", x2_0)
        && file.WriteDouble(s, "x2_1", x2_1) && file.WriteInt(s, "PercorsoEllitticoX1", PercorsoEllitticoX1)
        && file.WriteInt(s, "PercorsoEllitticoX2", PercorsoEllitticoX2)
        && file.WriteInt(s, "SoloAlcuneCentine", SoloAlcuneCentine)
        && file.WriteInt(s, "DaCentina", DaCentina) && file.WriteInt(s, "ACentina", ACentina);
}

int CAlleggerimentoArray::AddCopy(const CAlleggerimento& hole)
{
    m_items.push_back(std::make_unique<CAlleggerimento>(hole));
    return GetSize() - 1;
}

void CAlleggerimentoArray::CopyFrom(const CAlleggerimentoArray& other)
{
    // Copying a list onto itself would empty the source before the loop reads it.
    if (this == &other)
        return;
    RemoveAll();
    for (const auto& hole : other.m_items)
        AddCopy(*hole);
    Automatico = other.Automatico;
    TipoEntrataFiloCaldo = other.TipoEntrataFiloCaldo;
    ZonaEntrataFiloCaldo = other.ZonaEntrataFiloCaldo;
}

void CAlleggerimentoArray::Load(const CIniText& file)
{
    RemoveAll();
    const int n = file.GetInt("Alleggs", "Numero", 0);
    // A count larger than the sections present adds holes made of default values.
    for (int i = 0; i < n; ++i) {
        CAlleggerimento hole;
        hole.Read(file, i);
        AddCopy(hole);
    }
    Automatico = file.GetInt("Alleggs", "Automatico", 0);
    TipoEntrataFiloCaldo = file.GetInt("Alleggs", "TipoEntrataFiloCaldo", 0);
    ZonaEntrataFiloCaldo = file.GetInt("Alleggs", "ZonaEntrataFiloCaldo", 0);
}

bool CAlleggerimentoArray::Save(CIniText& file) const
{
    bool ok = file.WriteInt("Alleggs", "Numero", GetSize());
    // Sections left from a longer list are not removed here. After saving 3 holes over 5, sections
    // 3 and 4 remain, but Load stops at the count.
    for (int i = 0; ok && i < GetSize(); ++i)
        ok = m_items[static_cast<size_t>(i)]->Write(file, i);
    return ok && file.WriteInt("Alleggs", "Automatico", Automatico)
        && file.WriteInt("Alleggs", "TipoEntrataFiloCaldo", TipoEntrataFiloCaldo)
        && file.WriteInt("Alleggs", "ZonaEntrataFiloCaldo", ZonaEntrataFiloCaldo);
}

} // namespace velmora
