/*
 * Produces the block dialog's texts by filling string-table formats with the record's measures.
 * Each format gets a number with four decimals and the unit word, and each result is paired with
 * its control's id.
 */
#include "simulator/block_texts.h"

#include "platform/string_table.h"
#include "platform/text_format.h"
#include "simulator/percorso_taglio.h"
#include "simulator/simulator_messages.h"

namespace velmora {

namespace {

// The table's "%.4lf" takes the number already written in the "C" locale; the rest of the
// format is used as it stands.
std::string Format(int id, double value, const char* unit)
{
    std::string format = LoadString(id);
    std::string number = FormatFixed(value, 4);
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // Near the end compare sees only the characters left, so a cut-off placeholder is copied
        // as plain text.
        if (format.compare(i, 5, "%.4lf") == 0) {
            out += number;
            // The loop's own increment skips the fifth character.
            i += 4;
        } else if (format.compare(i, 2, "%s") == 0) {
            out += unit;
            ++i;
        } else if (format.compare(i, 2, "%%") == 0) {
            out += '%';
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

}  // namespace

std::array<CBlockText, 7> BlockDialogTexts(const CPercorsoTaglio& r)
{
    const char* unit = r.m_unit != 0 ? "inches" : "mm";
    // The X offset comes from the block's bottom because ComputeBounds keeps path x values in
    // bottom and top.
    return {{{1000, Format(kMsgBlockLength, r.m_length, unit)},
             {1001, Format(kMsgBlockWidth, r.m_width, unit)},
             {1002, Format(kMsgBlockThickness, r.m_thickness, unit)},
             {1003, Format(kMsgBlockXOffset, r.m_block.bottom, unit)},
             {1006, Format(kMsgBlockYOffset, r.m_offsetY, unit)},
             {1004, Format(kMsgBlockLeftDistance, r.m_leftDistance, unit)},
             {1005, Format(kMsgBlockRightDistance, r.m_rightDistance, unit)}}};
}

}  // namespace velmora
