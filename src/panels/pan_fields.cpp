/*
 * Fills a list of typed entries with untyped pointers to the caller's members, then walks it to
 * set defaults, read a file or write one. An entry takes the section named last before it was
 * added, so the order of the calls decides where a key lands. The table owns none of its targets,
 * so the object they belong to must outlive it. ApplyFresh and Read are const for the table yet
 * change that object.
 */
#include "panels/pan_fields.h"

#include "shared/settings/ini_text.h"

namespace velmora {

void CPanFields::Int(const char* key, int& value, int missing, int fresh)
{
    // Whole-number defaults share the double fields with Real; a double holds a 32-bit int
    // exactly, so the cast back loses nothing.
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
        // Fixed has no target, and the members behind a Step keep their values, so those must be
        // set elsewhere.
        default:
            break;
        }
    }
}

void CPanFields::Read(const CIniText& file) const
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
        // Steps run in table order, so a reader can rely on members filled by earlier entries.
        case Type::Step:
            if (f.read)
                f.read(file);
            break;
        }
    }
}

bool CPanFields::Write(CIniText& file, bool stopAtFailure) const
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
            // A step without a writer counts as written.
            ok = !f.write || f.write(file);
            break;
        }
        // Once false it stays false, so a walk that goes on after a failure still reports it.
        all = all && ok;
        if (!ok && stopAtFailure)
            return false;
    }
    return all;
}

} // namespace velmora
