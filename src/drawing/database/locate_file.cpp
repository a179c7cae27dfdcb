/*
 * Asks the user in a loop about a reference path until it leads to a readable file or the user
 * gives up. LocateMissingFile works on a copy of the path and gets each new candidate from the
 * callback SetFileChooser keeps in a function-local static.
 */
#include "drawing/database/locate_file.h"

#include "platform/reporter.h"
#include "platform/string_table.h"

#include <filesystem>
#include <fstream>

namespace velmora {

namespace {

FileChooser& Chooser()
{
    static FileChooser chooser;
    return chooser;
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool Readable(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}

}  // namespace

FileChooser SetFileChooser(FileChooser chooser)
{
    FileChooser previous = std::move(Chooser());
    Chooser() = std::move(chooser);
    return previous;
}

int LocateMissingFile(std::string& path, int& changed)
{
    changed = 0;
    std::string candidate = path;
    bool declined = false;
    bool exists = Exists(candidate);
    bool readable = exists && Readable(candidate);
    while (!(exists && readable) && !declined) {
        const int id = exists ? kMsgReferenceNotReadable : kMsgReferenceNotFound;
        if (ReportMessage(MessageKind::Error, MessageButtons::YesNo, id, candidate.c_str()) != Answer::Yes) {
            declined = true;
            break;
        }
        std::string chosen;
        // An empty std::function counts as a cancel; calling it would throw.
        if (!Chooser() || !Chooser()(candidate, LoadString(kStrDrawingFileFilter), chosen)) {
            declined = true;
            break;
        }
        // Set before the new choice is tested, so it stays 1 even when that file is then declined
        // and path keeps its old value.
        changed = 1;
        candidate = chosen;
        exists = Exists(candidate);
        readable = exists && Readable(candidate);
    }
    if (exists && readable && !declined)
        path = candidate;
    // Readability is ignored here: declining an unreadable file still gives 1.
    return exists ? 1 : 0;
}

}  // namespace velmora
