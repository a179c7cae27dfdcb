// The block dialog's texts: four decimals with a point whatever the user's locale, and the unit
// word of the record.
#include "simulator/block_texts.h"

#include "simulator/percorso_taglio.h"
#include "viewer/companion.h"

#include <gtest/gtest.h>

#include <clocale>

namespace velmora {
namespace {

TEST(BlockTextsTest, FourDecimalsWithAPointAndTheUnitWord)
{
    ApplyCompanionStrings(BraskoValues(), "", kCompanionEnglish);
    CPercorsoTaglio r;
    r.m_length = 500, r.m_width = 71.25f, r.m_thickness = 25, r.m_offsetY = 5;
    r.m_leftDistance = 10, r.m_rightDistance = 30;
    r.m_block.bottom = -1.5;
    // A locale with a decimal comma, where there is one: the texts keep their point.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    for (const char* comma : {"it_IT.UTF-8", "it_IT.utf8", "de_DE.UTF-8"})
        if (std::setlocale(LC_NUMERIC, comma))
            break;
    auto texts = BlockDialogTexts(r);
    const int controls[7] = {1000, 1001, 1002, 1003, 1006, 1004, 1005};
    const char* expected[7] = {"Length = 500.0000 mm",       "Width = 71.2500 mm",
                               "Thickness = 25.0000 mm",     "X offset (dx) = -1.5000 mm",
                               "Y offset (dy) = 5.0000 mm",  "Left distance (L) = 10.0000 mm",
                               "Right distance (R) = 30.0000 mm"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(texts[i].control, controls[i]);
        EXPECT_EQ(texts[i].text, expected[i]);
    }
    r.m_unit = 1;
    EXPECT_EQ(BlockDialogTexts(r)[0].text, "Length = 500.0000 inches");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace velmora
