/*
 * Moves the stored fields of a spar between memory and its own INI section, and defines what
 * copying a spar means. One pair of templates holds the key list for both engines, CIniFile and
 * CIniText, which offer the same calls, so both give the same section. The CIniFile overloads wrap
 * the templates in a batch; those on a CIniText change the text in memory and leave saving to the
 * caller. A new stored field has to be added in ReadKeys, WriteKeys and CopyStoredFrom alike.
 */
#include "shared/settings/spar.h"

#include "platform/text_format.h"
#include "shared/settings/ini_file.h"
#include "shared/settings/ini_text.h"

namespace velmora {

namespace {

// Shared by the constructor and ReadKeys, so that a missing key reads as the value of a new
// record.
constexpr double kDefaultWidth = 5.0;
constexpr double kDefaultHeight = 5.0;
constexpr double kDefaultPosX = 30.0;

// Taking the array by reference to exactly three elements makes the compiler reject an array of
// another size.
void Fill(double (&values)[3], double v)
{
    values[0] = values[1] = values[2] = v;
}

// Root and tip elements only.
void CopyStored(double (&to)[3], const double (&from)[3])
{
    to[0] = from[0];
    to[1] = from[1];
}

// The keys of the section, in the order of writing, through either engine.
template <class File> void ReadKeys(CSpar& spar, const File& file, int index)
{
    const std::string s = CSpar::SectionName(index);
    // The section name is the default for a missing key, such as "Spar#2" for index 2. In a
    // CIniText a key that is present but empty gives an empty name instead.
    spar.m_strNome = file.GetString(s, "Nome", s);
    spar.m_nTipoSezione = file.GetInt(s, "TipoSezione", 0);
    spar.m_nApplicaRastremazione = file.GetInt(s, "ApplicaRastremazione", 0);
    spar.m_nApplicaFormaEllittica = file.GetInt(s, "ApplicaFormaEllittica", 0);
    spar.m_nTipoLunghezza = file.GetInt(s, "TipoLunghezza", 0);
    // The integer defaults are repeated from the initialisers in the class, here 1 and 10, and the
    // two places must be changed together.
    spar.m_nLunghezzaDaCentina = file.GetInt(s, "LunghezzaDaCentina", 1);
    spar.m_nLunghezzaACentina = file.GetInt(s, "LunghezzaACentina", 10);
    spar.m_nTipoPosY = file.GetInt(s, "TipoPosY", 0);
    // Elements [0] and [1] are read; [2] and the computed positions keep whatever the object held
    // before.
    spar.m_dWidth[0] = file.GetDouble(s, "Width0", kDefaultWidth);
    spar.m_dWidth[1] = file.GetDouble(s, "Width1", kDefaultWidth);
    spar.m_dHeight[0] = file.GetDouble(s, "Height0", kDefaultHeight);
    spar.m_dHeight[1] = file.GetDouble(s, "Height1", kDefaultHeight);
    spar.m_dPosX[0] = file.GetDouble(s, "PosX0", kDefaultPosX);
    spar.m_dPosX[1] = file.GetDouble(s, "PosX1", kDefaultPosX);
    spar.m_nPosXPerc = file.GetInt(s, "PosXPerc", 1);
    spar.m_dPosY[0] = file.GetDouble(s, "PosY0", 0.0);
    spar.m_dPosY[1] = file.GetDouble(s, "PosY1", 0.0);
    spar.m_nPosYPerc = file.GetInt(s, "PosYPerc", 0);
    spar.m_dAngolo[0] = file.GetDouble(s, "Angolo0", 0.0);
    spar.m_dAngolo[1] = file.GetDouble(s, "Angolo1", 0.0);
    spar.m_nTipoEntrataFiloCaldo = file.GetInt(s, "TipoEntrataFiloCaldo", 0);
}

template <class File> bool WriteKeys(const CSpar& spar, File& file, int index)
{
    // Stored reals are rounded to four decimals, so a width of 30.12344 is read back as 30.1234.
    const std::string s = CSpar::SectionName(index);
    bool ok = file.WriteString(s, "Nome", spar.m_strNome);
    // The call stands before "&& ok" so that it runs even after a failure; the other way round,
    // one refused value would skip all the keys after it. A name with a line break is refused, for
    // instance, yet the other twenty keys are written.
    ok = file.WriteInt(s, "TipoSezione", spar.m_nTipoSezione) && ok;
    ok = file.WriteInt(s, "ApplicaRastremazione", spar.m_nApplicaRastremazione) && ok;
    ok = file.WriteInt(s, "ApplicaFormaEllittica", spar.m_nApplicaFormaEllittica) && ok;
    ok = file.WriteInt(s, "TipoLunghezza", spar.m_nTipoLunghezza) && ok;
    ok = file.WriteInt(s, "LunghezzaDaCentina", spar.m_nLunghezzaDaCentina) && ok;
    ok = file.WriteInt(s, "LunghezzaACentina", spar.m_nLunghezzaACentina) && ok;
    ok = file.WriteInt(s, "TipoPosY", spar.m_nTipoPosY) && ok;
    ok = file.WriteDouble(s, "Width0", spar.m_dWidth[0]) && ok;
    ok = file.WriteDouble(s, "Width1", spar.m_dWidth[1]) && ok;
    ok = file.WriteDouble(s, "Height0", spar.m_dHeight[0]) && ok;
    ok = file.WriteDouble(s, "Height1", spar.m_dHeight[1]) && ok;
    ok = file.WriteDouble(s, "PosX0", spar.m_dPosX[0]) && ok;
    ok = file.WriteDouble(s, "PosX1", spar.m_dPosX[1]) && ok;
    ok = file.WriteInt(s, "PosXPerc", spar.m_nPosXPerc) && ok;
    ok = file.WriteDouble(s, "PosY0", spar.m_dPosY[0]) && ok;
    ok = file.WriteDouble(s, "PosY1", spar.m_dPosY[1]) && ok;
    ok = file.WriteInt(s, "PosYPerc", spar.m_nPosYPerc) && ok;
    ok = file.WriteDouble(s, "Angolo0", spar.m_dAngolo[0]) && ok;
    ok = file.WriteDouble(s, "Angolo1", spar.m_dAngolo[1]) && ok;
    ok = file.WriteInt(s, "TipoEntrataFiloCaldo", spar.m_nTipoEntrataFiloCaldo) && ok;
    return ok;
}

}  // namespace

// The arrays have no initialisers in the class, so without these calls their elements would be
// indeterminate.
CSpar::CSpar()
{
    Fill(m_dWidth, kDefaultWidth);
    Fill(m_dHeight, kDefaultHeight);
    Fill(m_dPosX, kDefaultPosX);
    Fill(m_dPosY, 0.0);
    Fill(m_dAngolo, 0.0);
    Fill(m_dPosXCalc, 0.0);
    Fill(m_dPosYCalc, 0.0);
}

// Starts from a new record because CopyStoredFrom leaves out element [2] and the computed
// positions, which would otherwise stay unset.
CSpar::CSpar(const CSpar& other) : CSpar()
{
    CopyStoredFrom(other);
}

CSpar& CSpar::operator=(const CSpar& other)
{
    if (this != &other)
        CopyStoredFrom(other);
    return *this;
}

// Leaves the target's working values alone, which gives assignment its rule: after a = b, a still
// has its own computed positions.
void CSpar::CopyStoredFrom(const CSpar& other)
{
    m_strNome = other.m_strNome;
    m_nTipoSezione = other.m_nTipoSezione;
    m_nApplicaRastremazione = other.m_nApplicaRastremazione;
    m_nApplicaFormaEllittica = other.m_nApplicaFormaEllittica;
    m_nTipoLunghezza = other.m_nTipoLunghezza;
    m_nLunghezzaDaCentina = other.m_nLunghezzaDaCentina;
    m_nLunghezzaACentina = other.m_nLunghezzaACentina;
    m_nTipoPosY = other.m_nTipoPosY;
    CopyStored(m_dWidth, other.m_dWidth);
    CopyStored(m_dHeight, other.m_dHeight);
    CopyStored(m_dPosX, other.m_dPosX);
    m_nPosXPerc = other.m_nPosXPerc;
    CopyStored(m_dPosY, other.m_dPosY);
    m_nPosYPerc = other.m_nPosYPerc;
    CopyStored(m_dAngolo, other.m_dAngolo);
    m_nTipoEntrataFiloCaldo = other.m_nTipoEntrataFiloCaldo;
}

std::string CSpar::SectionName(int index)
{
    // The index is used as given, counted from 0 by CSparArray, with no range check.
    return StrFormat("Spar#%i", index);
}

void CSpar::Read(const CIniFile& file, int index)
{
    // Inside CSparArray::Load this joins the batch already open there, so the file is not read
    // again for each spar.
    CIniFile::Batch batch(file);  // one read of the file for all the keys
    ReadKeys(*this, file, index);
}

void CSpar::Read(const CIniText& text, int index)
{
    ReadKeys(*this, text, index);
}

bool CSpar::Write(CIniFile& file, int index) const
{
    CIniFile::Batch batch(file);  // one replacement of the file for all the keys
    const bool ok = WriteKeys(*this, file, index);
    // Commit comes first so that the accepted values reach the file even when one was refused.
    // Within an outer batch it returns true without writing, and the result then tells only
    // whether the values were accepted.
    return batch.Commit() && ok;
}

bool CSpar::Write(CIniText& text, int index) const
{
    return WriteKeys(*this, text, index);
}

}  // namespace velmora
