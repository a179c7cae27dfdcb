/*
 * Answers questions about panel files by reading their settings from disk on each call, with no
 * cache between calls. A panel looked up by name goes through PanelFile, which cleans the name,
 * and the numbers read from that file decide the PanelKind, which in turn can decide whether a
 * command is enabled. The mutable state is the working folder, a function-local static shared by
 * the whole process. Duplicating searches for a free name with a counter, then claims it on disk
 * with a hard link, going round again when the name is already taken.
 */
#include "panels/panel_archive.h"

#include "platform/program_folder.h"
#include "platform/string_table.h"
#include "platform/text_format.h"
#include "shared/settings/ini_file.h"
#include "shared/settings/ini_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace velmora {

namespace fs = std::filesystem;

namespace {

constexpr int kMsgRibbed = 62855; // "Centinato"
constexpr int kMsgFoam = 62856; // "Polistirolo"
constexpr int kMsgCnc = 62948; // "Polistirolo CNC"
constexpr int kMsgAreaMetric = 62972;
constexpr int kMsgAreaInches = 62973;

// The flag decides whether the folder counts; while it is false the path stays empty and the
// settings file is asked instead.
struct WorkingFolder {
    bool set = false;
    fs::path folder;
};

WorkingFolder& TheWorkingFolder()
{
    static WorkingFolder w;
    return w;
}

// Appends "/" only when it is missing, so applying it twice changes nothing. An empty path stays
// empty, because adding a separator would turn it into the root folder.
fs::path WithSeparator(const fs::path& folder)
{
    std::string text = folder.string();
    if (!text.empty() && text.back() != '/')
        text += '/';
    return fs::path(text);
}

std::string OneLine(std::string text)
{
    // Searching resumes one past the inserted space, so consecutive marks each become a space:
    // "a<BR><BR>b" gives "a", two spaces, "b". The match is case-sensitive.
    for (size_t at = text.find("<BR>"); at != std::string::npos; at = text.find("<BR>", at + 1))
        text.replace(at, 4, " ");
    return text;
}

fs::path PanelFile(const fs::path& folder, const std::string& name)
{
    // A name with nothing left after cleaning gives an empty path, which callers must test before
    // opening; otherwise they would address a file called just ".pan".
    const std::string cleaned = CleanedPanelFileName(name);
    return cleaned.empty() ? fs::path() : folder / (cleaned + ".pan");
}

} // namespace

// ---- working folder ------------------------------------------------------------------------------

fs::path PanelsWorkingFolder()
{
    const WorkingFolder& w = TheWorkingFolder();
    if (w.set)
        return w.folder;
    // With no folder set, the settings are read again on each call, so a changed entry takes
    // effect without a restart.
    return WithSeparator(CIniFile().GetString("Panels", "PathPannelli", DefaultPanelsWorkingFolder().string()));
}

void SetPanelsWorkingFolder(const fs::path& folder)
{
    TheWorkingFolder() = { !folder.empty(), folder.empty() ? fs::path() : WithSeparator(folder) };
}

bool HasPanelsWorkingFolder()
{
    return TheWorkingFolder().set;
}

fs::path DefaultPanelsWorkingFolder()
{
    return WithSeparator(ProgramFolder() / "Panels");
}

// ---- list ----------------------------------------------------------------------------------------

std::string PanelTypeText(int tipoPannello, int dimaTipo)
{
    switch (tipoPannello) {
    case 1:
        return LoadString(kMsgRibbed);
    case 2:
        // Within type 2 only DimaTipo 2 means CNC. Any other value, including the -1 or 0 used as
        // default for a missing key, counts as foam.
        return LoadString(dimaTipo == 2 ? kMsgCnc : kMsgFoam);
    default:
        return {};
    }
}

std::vector<CPanelRow> ListPanelFiles(const fs::path& folder)
{
    std::vector<CPanelRow> rows;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return rows;
    for (const fs::directory_entry& entry : it) {
        std::error_code typeError;
        if (!entry.is_regular_file(typeError))
            continue;
        const std::string file = entry.path().filename().string();
        // The extension is compared case-sensitively, so "wing.PAN" is skipped. The length test
        // also drops a file named just ".pan", which would give a row with an empty name.
        if (file.size() <= 4 || file.compare(file.size() - 4, 4, ".pan") != 0)
            continue;
        CIniText text;
        // An unreadable file reads as empty: a row of its name alone.
        text.LoadSections(entry.path(), { "Header", "Gen", "TipoDima" });
        // The -1 default matches no panel type, so a file without this key gets an empty type text
        // and still has its row.
        const int tipo = text.GetInt("Header", "TipoPannello", -1);
        const int planform = text.GetInt("Gen", "TipoPianta", 0);
        const int dima = text.GetInt("TipoDima", "DimaTipo", -1);
        if (tipo == 2 && dima == 2 && planform != 0)
            continue;
        rows.push_back({ file.substr(0, file.size() - 4), PanelTypeText(tipo, dima),
            OneLine(text.GetString("Gen", "Descrizione", "")) });
    }
    return rows;
}

int ReadPanelType(const fs::path& folder, const std::string& name)
{
    const fs::path file = PanelFile(folder, name);
    return file.empty() ? -1 : CIniFile(file).GetInt("Header", "TipoPannello", -1);
}

int ReadTemplateType(const fs::path& folder, const std::string& name)
{
    const fs::path file = PanelFile(folder, name);
    return file.empty() ? 0 : CIniFile(file).GetInt("TipoDima", "DimaTipo", 0);
}

// The template type is read only for type 2, which costs a second opening of the file; ribbed
// panels and unknown types are settled by the first read.
std::optional<PanelKind> ArchivePanelKind(const fs::path& folder, const std::string& name)
{
    switch (ReadPanelType(folder, name)) {
    case 1:
        return PanelKind::Ribbed;
    case 2:
        return ReadTemplateType(folder, name) == 2 ? PanelKind::Cnc : PanelKind::Foam;
    default:
        return std::nullopt;
    }
}

// ---- commands ------------------------------------------------------------------------------------

const std::vector<CArchiveMenu>& ArchiveMenus()
{
    using namespace archive_cmd;
    // Built on the first call and kept until exit, so the returned reference stays valid. The 0
    // entries are not command ids.
    static const std::vector<CArchiveMenu> menus = {
        { 64980, { kNewRibbed, kNewFoam, kNewCnc, 0, kModify, kDelete, kDuplicate } },
        { 64981, { kPlanformPreview, kPlanformDocument, kWingArea } },
        { 64982, { kLayout, kContourLayout, kSheetsDocument, kContourDocument } },
        { 64983, { kCutPathDocument, kExportGCode, kSimulation } },
        { 64984, { kMould } },
        { 64985, { kNoseLayout, kNoseDocument } },
        { 64986, { kParameters, kHotWire, kCncSettings, 0, kChangeFolder, kDefaultFolder } },
    };
    return menus;
}

// The regular rule adds 100000, so command 33083 has text 133083; the CNC settings command is the
// one exception.
int ArchiveMenuTextId(int command)
{
    // The program's own menus give 133126 to another command.
    return command == archive_cmd::kCncSettings ? 64991 : 100000 + command;
}

bool IsArchiveCommandEnabled(int command, int selected, std::optional<PanelKind> kind)
{
    using namespace archive_cmd;
    switch (command) {
    case kNewRibbed:
    case kNewFoam:
    case kNewCnc:
    case kParameters:
    case kHotWire:
    case kCncSettings:
    case kChangeFolder:
    case kDefaultFolder:
        return true;
    case kLayout:
    case kContourLayout:
    case kSheetsDocument:
    case kContourDocument:
        // An empty kind also compares unequal to Cnc, so these commands are enabled for a file of
        // no kind, while the CNC group below needs a definite Cnc.
        return selected == 1 && kind != PanelKind::Cnc;
    case kCutPathDocument:
    case kExportGCode:
    case kSimulation:
        return selected == 1 && kind == PanelKind::Cnc;
    default:
        return selected == 1;
    }
}

// ---- duplicate -----------------------------------------------------------------------------------

namespace {

// One step of the counter rule on a candidate path's text.
std::string NextCandidate(const std::string& candidate)
{
    const size_t tilde = candidate.rfind('~');
    // Seven characters hold "~", at most two digits and ".pan". So "a~9.pan" gives "a~10.pan", but
    // "a~99.pan" gives "a~100.pan", whose tail is too long to count on, and the next step is
    // "a~100~1.pan". The limit also keeps the number far from overflow.
    if (tilde != std::string::npos && candidate.size() - tilde <= 7) {
        long long number = 0;
        for (size_t i = tilde + 1; i < candidate.size() && candidate[i] >= '0' && candidate[i] <= '9'; ++i)
            number = number * 10 + (candidate[i] - '0');
        // A tilde without a positive number after it is part of the name: "a~b.pan" becomes
        // "a~b~1.pan".
        if (number > 0)
            return candidate.substr(0, tilde + 1) + std::to_string(number + 1) + ".pan";
    }
    return candidate.substr(0, candidate.size() - 4) + "~1.pan";
}

// Looks at the entry itself without following a symbolic link, so a dangling link counts as taken,
// just as link() refuses its name. A status that cannot be read counts as free.
bool Exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

} // namespace

fs::path DuplicateCandidate(const fs::path& source)
{
    std::string candidate = source.string();
    while (Exists(candidate))
        candidate = NextCandidate(candidate);
    return fs::path(candidate);
}

std::optional<fs::path> DuplicatePanelFile(const fs::path& source)
{
    std::string bytes;
    {
        std::ifstream in(source, std::ios::binary);
        if (!in)
            return std::nullopt;
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad())
            return std::nullopt;
    }
    // The copy is written whole under a private name and then linked to its own name: a link
    // never replaces a file, so a name another copy took in the meantime is refused and the next
    // one is tried, and no reader ever sees half a copy.
    const fs::path folder = source.parent_path();
    // The temporary file sits in the source's folder because a hard link cannot cross file
    // systems. Its ".tmp" ending keeps it out of ListPanelFiles while it is being written.
    std::random_device seed;
    const std::string temporary
        = (folder / (".dup-" + std::to_string(::getpid()) + "-" + std::to_string(seed()) + ".tmp")).string();
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::nullopt;
    size_t written = 0;
    // write() may accept only part of the data, so the loop continues from the count reached and
    // retries when a signal interrupts it. Any other failure leaves written short, and complete
    // becomes false.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    // The data is flushed before the final name exists, and close() is checked too since it can
    // report a late write error. If either fails no link is made, and the temporary file is still
    // removed below.
    const bool complete = written == bytes.size() && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    std::optional<fs::path> copy;
    if (complete && closed) {
        std::string candidate = DuplicateCandidate(source).string();
        // Bounded: every refusal means a file of that name now exists.
        for (int attempt = 0; attempt < 10000; ++attempt) {
            if (::link(temporary.c_str(), candidate.c_str()) == 0) {
                copy = fs::path(candidate);
                break;
            }
            // Only a taken name is worth another try. Other errors, such as a file system without
            // hard links, would recur for each candidate.
            if (errno != EEXIST)
                break;
            candidate = DuplicateCandidate(candidate).string();
        }
    }
    ::unlink(temporary.c_str());
    return copy;
}

// ---- area ----------------------------------------------------------------------------------------

std::string WingAreaText(double squareMillimetres, bool inches)
{
    // One square inch is 645.16 mm² and one dm² is 10,000 mm², so 250,000 mm² prints as 387.50 or
    // 25.00.
    return inches ? FormatString(kMsgAreaInches, squareMillimetres * 0.0015500031000062)
                  : FormatString(kMsgAreaMetric, squareMillimetres * 0.0001);
}

} // namespace velmora
