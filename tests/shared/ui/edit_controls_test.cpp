/*
 * Tests the edit fields for integers, reals, lengths and file names by sending key and character
 * events to their native controls, then reading the text or the field's value. The fixture creates
 * the three number fields in a frame that is not shown and points the global units object at its
 * own, so a test can change the unit at any moment. A key handler that returns true has consumed
 * the key; false leaves it to the native control. Stepping runs a table of single key presses,
 * while the other tests cover typing, stored precision, binding to variables and refused
 * characters.
 */
#include "shared/ui/file_name_edit.h"
#include "shared/ui/int_edit.h"
#include "shared/ui/length_edit.h"
#include "shared/ui/numeric_edit_binder.h"
#include "shared/ui/real_edit.h"
#include "shared/settings/unita_misura.h"

#include "support/temp_dir.h"
#include "wx_test_app.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <memory>
#include <string>

namespace velmora {
namespace {

// LengthMm and LengthIn are the same control under a different unit code.
enum class Field { Int, Real, LengthMm, LengthIn };

// One key press: the text before it, the key, and the exact text expected after it, in the unit of
// the field.
struct StepCase {
    const char* name;
    Field field;
    const char* before;
    int key;
    const char* after;
};

class Fields : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "fields");
        units = std::make_unique<CDialUnitaMisura>();
        // The length field converts through this global. TearDown clears it before `units` is
        // destroyed, so it is not left pointing at a dead object.
        g_pUnitaMisura = units.get();
        intEdit.Create(frame);
        realEdit.Create(frame);
        lengthEdit.Create(frame);
    }
    void TearDown() override
    {
        g_pUnitaMisura = nullptr;
        frame->Destroy();
        test::Flush();
    }
    // Types a character as the toolkit would: the native field inserts it when no handler
    // consumed the key.
    static void Type(wxTextCtrl* ctrl, const std::string& chars)
    {
        // The cast to unsigned char keeps bytes above 127 positive where char is signed.
        for (char c : chars)
            if (!test::SendChar(ctrl, static_cast<unsigned char>(c)))
                ctrl->WriteText(wxString(c));
    }

    // Declared first, so it exists before SetUp builds `units`, which reads the settings, and is
    // destroyed after it.
    test::TempProgramFolder folder;
    std::unique_ptr<CDialUnitaMisura> units;
    wxFrame* frame = nullptr;
    CIntEdit intEdit;
    CRealEdit realEdit;
    CLengthEdit lengthEdit;
};

class Stepping : public Fields, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Stepping, KeyGivesTheExpectedText)
{
    const StepCase& c = GetParam();
    wxTextCtrl* ctrl = c.field == Field::Int ? intEdit.GetCtrl() : c.field == Field::Real ? realEdit.GetCtrl()
                                                                                          : lengthEdit.GetCtrl();
    units->SetCode(c.field == Field::LengthIn ? 1 : 0);
    ctrl->ChangeValue(wxString::FromUTF8(c.before));
    EXPECT_TRUE(test::SendKeyDown(ctrl, c.key));  // handled: neither the caret nor the dialog sees it
    EXPECT_EQ(ctrl->GetValue().utf8_string(), c.after);
}

// Integers step by 1, or 10 with the Page keys. Reals and lengths step by 1 % of the value but at
// least 0.5, and with the Page keys by 10 % but at least 2.5: 100 goes to 110, 10 to 12.5. A
// negative value gets the minimum, so -100 goes to -97.5. At or very near zero the step is 1, even
// for a Page key.
INSTANTIATE_TEST_SUITE_P(
    Table, Stepping,
    ::testing::Values(
        StepCase{"IntPageDown", Field::Int, "7", WXK_PAGEDOWN, "-3"},
        StepCase{"IntUpFromMinus3", Field::Int, "-3", WXK_UP, "-2"},
        StepCase{"IntPageUp", Field::Int, "7", WXK_PAGEUP, "17"},
        StepCase{"IntDownKeypad", Field::Int, "0", WXK_NUMPAD_DOWN, "-1"},
        StepCase{"IntFromText", Field::Int, "12abc", WXK_UP, "13"},
        StepCase{"RealEmptyUp", Field::Real, "", WXK_UP, "1.00"},
        StepCase{"RealZeroDown", Field::Real, "0", WXK_DOWN, "-1.00"},
        StepCase{"Real100PageUp", Field::Real, "100", WXK_PAGEUP, "110.00"},
        StepCase{"Real100Up", Field::Real, "100", WXK_UP, "101.00"},
        StepCase{"Real10PageUp", Field::Real, "10", WXK_PAGEUP, "12.50"},
        StepCase{"Real10Down", Field::Real, "10", WXK_DOWN, "9.50"},
        StepCase{"RealMinus100PageUp", Field::Real, "-100", WXK_PAGEUP, "-97.50"},
        StepCase{"RealMinus100Up", Field::Real, "-100", WXK_UP, "-99.50"},
        StepCase{"RealNearZeroPageDown", Field::Real, "0.00005", WXK_PAGEDOWN, "-1.00"},
        StepCase{"LengthMmZeroUp", Field::LengthMm, "0.00", WXK_UP, "1.00"},
        StepCase{"LengthMmPageUp", Field::LengthMm, "25.4", WXK_PAGEUP, "27.94"},
        // Inches: the step is taken on the millimetres. 0 in -> 1 mm = 0.03937 in.
        StepCase{"LengthInZeroUp", Field::LengthIn, "0.000", WXK_UP, "0.039"},
        // 1 in = 25.4 mm; + 2.54 mm = 27.94 mm = 1.100 in.
        StepCase{"LengthInPageUp", Field::LengthIn, "1.000", WXK_PAGEUP, "1.100"},
        // 25.4 mm + 0.5 mm = 25.9 mm = 1.0197 in, shown 1.020.
        StepCase{"LengthInUp", Field::LengthIn, "1.000", WXK_UP, "1.020"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Fields, OtherKeysPassThrough)
{
    intEdit.GetCtrl()->ChangeValue("5");
    EXPECT_FALSE(test::SendKeyDown(intEdit.GetCtrl(), WXK_LEFT));
    EXPECT_FALSE(test::SendKeyDown(realEdit.GetCtrl(), 'A'));
    EXPECT_EQ(intEdit.GetCtrl()->GetValue(), "5");
}

TEST_F(Fields, RealTypingTakesOnlyItsCharacters)
{
    Type(realEdit.GetCtrl(), "1,5");
    EXPECT_EQ(realEdit.GetCtrl()->GetValue(), "15");  // the comma is not the separator
    realEdit.GetCtrl()->ChangeValue("");
    // The letters e and x are dropped, so an exponent cannot be typed: the remaining characters
    // read -2.53, not -2500.
    Type(realEdit.GetCtrl(), "-2.5e3x");
    EXPECT_EQ(realEdit.GetCtrl()->GetValue(), "-2.53");
    EXPECT_DOUBLE_EQ(realEdit.GetValue(), -2.53);
    EXPECT_FALSE(test::SendChar(realEdit.GetCtrl(), 8));       // Backspace passes
    EXPECT_TRUE(test::SendChar(realEdit.GetCtrl(), 0xE8));     // an accented letter does not
    EXPECT_FALSE(test::SendKeyDown(realEdit.GetCtrl(), WXK_HOME));
}

TEST_F(Fields, IntTypingAndAccessors)
{
    // An integer field drops the dot as well as the letter, so the digits run together to -421.
    Type(intEdit.GetCtrl(), "-4.2a1");
    EXPECT_EQ(intEdit.GetCtrl()->GetValue(), "-421");
    EXPECT_EQ(intEdit.GetInt(), -421);
    // Too large for 32 bits, so a value cut down to int on the way would show.
    intEdit.SetLong(1234567890123L);
    EXPECT_EQ(intEdit.GetCtrl()->GetValue(), "1234567890123");
    // Pasted text is not filtered; the value is its leading number.
    intEdit.GetCtrl()->ChangeValue("  42 mm");
    EXPECT_EQ(intEdit.GetInt(), 42);
}

TEST_F(Fields, LengthValueCases)
{
    units->SetCode(1);
    // Here -1 asks for the unit's own decimals, 3 for inches. The last argument tells whether the
    // number is raw, in the shown unit (true), or in millimetres (false).
    lengthEdit.SetValue(25.4, -1, false);
    EXPECT_EQ(lengthEdit.GetCtrl()->GetValue(), "1.000");
    EXPECT_DOUBLE_EQ(lengthEdit.GetValue(false), 25.4);
    EXPECT_DOUBLE_EQ(lengthEdit.GetValue(true), 1.0);
    lengthEdit.SetValue(50.8, 1, false);
    EXPECT_EQ(lengthEdit.GetCtrl()->GetValue(), "2.0");
    lengthEdit.SetValue(3.14159, 0, true);  // raw with fewer than 1 decimal: 2 places
    EXPECT_EQ(lengthEdit.GetCtrl()->GetValue(), "3.14");
}

TEST_F(Fields, AnUntouchedValueComesBackExactlyAndATypedOneAsTyped)
{
    units->SetCode(1);
    lengthEdit.SetValue(8.0, -1, false);  // shown as 0.315 in, which is 8.001 mm
    EXPECT_EQ(lengthEdit.GetCtrl()->GetValue(), "0.315");
    // Ten confirmations without an edit. Parsing the shown 0.315 would turn 8.0 into 8.001 in the
    // first round; the field instead returns the exact value it was given as long as the text is
    // unchanged.
    for (int ok = 0; ok < 10; ++ok)
        lengthEdit.SetValue(lengthEdit.GetValue(false), -1, false);
    EXPECT_EQ(lengthEdit.GetValue(false), 8.0);
    lengthEdit.GetCtrl()->ChangeValue("0.5");
    EXPECT_DOUBLE_EQ(lengthEdit.GetValue(false), 12.7);
    // The same text in another unit is a different length: it is read anew.
    lengthEdit.SetValue(8.0, -1, false);
    units->SetCode(0);
    EXPECT_DOUBLE_EQ(lengthEdit.GetValue(false), 0.315);

    // 6.125 is exact in binary, so rounding to two places is a tie, which goes to the even digit:
    // 6.12. The field still returns 6.125 until the text changes.
    realEdit.SetValue(6.125, 2);
    EXPECT_EQ(realEdit.GetCtrl()->GetValue(), "6.12");
    EXPECT_EQ(realEdit.GetValue(), 6.125);
    realEdit.GetCtrl()->ChangeValue("6.1");
    EXPECT_DOUBLE_EQ(realEdit.GetValue(), 6.1);
}

TEST_F(Fields, BinderMovesLengthsInMillimetres)
{
    units->SetCode(1);
    double chordMm = 50.8;  // 2 inches
    long count = 3;
    // The binder works on the variables' addresses, so both must outlive the frame's transfers.
    // The first transfer fills the controls, the second writes the edited values back.
    CNumericEditBinder::BindLength(lengthEdit, &chordMm);
    CNumericEditBinder::BindLong(intEdit, &count);
    ASSERT_TRUE(frame->TransferDataToWindow());
    EXPECT_EQ(lengthEdit.GetCtrl()->GetValue(), "2.000");
    EXPECT_EQ(intEdit.GetCtrl()->GetValue(), "3");
    lengthEdit.GetCtrl()->ChangeValue("0.5");  // typed in inches
    intEdit.GetCtrl()->ChangeValue("-8");
    ASSERT_TRUE(frame->TransferDataFromWindow());
    EXPECT_DOUBLE_EQ(chordMm, 12.7);  // 0.5 x 25.4
    EXPECT_EQ(count, -8);
}

// Counts the beeps instead of sounding them, so that each refusal can be checked.
class CountingFileNameEdit : public CFileNameEdit {
public:
    int beeps = 0;

protected:
    void Beep() override { ++beeps; }
};

TEST_F(Fields, FileNameTypingBeepsOnRefusedCharacters)
{
    CountingFileNameEdit edit;
    wxTextCtrl* ctrl = edit.Create(frame);
    Type(ctrl, "a.b");
    EXPECT_EQ(ctrl->GetValue(), "ab");
    EXPECT_EQ(edit.beeps, 1);
    Type(ctrl, " #&_");
    EXPECT_EQ(ctrl->GetValue(), "ab #&_");
    // Nine refused characters on top of the dot refused earlier: 1 + 9 = 10 beeps, and the text
    // stays as it was.
    Type(ctrl, "*:\\|\"<>/?");
    EXPECT_EQ(edit.beeps, 10);
    EXPECT_TRUE(test::SendChar(ctrl, 0xE0));
    EXPECT_EQ(edit.beeps, 11);
    EXPECT_EQ(ctrl->GetValue(), "ab #&_");
    EXPECT_FALSE(test::SendKeyDown(ctrl, WXK_PAGEUP));  // no stepping
}

}  // namespace
}  // namespace velmora
