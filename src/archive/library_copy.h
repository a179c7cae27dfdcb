// Copying and moving sections, optionally with their polars, from one library file to another.
//
// A copy is one transaction on the destination: a STOP in either phase rolls back everything it
// wrote. Each new polar header's id is read back from its insert. A move deletes from the source,
// after a committed copy, exactly the sections that copy stored (passed-over ones stay).
#pragma once

#include <string>
#include <vector>

class CDatabase;

namespace velmora {

enum class ClashPolicy {
    Overwrite = 0,  // the destination's section of that name is replaced by a new row
    LeaveOut = 1,   // a section whose name the destination has is passed over
    Rename = 2,     // stored beside it under a name made unique ("Name~1", ...)
};

// The progress dialog's side: the phase's text (62682 sections, 62683 polars) and the steps;
// Step returns false when STOP was pressed (it may pump window messages).
class ICopyProgress {
public:
    virtual ~ICopyProgress() = default;
    virtual void Phase(int textId) = 0;
    virtual bool Step(int done, int total) = 0;
};

struct CCopyResult {
    bool committed = false;  // the copy's transaction was committed
    bool completed = false;  // ... and no store failed
    bool stopped = false;    // STOP: nothing written
    std::vector<long> sourceIds;  // the sections stored in the destination, by their source ids
    std::vector<long> newIds;     // and their ids there
};

CCopyResult CopySections(CDatabase& source, CDatabase& destination, const std::vector<std::string>& names,
                         ClashPolicy policy, bool withPolars, ICopyProgress* progress = nullptr);

// A copy, then (when it completed) the deletion from the source of the sections it stored. A
// failed deletion is reported (false).
CCopyResult MoveSections(CDatabase& source, CDatabase& destination, const std::vector<std::string>& names,
                         ClashPolicy policy, bool withPolars, ICopyProgress* progress = nullptr,
                         bool* deleted = nullptr);

}  // namespace velmora
