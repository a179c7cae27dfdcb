// The section files of the section record: the binary .pro, the text .dat, .cor and .koo, the
// .txt export, and file names made from section names.
#include "shared/section/profilo.h"

#include "platform/reporter.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/files/cp1252.h"
#include "shared/database/database.h"
#include "shared/section/section_file_io.h"
#include "shared/section/section_file_pro.h"
#include "shared/section/section_file_text.h"

#include <cerrno>
#include <cmath>
#include <sys/stat.h>

namespace {

using velmora::SectionPoint;
using velmora::SectionTextRecord;
using velmora::SectionTextStatus;

// Message numbers handed to the reporter. kStoredAs is also loaded as a string, to which the
// section name and a closing quote are appended.
constexpr int kNameTaken = 62474;
constexpr int kStoredAnyway = 62515;
constexpr int kNotStored = 62516;
constexpr int kStoredAs = 62517;
constexpr int kLednicerFile = 64600;
constexpr int kNoCoordinates = 64601;
constexpr int kNotSelig = 64602;
constexpr int kDamagedPro = 64604;
constexpr int kBadCoordinates = 64605;
// Points asked of each surface before a .dat is written; Resample doubles the figure when it
// repanels, so the whole outline is asked for 260 nodes.
constexpr int kDatRepanelPoints = 130;

std::vector<SectionPoint> ToPoints(const CPointArray& a)
{
    std::vector<SectionPoint> out;
    out.reserve(static_cast<size_t>(a.GetSize()));
    for (int i = 0; i < a.GetSize(); ++i)
        out.push_back({ a.GetAt(i)->x, a.GetAt(i)->y });
    return out;
}

void FromPoints(const std::vector<SectionPoint>& points, CPointArray& a)
{
    a.RemoveAll();
    for (const SectionPoint& p : points)
        a.Add(p.x, p.y, 1);
}

SectionTextRecord TextRecord(const CProfilo& p)
{
    SectionTextRecord r;
    r.name = p.m_name;
    r.hasName = true;
    r.upper = ToPoints(p.m_upper);
    r.lower = ToPoints(p.m_lower);
    return r;
}

std::string BaseName(const std::filesystem::path& file)
{
    return file.stem().string();
}

// Reports a text file the readers cannot take; true when it can be read.
bool CheckTextStatus(SectionTextStatus status, const std::filesystem::path& file)
{
    const std::string name = file.string();
    switch (status) {
    case SectionTextStatus::Ok:
        return true;
    case SectionTextStatus::Lednicer:
        velmora::ReportError(kLednicerFile, name.c_str());
        return false;
    case SectionTextStatus::NotSelig:
        velmora::ReportError(kNotSelig, name.c_str());
        return false;
    case SectionTextStatus::NoCoordinates:
        velmora::ReportError(kNoCoordinates, name.c_str());
        return false;
    case SectionTextStatus::BadCoordinates:
        velmora::ReportError(kBadCoordinates, name.c_str());
        return false;
    }
    return false;
}

// Coordinates are percent of chord, the chord from (0, 0) to (100, 0). A point farther than ten
// chords from it is no section's: a digit lost in the file ("063700" for "0.963700") or a number
// out of all range. Such a file is refused before anything draws or stores it.
constexpr double kPlausibleDistance = 1000.0;

// dx is how far x lies outside 0 to 100, and zero inside it, so the distance is taken to the chord
// segment. A point (1100, 0) is exactly 1000 away and passes, (1101, 0) is refused. An empty
// surface passes, as it has no point to object to.
bool NearTheChord(const CPointArray& surface)
{
    for (int i = 0; i < surface.GetSize(); ++i) {
        const CPenPoint& p = *surface.GetAt(i);
        const double dx = p.x < 0.0 ? -p.x : (p.x > 100.0 ? p.x - 100.0 : 0.0);
        // Written as a negated comparison so that a NaN distance, which compares false with
        // everything, is refused too.
        if (!(std::hypot(dx, p.y) <= kPlausibleDistance))
            return false;
    }
    return true;
}

// Normalising can overflow coordinates that were finite as read (a chord beyond the double
// range): the record then goes back to what it was and the file is refused; so is a file with
// a point far off its chord, once scaled and normalised.
bool KeepNormalisedOrRestore(CProfilo& section, const CProfilo& before, const std::filesystem::path& file)
{
    if (section.HasFiniteCoordinates() && NearTheChord(section.m_upper) && NearTheChord(section.m_lower))
        return true;
    section = before;
    velmora::ReportError(kBadCoordinates, file.string().c_str());
    return false;
}

// What a text file gave goes into the record under `name`, normalised when asked.
bool TakeSurfaces(CProfilo& section, const std::string& name, const SectionTextRecord& r, bool normalise,
    const std::filesystem::path& file)
{
    // The copy must come before the first change: a refusal below has to bring back the old name
    // as well as the old surfaces.
    const CProfilo before = section;
    section.m_name = name;
    FromPoints(r.upper, section.m_upper);
    FromPoints(r.lower, section.m_lower);
    if (normalise)
        section.Normalize(true);
    return KeepNormalisedOrRestore(section, before, file);
}

bool WriteText(const std::filesystem::path& file, const std::string& bytes)
{
    return velmora::WriteSectionFileAtomically(file, bytes);
}

} // namespace

bool CProfilo::IsNameLine(const std::string& line)
{
    return velmora::IsNameLine(line);
}

// ---- .pro -------------------------------------------------------------------------------------

bool CProfilo::ReadProFile(const std::filesystem::path& file, int version, bool headerOnly, bool normalise)
{
    std::string bytes;
    if (!velmora::ReadWholeSectionFile(file, bytes))
        return false;
    // Parsing goes into a separate record, so a file with a wrong signature, damage or a
    // non-finite coordinate leaves this section untouched.
    velmora::ProSectionRecord r;
    const auto status = velmora::ParseProSection(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), version, headerOnly, r);
    // A different signature fails without a message, unlike damage, so a caller can try the other
    // version without an error being shown.
    if (status == velmora::ProParseStatus::OtherSignature)
        return false;
    if (status == velmora::ProParseStatus::Damaged) {
        velmora::ReportError(kDamagedPro, file.string().c_str());
        return false;
    }
    if (!headerOnly && (!velmora::AllFinite(r.upper) || !velmora::AllFinite(r.lower))) {
        velmora::ReportError(kBadCoordinates, file.string().c_str());
        return false;
    }
    const CProfilo before = *this;
    // The content now comes from a file, so the record drops its database id; NormalizeAndSave
    // then leaves stored polars alone, because it shifts them for ids above 0.
    m_id = -1;
    m_signature = version == 1 ? velmora::kProSignatureV1 : velmora::kProSignatureV2;
    m_name = CutToCharacters(BaseName(file), kMaxNameLength);
    m_notes = r.notes;
    // Version 1 files carry none of these four values, so after reading one the record still has
    // whatever it held before.
    if (version != 1) {
        m_maxThickness = r.maxThickness;
        m_maxThicknessPosition = r.maxThicknessPosition;
        m_maxCamber = r.maxCamber;
        m_maxCamberPosition = r.maxCamberPosition;
    }
    // A header-only read keeps the surfaces already in the record, and the normalising and the
    // final check then work on those.
    if (!headerOnly) {
        FromPoints(r.upper, m_upper);
        FromPoints(r.lower, m_lower);
    }
    if (normalise)
        Normalize(true);
    return KeepNormalisedOrRestore(*this, before, file);
}

bool CProfilo::ReadProFileV1(const std::filesystem::path& file, bool headerOnly, bool normalise)
{
    return ReadProFile(file, 1, headerOnly, normalise);
}

bool CProfilo::ReadProFileV2(const std::filesystem::path& file, bool headerOnly, bool normalise)
{
    return ReadProFile(file, 2, headerOnly, normalise);
}

bool CProfilo::WriteProFile(const std::filesystem::path& file)
{
    if (m_noOverwrite != 0) {
        struct stat st { };
        // errno is looked at only when stat fails. Any failure other than a missing file, such as
        // a folder that may not be searched, counts as a name already taken, so nothing is
        // overwritten on a doubtful answer.
        if (::stat(file.c_str(), &st) == 0 || errno != ENOENT) {
            velmora::ReportError(kNameTaken);
            return false;
        }
    }
    // This comes before the record is filled, because the four thickness and camber fields copied
    // below go into the file. The signature set next stays changed even if the write fails.
    ComputeGeometryParameters();
    m_signature = velmora::kProSignatureV2;
    velmora::ProSectionRecord r;
    r.notes = m_notes;
    r.maxThickness = m_maxThickness;
    r.maxThicknessPosition = m_maxThicknessPosition;
    r.maxCamber = m_maxCamber;
    r.maxCamberPosition = m_maxCamberPosition;
    r.upper = ToPoints(m_upper);
    r.lower = ToPoints(m_lower);
    const std::vector<std::uint8_t> bytes = velmora::BuildProSection(r);
    return velmora::WriteSectionFileAtomically(
        file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// ---- .dat, .cor, .koo, .txt ------------------------------------------------------------------------

bool CProfilo::WriteDatFile(const std::filesystem::path& file, bool repanel)
{
    // Repanelling replaces this section's own surfaces, not a copy, so the caller keeps the
    // repanelled shape afterwards. If it is refused, no file is written.
    if (repanel && !Resample(kDatRepanelPoints, true))
        return false;
    return WriteText(file, velmora::BuildDatSection(TextRecord(*this)));
}

// The result depends on store. Without it the method answers whether the section is valid; with
// it, whether the section was saved: a fatal finding stops the save with a message, while a
// section that is invalid without being fatal is reported, saved and answered with true.
bool CProfilo::ValidateAndStore(bool checkEndPoints, bool store, bool announce)
{
    int fatal = 0;
    const bool valid = Validate(fatal, checkEndPoints);
    if (!store)
        return valid;
    if (fatal != 0) {
        velmora::ReportInformation(kNotStored);
        return false;
    }
    if (!valid)
        velmora::ReportMessage(velmora::MessageKind::Plain, velmora::MessageButtons::Ok, kStoredAnyway);
    if (!Save(-1, 0, g_pDatabase))
        return false;
    if (announce)
        velmora::ReportText(velmora::MessageKind::Information, velmora::MessageButtons::Ok,
            velmora::LoadString(kStoredAs) + m_name + "'", kStoredAs);
    return true;
}

bool CProfilo::ReadDatFile(const std::filesystem::path& file, bool checkEndPoints, bool normalise, bool store)
{
    std::string bytes;
    if (!velmora::ReadWholeSectionFile(file, bytes))
        return false;
    SectionTextRecord r;
    if (!CheckTextStatus(velmora::ParseDatSection(bytes, r), file))
        return false;
    // The name in the file wins, even an empty one, then the name the record already has, then the
    // base name. With no name line, "e205.dat" read into an unnamed record becomes "e205".
    const std::string name = r.hasName ? r.name : m_name.empty() ? BaseName(file) : m_name;
    if (!TakeSurfaces(*this, name, r, normalise, file))
        return false;
    // checkEndPoints is also passed as announce, so ImportKooFile, which passes false, is spared
    // the stored message here and can give its own with the shortened name. A false result from
    // here leaves the surfaces just read in the record.
    return ValidateAndStore(checkEndPoints, store, checkEndPoints);
}

bool CProfilo::WriteCorFile(const std::filesystem::path& file)
{
    return WriteText(file, velmora::BuildCorSection(TextRecord(*this)));
}

bool CProfilo::ImportCorFile(const std::filesystem::path& file, bool normalise)
{
    std::string bytes;
    if (!velmora::ReadWholeSectionFile(file, bytes))
        return false;
    SectionTextRecord r;
    if (!CheckTextStatus(velmora::ParseCorSection(bytes, r), file))
        return false;
    if (!TakeSurfaces(*this, r.hasName ? r.name : BaseName(file), r, normalise, file))
        return false;
    return ValidateAndStore(true, true, true);
}

bool CProfilo::WriteKooFile(const std::filesystem::path& file)
{
    const std::string bytes = velmora::BuildKooSection(TextRecord(*this));
    if (bytes.empty())
        return false;
    return WriteText(file, bytes);
}

bool CProfilo::ImportKooFile(const std::filesystem::path& file, bool announce, bool normalise, bool store)
{
    if (!ReadDatFile(file, false, normalise, store))
        return false;
    // The last comma and what follows it are cut from the name, then the blanks before it: "A 12,
    // B , 15" becomes "A 12, B".
    const size_t comma = m_name.rfind(',');
    if (comma == std::string::npos)
        return true;
    std::string name = m_name.substr(0, comma);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.pop_back();
    m_name = name;
    // ReadDatFile has already saved the section under the uncut name, so the shortened one reaches
    // the database through this second Save.
    if (store && !Save(-1, 0, g_pDatabase))
        return false;
    if (announce)
        velmora::ReportText(velmora::MessageKind::Information, velmora::MessageButtons::Ok,
            velmora::LoadString(kStoredAs) + m_name + "'", kStoredAs);
    return true;
}

bool CProfilo::WriteTxtFile(const std::filesystem::path& file)
{
    return WriteText(file, velmora::BuildTxtSection(TextRecord(*this)));
}

// ---- file names -------------------------------------------------------------------------------

void MakeValidFileName(std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // The index moves by whole UTF-8 characters, so a letter stored in two bytes becomes one
    // hyphen and not two.
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const size_t n = velmora::DecodeUtf8(text, i, c);
        i += n;
        if (c >= 128) {
            out += '-';
            continue;
        }
        switch (c) {
        // Dots become commas, so "1.5/A" turns into "1,5-A" and no part of the name can be taken
        // for an extension.
        case ':':
        case '.':
            out += ',';
            break;
        case '*':
        case '\\':
        case '|':
        case '"':
        case '<':
        case '>':
        case '/':
        case '?':
            out += '-';
            break;
        default:
            out += static_cast<char>(c);
        }
    }
    text = velmora::TrimBlanks(out);
}
