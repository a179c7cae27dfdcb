/*
 * Turns a text with tags in angle brackets into key events and plays them as the bytes a terminal
 * would send, either to a console or into a string. Parse runs in the constructor and fills
 * m_events; Send and RenderBytes both hand that list to Play, so rendered bytes come from the same
 * code as typed ones. Play expands repeats and keeps the lock flags, while PlayEvent keeps the
 * held keys and makes the bytes. A console must be set before Send, which otherwise returns false.
 */
#include "xfoil/session/keystroke_sender.h"

#include "platform/text_format.h"
#include "xfoil/session/window_finder.h"
#include "xfoil/session/xfoil_console.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace velmora {

namespace {

using E = KeystrokeEvent;

// Marks a character that has no key in the layout: Parse puts the character itself in the event's
// value and PlayEvent sends it from there.
constexpr std::uint8_t kUnmapped = 255;
// A '<' with more characters than this before the next space or '>' is plain text. The longest
// names in the table have 14.
constexpr size_t kMaxTagName = 19;

// The punctuation keys of a US layout: key code, unshifted and shifted character.
struct OemKey {
    std::uint8_t key;
    char plain, shifted;
};
// Read in both directions: ScanCharacter goes from character to key and PlayEvent from key back to
// character, so one entry serves both.
constexpr OemKey kOemKeys[] = {{0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '_'},
                               {0xBE, '.', '>'}, {0xBF, '/', '?'}, {0xC0, '`', '~'}, {0xDB, '[', '{'},
                               {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'}};
// The index is the digit whose key types the character, so '!' stands at 1 and ')' at 0.
constexpr char kDigitsShifted[] = ")!@#$%^&*(";  // shifted 0..9

// The key and shift state (bit 1 SHIFT) that type a character on a US layout.
std::uint8_t ScanCharacter(unsigned char c, int* shiftBits)
{
    *shiftBits = 0;
    // Letter keys have the code of the capital: 'a' and 'A' both give 65, and only the shift bit
    // tells them apart.
    if (c >= 'a' && c <= 'z')
        return static_cast<std::uint8_t>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') {
        *shiftBits = 1;
        return c;
    }
    if (c >= '0' && c <= '9')
        return c;
    if (c == ' ')
        return 0x20;
    // Either character alone is an Enter, so a "\r\n" pair types Enter twice.
    if (c == '\r' || c == '\n')
        return CKeystrokeSender::kEnter;
    if (c == '\t')
        return 9;
    for (int d = 0; d < 10; ++d)
        if (kDigitsShifted[d] == static_cast<char>(c)) {
            *shiftBits = 1;
            return static_cast<std::uint8_t>('0' + d);
        }
    for (const OemKey& k : kOemKeys) {
        if (k.plain == static_cast<char>(c))
            return k.key;
        if (k.shifted == static_cast<char>(c)) {
            *shiftBits = 1;
            return k.key;
        }
    }
    return kUnmapped;
}

enum class TagKind { Key, ToggleOn, ToggleOff, Modifier, Lock, Repeat, Delay, EndRepeat };

struct Tag {
    const char* name;
    TagKind kind;
    std::uint8_t key;          // key tags, toggles, locks
    int type;                  // lock types
    std::uint8_t mods[3];      // modifier presses in order (0 ends)
};

// Names are compared whole and with case, so "<enter>" is not a tag and is typed as text.
const Tag kTags[] = {
    {"ENTER", TagKind::Key, 13, 0, {}},      {"BACK", TagKind::Key, 8, 0, {}},
    {"TAB", TagKind::Key, 9, 0, {}},         {"PAUSE", TagKind::Key, 19, 0, {}},
    {"CAPSLOCK", TagKind::Key, 20, 0, {}},   {"ESC", TagKind::Key, 27, 0, {}},
    {"PAGEUP", TagKind::Key, 33, 0, {}},     {"PAGEDOWN", TagKind::Key, 34, 0, {}},
    {"END", TagKind::Key, 35, 0, {}},        {"HOME", TagKind::Key, 36, 0, {}},
    {"LEFT", TagKind::Key, 37, 0, {}},       {"UP", TagKind::Key, 38, 0, {}},
    {"RIGHT", TagKind::Key, 39, 0, {}},      {"DOWN", TagKind::Key, 40, 0, {}},
    {"PRINTSCRN", TagKind::Key, 44, 0, {}},  {"INSERT", TagKind::Key, 45, 0, {}},
    {"DELETE", TagKind::Key, 46, 0, {}},     {"LWIN", TagKind::Key, 91, 0, {}},
    {"RWIN", TagKind::Key, 92, 0, {}},       {"APPS", TagKind::Key, 93, 0, {}},
    {"NUMLOCK", TagKind::Key, 144, 0, {}},   {"SCROLLLOCK", TagKind::Key, 145, 0, {}},
    {"CAPSLOCK_ON", TagKind::ToggleOn, 20, 0, {}},
    {"NUMLOCK_ON", TagKind::ToggleOn, 144, 0, {}},
    {"SCROLLLOCK_ON", TagKind::ToggleOn, 145, 0, {}},
    {"CAPSLOCK_OFF", TagKind::ToggleOff, 20, 0, {}},
    {"NUMLOCK_OFF", TagKind::ToggleOff, 144, 0, {}},
    {"SCROLLLOCK_OFF", TagKind::ToggleOff, 145, 0, {}},
    {"SHIFT", TagKind::Modifier, 0, 0, {16, 0, 0}},
    {"CTRL", TagKind::Modifier, 0, 0, {17, 0, 0}},
    {"ALT", TagKind::Modifier, 0, 0, {18, 0, 0}},
    {"CTRL+ALT", TagKind::Modifier, 0, 0, {17, 18, 0}},
    {"CTRL+SHIFT", TagKind::Modifier, 0, 0, {17, 16, 0}},
    {"ALT+SHIFT", TagKind::Modifier, 0, 0, {16, 18, 0}},
    {"CTRL+ALT+SHIFT", TagKind::Modifier, 0, 0, {17, 18, 16}},
    {"SHIFT_LOCK", TagKind::Lock, 16, E::kShiftLock, {}},
    {"SHIFT_UNLOCK", TagKind::Lock, 16, E::kShiftUnlock, {}},
    {"CTRL_LOCK", TagKind::Lock, 17, E::kCtrlLock, {}},
    {"CTRL_UNLOCK", TagKind::Lock, 17, E::kCtrlUnlock, {}},
    {"ALT_LOCK", TagKind::Lock, 18, E::kAltLock, {}},
    {"ALT_UNLOCK", TagKind::Lock, 18, E::kAltUnlock, {}},
    {"REPEAT", TagKind::Repeat, 0, 0, {}},
    {"DELAY", TagKind::Delay, 0, 0, {}},
    {"END_REPEAT", TagKind::EndRepeat, 0, 0, {}},
};

// The numbered keys are not in the table but are made on request: NUMPAD3 gives 96 + 3 = 99 and F5
// gives 111 + 5 = 116. They live in static arrays with one slot per number, so the returned
// pointer stays valid after the call. A null return makes Parse treat the '<' as text.
const Tag* LookupTag(const std::string& name)
{
    for (const Tag& t : kTags)
        if (name == t.name)
            return &t;
    for (int i = 0; i <= 9; ++i)
        if (name == StrFormat("NUMPAD%i", i)) {
            static Tag numpad[10];
            numpad[i] = Tag{"NUMPAD", TagKind::Key, static_cast<std::uint8_t>(96 + i), 0, {}};
            return &numpad[i];
        }
    for (int i = 1; i <= 12; ++i)
        if (name == StrFormat("F%i", i)) {
            static Tag fkeys[13];
            fkeys[i] = Tag{"F", TagKind::Key, static_cast<std::uint8_t>(111 + i), 0, {}};
            return &fkeys[i];
        }
    return nullptr;
}

E KeyEvent(std::uint8_t key, int action, int type = E::kKey)
{
    E e;
    e.key = key;
    e.action = action;
    e.type = type;
    return e;
}

}  // namespace

CKeystrokeSender::CKeystrokeSender(std::string text) : m_text(std::move(text))
{
    Parse();
}

void CKeystrokeSender::SetTargetWindow(std::shared_ptr<CXFoilConsole> console)
{
    m_target = std::move(console);
    m_targetSet = m_target != nullptr;
}

// Walks the text once. A character becomes a press-and-release of its key, and a tag becomes its
// own events. A '<' that opens no known tag sets `literal` and goes round again without moving
// `p`, so the next pass types it as a character. Modifier tags press their keys and note them as
// pending; the key that follows is then closed by their releases. "<CTRL>c" gives press 17, key
// 67, release 17.
void CKeystrokeSender::Parse()
{
    m_events.clear();
    bool pendAlt = false, pendCtrl = false, pendShift = false;
    // Adds the releases owed by the last modifier tag and clears the flags, so a second call in a
    // row adds nothing.
    auto appendPending = [&] {
        if (pendAlt)
            m_events.push_back(KeyEvent(kAlt, E::kRelease));
        if (pendCtrl)
            m_events.push_back(KeyEvent(kCtrl, E::kRelease));
        if (pendShift)
            m_events.push_back(KeyEvent(kShift, E::kRelease));
        pendAlt = pendCtrl = pendShift = false;
    };
    // Toggle states as the typing starts: every lock off on the terminal.
    auto toggleOn = [](std::uint8_t) { return false; };

    const std::string& t = m_text;
    const size_t n = t.size();
    size_t p = 0;
    bool literal = false;
    while (p < n) {
        const unsigned char c = static_cast<unsigned char>(t[p]);
        // A '<' at the very end of the text cannot open a tag and is typed.
        if (c != '<' || p == n - 1 || literal) {
            literal = false;
            int bits = 0;
            std::uint8_t key = ScanCharacter(c, &bits);
            if (key == kUnmapped) {
                // Bytes above ASCII come here one at a time: the two UTF-8 bytes of an accented
                // letter become two events and are sent in the same order.
                E e = KeyEvent(kUnmapped, E::kPressRelease);
                e.value = c;
                m_events.push_back(e);
            } else {
                // A shifted character carries its own SHIFT: 'A' gives press 16, key 65, release
                // 16.
                if (bits & 1)
                    m_events.push_back(KeyEvent(kShift, E::kPress));
                m_events.push_back(KeyEvent(key, E::kPressRelease));
                if (bits & 1)
                    m_events.push_back(KeyEvent(kShift, E::kRelease));
            }
            // A modifier tag holds for one key only: in "<CTRL>cd" the 'd' is typed without CTRL.
            appendPending();
            ++p;
            continue;
        }
        // The name ends at a space or at '>', so "<DELAY 500>" is looked up as DELAY and the rest
        // is left for the argument.
        size_t end = t.find_first_of(" >", p + 1);
        if (end == std::string::npos || end - (p + 1) > kMaxTagName) {
            literal = true;
            continue;
        }
        std::string name = t.substr(p + 1, end - (p + 1));
        const Tag* tag = LookupTag(name);
        if (!tag) {
            literal = true;
            continue;
        }
        const bool withArgument = tag->kind == TagKind::Repeat || tag->kind == TagKind::Delay;
        size_t next = end + 1;  // past the tag
        int argument = 0;
        bool hasArgument = false;
        // Text after the space is read only for REPEAT and DELAY. Other tags ignore it up to the
        // '>', so "<ENTER x>" equals "<ENTER>".
        if (t[end] == ' ') {
            size_t close = t.find('>', end);
            if (close == std::string::npos) {
                literal = true;
                continue;
            }
            if (withArgument) {
                argument = ParseLeadingInt(std::string_view(t).substr(end + 1, close - end - 1));
                hasArgument = true;
            }
            next = close + 1;
        }

        const bool toggleInState = (tag->kind == TagKind::ToggleOn && toggleOn(tag->key)) ||
                                   (tag->kind == TagKind::ToggleOff && !toggleOn(tag->key));
        // Releases still owed go in ahead of the new tag's events; otherwise an earlier modifier
        // would stay held through a new one, or through a repeat or pause.
        if (tag->kind == TagKind::Modifier || withArgument || toggleInState)
            appendPending();

        switch (tag->kind) {
        case TagKind::Key:
        case TagKind::ToggleOn:
        case TagKind::ToggleOff:
            if (!toggleInState) {
                m_events.push_back(KeyEvent(tag->key, E::kPressRelease));
                appendPending();
            }
            pendAlt = pendCtrl = pendShift = false;
            break;
        // The lock type on the event makes Play set or clear the lock flag. While the flag is set,
        // PlayEvent drops ordinary releases of that key, so after "<CTRL_LOCK>" the release that
        // ends a later "<CTRL>" tag does not let go of CTRL.
        case TagKind::Lock: {
            const bool press = tag->type == E::kShiftLock || tag->type == E::kCtrlLock || tag->type == E::kAltLock;
            m_events.push_back(KeyEvent(tag->key, press ? E::kPress : E::kRelease, tag->type));
            appendPending();
            break;
        }
        case TagKind::EndRepeat:
            m_events.push_back(KeyEvent(0, E::kPressRelease, E::kRepeatEnd));
            appendPending();
            break;
        case TagKind::Modifier:
            pendAlt = pendCtrl = pendShift = false;
            // Keys are pressed in table order up to the first zero: CTRL+ALT gives 17, then 18.
            for (std::uint8_t m : tag->mods) {
                if (!m)
                    break;
                m_events.push_back(KeyEvent(m, E::kPress));
                pendShift |= m == kShift;
                pendCtrl |= m == kCtrl;
                pendAlt |= m == kAlt;
            }
            break;
        case TagKind::Repeat:
        case TagKind::Delay:
            // Without an argument the tag adds no event at all, so a bare "<DELAY>" does not wait.
            if (hasArgument) {
                E e = KeyEvent(0, E::kPressRelease, tag->kind == TagKind::Repeat ? E::kRepeatStart : E::kPause);
                e.value = argument;
                m_events.push_back(e);
            }
            pendAlt = pendCtrl = pendShift = false;
            break;
        }
        // The tag is consumed only here. The paths that fall back to `literal` leave `p` on the
        // '<'.
        p = next;
    }
}

// Plays on the calling thread and returns after the last event or at the first failure, so delays
// and key pauses add to the time of the call. Keys already typed stay typed when it returns false.
bool CKeystrokeSender::Send()
{
    if (!m_targetSet || !m_target)
        return false;
    CWindowFinder finder(m_target);
    if (!finder.Activate())
        return false;
    return Play(m_events, nullptr);
}

std::string CKeystrokeSender::RenderBytes() const
{
    // Play changes the modifier state, so this const method plays on a copy. With a sink given, no
    // console is looked for and no pause is waited out.
    CKeystrokeSender copy(*this);
    copy.m_target.reset();
    copy.m_targetSet = false;
    std::string bytes;
    copy.Play(copy.m_events, &bytes);
    return bytes;
}

bool CKeystrokeSender::Play(const std::vector<KeystrokeEvent>& events, std::string* sink)
{
    // Each play starts with SHIFT, CTRL and ALT neither held nor locked, whatever an earlier play
    // that stopped halfway left behind.
    m_shiftDown = m_ctrlDown = m_altDown = false;
    m_shiftLock = m_ctrlLock = m_altLock = false;
    auto playOne = [&](const E& e) -> bool {
        switch (e.type) {
        // The lock cases set the flag and then break rather than return, because PlayEvent still
        // has to press or release the key itself.
        case E::kShiftLock: m_shiftLock = true; break;
        case E::kShiftUnlock: m_shiftLock = false; break;
        case E::kCtrlLock: m_ctrlLock = true; break;
        case E::kCtrlUnlock: m_ctrlLock = false; break;
        case E::kAltLock: m_altLock = true; break;
        case E::kAltUnlock: m_altLock = false; break;
        case E::kPause:
            if (e.value > 0 && !sink)
                std::this_thread::sleep_for(std::chrono::milliseconds(e.value));
            return true;
        default: break;
        }
        return PlayEvent(e, sink);
    };

    for (size_t i = 0; i < events.size(); ++i) {
        const E& e = events[i];
        if (e.type == E::kRepeatEnd)
            continue;
        if (e.type == E::kRepeatStart) {
            // A count below 2 skips just the marker, and the block then plays once as ordinary
            // events; a count of 0 does the same.
            if (e.value < 2)
                continue;
            // Blocks do not nest: the next start marker closes a block just as an end marker or
            // the end of the list does. For "<REPEAT 3>a<END_REPEAT>b" the start is at 0 and `j`
            // stops at 2, so event 1 plays three times and the outer loop goes on with 'b' at 3.
            size_t j = i + 1;
            while (j < events.size() && events[j].type != E::kRepeatStart && events[j].type != E::kRepeatEnd)
                ++j;
            for (int r = 0; r < e.value; ++r)
                for (size_t k = i + 1; k < j; ++k)
                    if (!playOne(events[k]))
                        return false;
            i = j;  // the event that ended the block is skipped
            continue;
        }
        if (!playOne(e))
            return false;
    }
    return true;
}

// Makes the bytes of one event. A press sets a modifier flag or builds the key's bytes from the
// flags as they stand, and a release only clears flags, so the order of events decides what a key
// sends. False means that the console could not be activated or did not take the bytes.
bool CKeystrokeSender::PlayEvent(const KeystrokeEvent& e, std::string* sink)
{
    if (!sink && m_targetSet) {
        // The console must still be there before every key.
        CWindowFinder finder(m_target);
        if (!finder.Activate())
            return false;
    }
    if (e.type == E::kPause || e.type == E::kRepeatStart || e.type == E::kRepeatEnd)
        return true;
    // Only plain key releases are held back by a lock. An unlock event has its own type and so
    // passes through and clears the flag.
    if (e.type == E::kKey && e.action == E::kRelease &&
        ((e.key == kCtrl && m_ctrlLock) || (e.key == kAlt && m_altLock) || (e.key == kShift && m_shiftLock)))
        return true;

    std::string bytes;
    if (e.action == E::kPress || e.action == E::kPressRelease) {
        switch (e.key) {
        case kShift: m_shiftDown = true; break;
        case kCtrl: m_ctrlDown = true; break;
        case kAlt: m_altDown = true; break;
        case kCapsLock: m_capsLock = !m_capsLock; break;
        default: {
            std::string text;
            char ch = 0;
            const std::uint8_t k = e.key;
            if (k >= 'A' && k <= 'Z') {
                // SHIFT and caps lock cancel each other: either one alone gives a capital, both
                // together a small letter.
                ch = static_cast<char>(k - 'A' + ((m_shiftDown != m_capsLock) ? 'A' : 'a'));
                // CTRL with a letter sends its control code whatever the case: CTRL+C is 67 - 65 +
                // 1 = 3.
                if (m_ctrlDown)
                    ch = static_cast<char>(k - 'A' + 1);
            } else if (k >= '0' && k <= '9') {
                ch = m_shiftDown ? kDigitsShifted[k - '0'] : static_cast<char>(k);
            } else if (k >= 96 && k <= 105) {
                // The number pad ignores SHIFT: key 99 gives '3'.
                ch = static_cast<char>('0' + (k - 96));
            } else if (k == kUnmapped) {
                ch = static_cast<char>(e.value);
            } else {
                switch (k) {
                case 0x20: ch = ' '; break;
                case 13: ch = '\r'; break;
                // Backspace goes out as DEL, which terminals commonly send for that key.
                case 8: ch = 0x7f; break;
                case 9: ch = '\t'; break;
                case 27: ch = 0x1b; break;
                case 33: text = "\x1b[5~"; break;
                case 34: text = "\x1b[6~"; break;
                case 35: text = "\x1b[F"; break;
                case 36: text = "\x1b[H"; break;
                case 37: text = "\x1b[D"; break;
                case 38: text = "\x1b[A"; break;
                case 39: text = "\x1b[C"; break;
                case 40: text = "\x1b[B"; break;
                case 45: text = "\x1b[2~"; break;
                case 46: text = "\x1b[3~"; break;
                default:
                    // The first four function keys use the ESC O form: F3 is key 114 and ends in
                    // 'P' + 2 = 'R'.
                    if (k >= 112 && k <= 115) {
                        text = std::string("\x1bO") + static_cast<char>('P' + (k - 112));
                    } else {
                        for (const OemKey& o : kOemKeys)
                            if (o.key == k)
                                ch = m_shiftDown ? o.shifted : o.plain;
                    }
                }
            }
            // Zero in `ch` means that no single character was chosen, and `text` keeps its escape
            // sequence or stays empty.
            if (ch)
                text = std::string(1, ch);
            // ALT is sent the terminal way, as an ESC ahead of the key: "<ALT>x" gives 0x1b and
            // then 'x'.
            if (!text.empty() && m_altDown)
                bytes += '\x1b';
            bytes += text;
        }
        }
    }
    // Runs after the bytes are built, so a press-and-release of a modifier key leaves it up again.
    if (e.action == E::kRelease || e.action == E::kPressRelease) {
        if (e.key == kShift)
            m_shiftDown = false;
        else if (e.key == kCtrl)
            m_ctrlDown = false;
        else if (e.key == kAlt)
            m_altDown = false;
    }
    // Modifier and caps lock events make no bytes and send nothing; they only change how later
    // keys are built.
    if (!bytes.empty()) {
        if (sink)
            *sink += bytes;
        else if (!m_target->Type(bytes))
            return false;
    }
    // Follows each event that gets this far, modifier presses and releases included, so a capital
    // letter takes three pauses.
    if (!sink && m_sleepAfterKey && m_keyPause > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_keyPause));
    return true;
}

}  // namespace velmora
