/*
 * Checks how a text with tags such as <ENTER> becomes a list of key events, and how those events
 * become the bytes a terminal receives. Constructing a CKeystrokeSender parses the text; Events
 * and RenderBytes then show the result without a console. Send returns false while it has no
 * console to write to.
 */
#include "xfoil/session/keystroke_sender.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace velmora {
namespace {

using E = KeystrokeEvent;

// The event's value stays at its default, so this suits only events without an argument.
E Key(std::uint8_t k, int action, int type = E::kKey)
{
    E e;
    e.key = k;
    e.action = action;
    e.type = type;
    return e;
}

TEST(KeystrokeSender, UpperCaseLettersAndEnterGiveThirteenEvents)
{
    CKeystrokeSender s("QUIT<ENTER>");
    // Each letter: SHIFT press, the key pressed and released, SHIFT release (4 x 3); ENTER.
    ASSERT_EQ(s.Events().size(), 13u);
    EXPECT_EQ(s.Events()[0], Key(16, E::kPress));
    EXPECT_EQ(s.Events()[1], Key('Q', E::kPressRelease));
    EXPECT_EQ(s.Events()[2], Key(16, E::kRelease));
    EXPECT_EQ(s.Events()[12], Key(13, E::kPressRelease));
    EXPECT_EQ(s.RenderBytes(), "QUIT\r");
}

TEST(KeystrokeSender, ShiftTagTypesTheNextLetterInUpperCase)
{
    // The tag holds for one letter: SHIFT is released right after it, and the key code is that of
    // the capital.
    CKeystrokeSender s("<SHIFT>a");
    std::vector<E> expected = {Key(16, E::kPress), Key('A', E::kPressRelease), Key(16, E::kRelease)};
    EXPECT_EQ(s.Events(), expected);
    EXPECT_EQ(s.RenderBytes(), "A");
}

struct Typed {
    const char* text;
    const char* bytes;
};

// The cast to unsigned matters: where char is signed, 0xc3 would be negative and index outside the
// digits. ESC, 0x1b, gives "\x1b" from 1 and 11.
std::string Escaped(const char* s)
{
    std::string out;
    for (; *s; ++s) {
        unsigned char c = static_cast<unsigned char>(*s);
        if (c < 0x20 || c >= 0x7f || c == '\\')
            out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
        else
            out += static_cast<char>(c);
    }
    return out;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Typed.
void PrintTo(const Typed& t, std::ostream* os)
{
    *os << '"' << Escaped(t.text) << '"';
}

class KeystrokeBytes : public ::testing::TestWithParam<Typed> {};

TEST_P(KeystrokeBytes, ReachTheTerminal)
{
    EXPECT_EQ(CKeystrokeSender(GetParam().text).RenderBytes(), GetParam().bytes);
}

// Unknown or unclosed tags are typed as they stand. The literal before "c" is split because c is a
// hex digit and would extend the escape \x02.
INSTANTIATE_TEST_SUITE_P(
    Texts, KeystrokeBytes,
    ::testing::Values(Typed{"a<b", "a<b"}, Typed{"ab<", "ab<"}, Typed{"x<FOO>y", "x<FOO>y"},
                      Typed{"<ENTER some text>", "\r"}, Typed{"<ENTER some text", "<ENTER some text"},
                      Typed{"<REPEAT 3>z<END_REPEAT>.", "zzz."}, Typed{"<REPEAT 1>z<END_REPEAT>", "z"},
                      Typed{"<REPEAT>z<END_REPEAT>", "z"},
                      // The CTRL release of the inner tag is skipped while the lock holds.
                      Typed{"<CTRL_LOCK>a<CTRL>b<CTRL_UNLOCK>c", "\x01\x02" "c"},
                      Typed{"<CAPSLOCK_ON>ab", "AB"}, Typed{"<CAPSLOCK_OFF>ab", "ab"},
                      Typed{"ALFA -2.5_x", "ALFA -2.5_x"}, Typed{"<DELAY 5>LOAD a.dat<ENTER>", "LOAD a.dat\r"},
                      Typed{"caf\xc3\xa9", "caf\xc3\xa9"}, Typed{"<ALT>x<BACK><UP>", "\x1bx\x7f\x1b[A"}));

TEST(KeystrokeSender, RepeatAndDelayCarryTheirArgument)
{
    // The repeat stays a start and end pair around one key here; only RenderBytes unrolls it.
    CKeystrokeSender s("<REPEAT 3>a<END_REPEAT><DELAY 250>");
    ASSERT_EQ(s.Events().size(), 4u);
    EXPECT_EQ(s.Events()[0].type, E::kRepeatStart);
    EXPECT_EQ(s.Events()[0].value, 3);
    EXPECT_EQ(s.Events()[2].type, E::kRepeatEnd);
    EXPECT_EQ(s.Events()[3].type, E::kPause);
    EXPECT_EQ(s.Events()[3].value, 250);
}

TEST(KeystrokeSender, NeverSendsWithoutItsOwnConsole)
{
    CKeystrokeSender s("QUIT<ENTER>");
    EXPECT_FALSE(s.Send());
    s.SetTargetWindow(nullptr);
    EXPECT_FALSE(s.Send());
}

}  // namespace
}  // namespace velmora
