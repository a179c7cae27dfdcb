// The section preview card and the list of a section's stored polars, without a window.
#pragma once

#include <array>
#include <string>

class CDatabase;

namespace velmora {

// What the card shows of one archived section, read once when the card is built: the name, the
// notes, six lines of figures, the stored polars. The id is taken here, with the figures, so
// the polar list always belongs to the section the card shows.
struct SectionCard {
    bool found = false;
    long sectionId = -1;
    std::string name;
    std::string notes;
    std::array<std::string, 6> lines;
    int polarCount = 0;
    std::string polars;
};

SectionCard BuildSectionCard(const std::string& name, CDatabase* database);

// The text of the stored-polars list: a line "* Re = <Re> <modifications>  -> Punti calcolati = n"
// per polar (by Reynolds number, the plain polar first), then the total of their points.
// CR LF line ends.
std::string StoredPolarsText(long sectionId, CDatabase* database);

}  // namespace velmora
