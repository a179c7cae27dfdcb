/*
 * Holds the list of spars, stores it as a count plus one section per spar, and counts spars by the
 * hot wire's entry and by height. Loading and saving share one template for both engines and leave
 * the fields to CSpar; for a CIniFile the outer batch here takes in the batches that CSpar opens.
 */
#include "shared/settings/spar_array.h"

#include "platform/check.h"
#include "shared/settings/ini_file.h"
#include "shared/settings/ini_text.h"

namespace velmora {

namespace {
constexpr char kSection[] = "Spars";
constexpr char kCountKey[] = "Numero";
// The size of the spar's arrays; valid stations are 0, 1 and 2.
constexpr int kStations = 3;

// The list's keys through either engine.
template <class File> void LoadFrom(CSparArray& spars, const File& file)
{
    spars.RemoveAll();
    // A missing, zero or negative count leaves the list empty.
    const int count = file.GetInt(kSection, kCountKey, 0);
    CSpar spar;
    for (int i = 0; i < count; ++i) {
        // Every stored field is read with its default, so nothing carries over between spars.
        spar.Read(file, i);
        spars.Add(spar);
    }
}

template <class File> bool SaveTo(const CSparArray& spars, File& file)
{
    // The count decides what Load reads back. Saving two spars over five leaves the sections
    // "Spar#2" to "Spar#4" in place, and Load ignores them.
    bool ok = file.WriteInt(kSection, kCountKey, spars.GetSize());
    for (int i = 0; i < spars.GetSize(); ++i)
        ok = spars.GetAt(i).Write(file, i) && ok;
    return ok;
}

}  // namespace

CSpar& CSparArray::GetAt(int index)
{
    VELMORA_ASSERT(index >= 0 && index < GetSize());
    return *m_spars[static_cast<size_t>(index)];
}

const CSpar& CSparArray::GetAt(int index) const
{
    VELMORA_ASSERT(index >= 0 && index < GetSize());
    return *m_spars[static_cast<size_t>(index)];
}

int CSparArray::Add(const CSpar& spar)
{
    // Each spar is a separate heap object, so references from GetAt survive later additions. The
    // copy starts with its computed positions at 0.
    m_spars.push_back(std::make_unique<CSpar>(spar));
    return GetSize() - 1;
}

void CSparArray::RemoveAt(int index)
{
    VELMORA_ASSERT(index >= 0 && index < GetSize());
    // Later spars move down by one, and with them their section numbers at the next save.
    m_spars.erase(m_spars.begin() + index);
}

void CSparArray::RemoveAll()
{
    m_spars.clear();
}

void CSparArray::Load(const CIniFile& file)
{
    CIniFile::Batch batch(file);  // one read of the file for every spar
    LoadFrom(*this, file);
}

void CSparArray::Load(const CIniText& text)
{
    LoadFrom(*this, text);
}

bool CSparArray::Save(CIniFile& file) const
{
    CIniFile::Batch batch(file);  // one replacement of the file for every spar
    const bool ok = SaveTo(*this, file);
    return batch.Commit() && ok;
}

bool CSparArray::Save(CIniText& text) const
{
    return SaveTo(*this, text);
}

void CSparArray::CountByKind(int& withEntry, int& withoutEntry) const
{
    withEntry = withoutEntry = 0;
    for (const auto& spar : m_spars)
        ++(spar->m_nTipoEntrataFiloCaldo != 0 ? withEntry : withoutEntry);
}

// A spar exactly at y counts as not above. A station out of range gives two zeros.
void CSparArray::CountByPosition(int& notAbove, int& above, int station, double y) const
{
    notAbove = above = 0;
    if (!VELMORA_ALWAYS(station >= 0 && station < kStations))
        return;
    for (const auto& spar : m_spars)
        ++(spar->m_dPosYCalc[station] > y ? above : notAbove);
}

void CSparArray::CountCrossing(int& out1, int& out2, int& out3, int& out4, int station, double y) const
{
    out1 = out2 = out3 = out4 = 0;
    if (!VELMORA_ALWAYS(station >= 0 && station < kStations))
        return;
    for (const auto& spar : m_spars) {
        const double c = spar->m_dPosYCalc[station];
        const double h = spar->m_dHeight[station];
        const bool entry = spar->m_nTipoEntrataFiloCaldo != 0;
        // The two tests are independent, so one spar can be counted twice. With c = 10 and h = 5,
        // y = 12 passes both, y = 20 only the second and y = 2 only the first; at y = 15 the first
        // fails, as the bounds are exclusive.
        if (y < c + h)
            ++(entry ? out4 : out3);
        if (y > c - h)
            ++(entry ? out2 : out1);
    }
}

}  // namespace velmora
