/*
 * Moves sections between the archive and section files, and copies, deletes and normalises them by
 * name. A table ties each file kind to its menu commands, extension and dialog filter, and ReadOne
 * and WriteOne pick the CProfilo reader or writer for that kind. Exports, copies and normalising
 * first load the named section into a local record, then write or store that record. Imports go
 * the other way and look at the connections' last failure to decide whether going on makes sense.
 * A separate hook lets archive windows ask the application to open a document.
 */
#include "archive/archive_management.h"

#include "platform/reporter.h"
#include "platform/string_table.h"
#include "shared/database/database.h"
#include "shared/database/database_transaction.h"
#include "shared/section/profilo.h"

#include <sqlite3.h>

#include <cctype>
#include <set>

namespace velmora {

namespace {

constexpr int kImportStopped = 64220;

// One row per kind, searched in order by FileFormat, ImportKindOf and ExportKindOf. A new kind
// needs a row here and a case in both ReadOne and WriteOne.
const SectionFileFormat kFormats[] = {
    {SectionFileKind::Cor, 32902, 32905, ".cor", "cor", "*.cor", 62559},
    {SectionFileKind::Dat, 32901, 32904, ".dat", "dat", "*.dat", 62487},
    {SectionFileKind::Pro, 32900, 32903, ".pro", "pro", "*.pro", 62486},
    {SectionFileKind::Koo, 33030, 33031, ".koo", "koo", "*.koo", 62671},
    {SectionFileKind::Txt, 0, 32906, ".txt", "txt", "*.txt", 63050},
};

std::string Lower(std::string s)
{
    // The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
    // char can hold for accented letters.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool ReadOne(SectionFileKind kind, CProfilo& p, const std::filesystem::path& file, bool normalise,
             CDatabase* database)
{
    switch (kind) {
    case SectionFileKind::Cor: return p.ImportCorFile(file, normalise);
    case SectionFileKind::Dat: return p.ReadDatFile(file, true, normalise, true);
    case SectionFileKind::Koo: return p.ImportKooFile(file, true, normalise, true);
    case SectionFileKind::Pro:
        // The V1 reader runs only when V2 rejects the file. Neither is given the database, so this
        // case has to store the record itself.
        if (!p.ReadProFileV2(file, false, normalise) && !p.ReadProFileV1(file, false, normalise))
            return false;
        // The id goes back to -1 after reading, so that Save makes a new row instead of writing
        // over an existing one.
        p.m_id = -1;
        return p.Save(-1, 0, database);
    case SectionFileKind::Txt: break;
    }
    return false;
}

bool WriteOne(SectionFileKind kind, CProfilo& p, const std::filesystem::path& file)
{
    switch (kind) {
    case SectionFileKind::Cor: return p.WriteCorFile(file);
    case SectionFileKind::Dat: return p.WriteDatFile(file, false);
    case SectionFileKind::Pro: return p.WriteProFile(file);
    case SectionFileKind::Koo: return p.WriteKooFile(file);
    case SectionFileKind::Txt: return p.WriteTxtFile(file);
    }
    return false;
}

std::function<void()>& Opener()
{
    // Being local to the function, the hook is built at first use, so it can be set even during
    // static initialisation.
    static std::function<void()> opener;
    return opener;
}

}  // namespace

const SectionFileFormat& FileFormat(SectionFileKind kind)
{
    for (const SectionFileFormat& f : kFormats)
        if (f.kind == kind)
            return f;
    // A kind without a row falls back to the .cor entry, which keeps the returned reference valid.
    return kFormats[0];
}

std::optional<SectionFileKind> ImportKindOf(int command)
{
    for (const SectionFileFormat& f : kFormats)
        if (f.importCommand == command)
            return f.kind;
    return std::nullopt;
}

std::optional<SectionFileKind> ExportKindOf(int command)
{
    for (const SectionFileFormat& f : kFormats)
        if (f.exportCommand == command)
            return f.kind;
    return std::nullopt;
}

std::string FileDialogFilter(SectionFileKind kind)
{
    std::string filter = LoadString(FileFormat(kind).filterString);
    // Closing bars and blanks go first, so "A|*.dat||" becomes "A|*.dat". Only then does a missing
    // bar show that the string is a bare label, which gets the kind's pattern: "A" becomes
    // "A|*.txt" for the text kind.
    while (!filter.empty() && (filter.back() == '|' || filter.back() == ' '))
        filter.pop_back();
    // The text file's filter names no pattern of its own.
    if (filter.find('|') == std::string::npos)
        filter += std::string("|") + FileFormat(kind).pattern;
    return filter;
}

ImportResult ImportSectionFiles(SectionFileKind kind, const std::vector<std::filesystem::path>& files,
                                bool normalise, CDatabase* database)
{
    ImportResult result;
    CProfilo p(0);
    // The text readers store through the program's connection, the .pro reader through the one
    // given: a failure is looked for on both.
    CDatabase* connections[] = {database, g_pDatabase};
    for (const std::filesystem::path& file : files) {
        // The record is shared by all the files, so whatever the last one left in these fields
        // must be cleared before the next read.
        p.m_id = -1;
        p.m_name.clear();
        p.m_notes.clear();
        HeldReports held;
        // Failures are wiped before each file, so that one found after a failed read belongs to
        // this file and not to an earlier one.
        for (CDatabase* c : connections)
            if (c != nullptr)
                c->ClearLastFailure();
        if (ReadOne(kind, p, file, normalise, database)) {
            ++result.stored;
            result.lastName = p.m_name;
            continue;
        }
        for (CDatabase* c : connections) {
            // A file that is merely unreadable, or fails in a way that may not recur, ends up here
            // without a permanent failure; it is not counted and the loop goes on.
            if (c == nullptr || !IsPermanentWriteFailure(c->LastFailure()))
                continue;
            // Every later file would fail the same way: one word for the whole import.
            held.Discard();
            result.stopped = true;
            ReportError(kImportStopped, sqlite3_errstr(c->LastFailure()), result.stored,
                        static_cast<int>(files.size()));
            return result;
        }
    }
    return result;
}

bool ExportSection(SectionFileKind kind, const std::string& name, const std::filesystem::path& file,
                   CDatabase* database)
{
    CProfilo p(0);
    // The empty name is tested first, so no load is tried for it.
    if (name.empty() || !p.LoadByName(name, false, database))
        return false;
    return WriteOne(kind, p, file);
}

std::string ProposedFileName(const std::string& name, const char* extension)
{
    std::string clean = name;
    MakeValidFileName(clean);
    return clean + extension;
}

std::vector<std::string> ExportFileNames(const std::vector<std::string>& names, const char* extension)
{
    std::vector<std::string> out;
    std::set<std::string> taken;
    for (const std::string& name : names) {
        std::string base = name;
        MakeValidFileName(base);
        std::string candidate = base + extension;
        // Suffixed names are checked too, so a section already called "abc~1" cannot collide. If
        // cleaning leaves them unchanged, "Abc", "abc" and "ABC" give "Abc.dat", "abc~1.dat" and
        // "ABC~2.dat": the set holds lower-case forms while the result keeps the letters as
        // written.
        for (int k = 1; taken.count(Lower(candidate)) != 0; ++k)
            candidate = base + "~" + std::to_string(k) + extension;
        taken.insert(Lower(candidate));
        out.push_back(candidate);
    }
    return out;
}

std::vector<std::filesystem::path> ExportSections(SectionFileKind kind, const std::vector<std::string>& names,
                                                  const std::filesystem::path& folder, CDatabase* database)
{
    std::vector<std::filesystem::path> written;
    // Names are worked out for the whole selection before anything loads, so files[i] belongs to
    // names[i]; a section that fails to load leaves its file name unused.
    const std::vector<std::string> files = ExportFileNames(names, FileFormat(kind).extension);
    CProfilo p(0);
    for (size_t i = 0; i < names.size(); ++i) {
        if (!p.LoadByName(names[i], false, database))
            continue;
        const std::filesystem::path file = folder / files[i];
        if (WriteOne(kind, p, file))
            written.push_back(file);
    }
    return written;
}

std::string DuplicateSection(const std::string& name, CDatabase* database)
{
    CProfilo p(0);
    if (name.empty() || !p.LoadByName(name, false, database))
        return std::string();
    // Dropping the loaded id turns the store into an insert, leaving the source section untouched.
    // The name is read back from the record because Save may have changed it to keep it unique.
    p.m_id = -1;
    return p.Save(-1, 0, database) ? p.m_name : std::string();
}

int DeleteSections(const std::vector<std::string>& names, CDatabase* database)
{
    int deleted = 0;
    // A name that cannot be deleted is left out of the count and does not stop the others.
    for (const std::string& name : names)
        if (CProfilo::DeleteByName(name, database))
            ++deleted;
    return deleted;
}

std::string NormaliseSection(const std::string& name, CDatabase* database)
{
    CProfilo p(0);
    if (name.empty() || !p.LoadByName(name, false, database))
        return std::string();
    // Unlike DuplicateSection, the loaded id stays in the record, so the section itself is
    // replaced rather than copied.
    return p.NormalizeAndSave(-1, 0, database) ? p.m_name : std::string();
}

void SetDocumentOpener(std::function<void()> opener)
{
    // A later call replaces the earlier opener, and an empty function removes it.
    Opener() = std::move(opener);
}

bool OpenRequestedDocument()
{
    if (!Opener())
        return false;
    Opener()();
    // True says that the opener was called, not that a window opened.
    return true;
}

}  // namespace velmora
