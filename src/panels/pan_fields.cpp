#include "panels/pan_fields.h"

#include "panels/pan_profile.h"
#include "shared/settings/spar_array.h"

namespace velmora {

void CPanFields::Int(const char* key, int& value, int missing, int fresh)
{
    m_fields.push_back({ Type::Int, m_section, key, &value, double(missing), double(fresh), {}, {}, {} });
}

void CPanFields::Real(const char* key, double& value, double missing, double fresh)
{
    m_fields.push_back({ Type::Real, m_section, key, &value, missing, fresh, {}, {}, {} });
}

void CPanFields::Text(const char* key, std::string& value, std::string missing)
{
    m_fields.push_back({ Type::Text, m_section, key, &value, 0, 0, std::move(missing), {}, {} });
}

void CPanFields::Fixed(const char* key, int value)
{
    m_fields.push_back({ Type::Fixed, m_section, key, nullptr, double(value), double(value), {}, {}, {} });
}

void CPanFields::Step(Writer write, Reader read)
{
    m_fields.push_back({ Type::Step, m_section, "", nullptr, 0, 0, {}, std::move(write), std::move(read) });
}

void CPanFields::ApplyFresh() const
{
    for (const Field& f : m_fields) {
        switch (f.type) {
        case Type::Int:
            *static_cast<int*>(f.target) = static_cast<int>(f.fresh);
            break;
        case Type::Real:
            *static_cast<double*>(f.target) = f.fresh;
            break;
        case Type::Text:
            static_cast<std::string*>(f.target)->clear();
            break;
        default:
            break;
        }
    }
}

void CPanFields::Read(const CPanProfile& file) const
{
    for (const Field& f : m_fields) {
        switch (f.type) {
        case Type::Int:
            *static_cast<int*>(f.target) = file.GetInt(f.section, f.key, static_cast<int>(f.missing));
            break;
        case Type::Real:
            *static_cast<double*>(f.target) = file.GetDouble(f.section, f.key, f.missing);
            break;
        case Type::Text:
            *static_cast<std::string*>(f.target) = file.GetString(f.section, f.key, f.missingText);
            break;
        case Type::Fixed:
            break;
        case Type::Step:
            if (f.read)
                f.read(file);
            break;
        }
    }
}

bool CPanFields::Write(CPanProfile& file, bool stopAtFailure) const
{
    bool all = true;
    for (const Field& f : m_fields) {
        bool ok = true;
        switch (f.type) {
        case Type::Int:
            ok = file.WriteInt(f.section, f.key, *static_cast<const int*>(f.target));
            break;
        case Type::Real:
            ok = file.WriteDouble(f.section, f.key, *static_cast<const double*>(f.target));
            break;
        case Type::Text:
            ok = file.WriteString(f.section, f.key, *static_cast<const std::string*>(f.target));
            break;
        case Type::Fixed:
            ok = file.WriteInt(f.section, f.key, static_cast<int>(f.fresh));
            break;
        case Type::Step:
            ok = !f.write || f.write(file);
            break;
        }
        all = all && ok;
        if (!ok && stopAtFailure)
            return false;
    }
    return all;
}

namespace {

// The stored fields of one spar, in the order of its section.
CPanFields SparFields(CSpar& s, const std::string& section)
{
    CPanFields t;
    t.Section(section.c_str());
    t.Text("Nome", s.m_strNome, section);
    t.Int("TipoSezione", s.m_nTipoSezione, 0);
    t.Int("ApplicaRastremazione", s.m_nApplicaRastremazione, 0);
    t.Int("ApplicaFormaEllittica", s.m_nApplicaFormaEllittica, 0);
    t.Int("TipoLunghezza", s.m_nTipoLunghezza, 0);
    t.Int("LunghezzaDaCentina", s.m_nLunghezzaDaCentina, 1);
    t.Int("LunghezzaACentina", s.m_nLunghezzaACentina, 10);
    t.Int("TipoPosY", s.m_nTipoPosY, 0);
    t.Real("Width0", s.m_dWidth[0], 5.0);
    t.Real("Width1", s.m_dWidth[1], 5.0);
    t.Real("Height0", s.m_dHeight[0], 5.0);
    t.Real("Height1", s.m_dHeight[1], 5.0);
    t.Real("PosX0", s.m_dPosX[0], 30.0);
    t.Real("PosX1", s.m_dPosX[1], 30.0);
    t.Int("PosXPerc", s.m_nPosXPerc, 1);
    t.Real("PosY0", s.m_dPosY[0], 0.0);
    t.Real("PosY1", s.m_dPosY[1], 0.0);
    t.Int("PosYPerc", s.m_nPosYPerc, 0);
    t.Real("Angolo0", s.m_dAngolo[0], 0.0);
    t.Real("Angolo1", s.m_dAngolo[1], 0.0);
    t.Int("TipoEntrataFiloCaldo", s.m_nTipoEntrataFiloCaldo, 0);
    return t;
}

} // namespace

void ReadSpars(const CPanProfile& file, CSparArray& spars)
{
    spars.RemoveAll();
    const int n = file.GetInt("Spars", "Numero", 0);
    for (int i = 0; i < n; ++i) {
        CSpar spar;
        const std::string section = CSpar::SectionName(i);
        SparFields(spar, section).Read(file);
        spars.Add(spar);
    }
}

bool WriteSpars(CPanProfile& file, const CSparArray& spars)
{
    if (!file.WriteInt("Spars", "Numero", spars.GetSize()))
        return false;
    for (int i = 0; i < spars.GetSize(); ++i) {
        CSpar copy(spars[i]);
        const std::string section = CSpar::SectionName(i);
        if (!SparFields(copy, section).Write(file))
            return false;
    }
    return true;
}

} // namespace velmora
