// Types a keystroke text into the XFoil console, as if the user pressed the keys.
//
// The text is parsed into key events: plain characters (on a US keyboard layout, shifted
// characters get a SHIFT press and release around them), and tags between angle brackets for
// special keys, modifiers, locks, pauses and repetitions ("<ENTER>", "<SHIFT>", "<CTRL_LOCK>",
// "<DELAY 200>", "<REPEAT 3>" ... "<END_REPEAT>"); a "<" that opens no known tag is typed as
// itself. Playing turns the events into the bytes a terminal sends for them and writes those
// bytes to the console's own pseudo-terminal: nothing ever reaches another program's window,
// whatever has the focus. With no console set, or once the console has gone, Send fails.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

class CXFoilConsole;

struct KeystrokeEvent {
    enum Action { kPress = 0, kRelease = 1, kPressRelease = 2 };
    enum Type {
        kKey = 0,
        kShiftLock = 1,
        kShiftUnlock = 2,
        kCtrlLock = 3,
        kCtrlUnlock = 4,
        kAltLock = 5,
        kAltUnlock = 6,
        kPause = 7,
        kRepeatStart = 8,
        kRepeatEnd = 9,
    };
    std::uint8_t key = 0;  // virtual-key code (255: a character no key of the layout types)
    int action = kPressRelease;
    int type = kKey;
    int value = 0;  // pause in ms, repetition count, or the byte of a key-255 character

    bool operator==(const KeystrokeEvent&) const = default;
};

class CKeystrokeSender {
public:
    // Virtual-key codes of the modifiers.
    static constexpr std::uint8_t kShift = 16, kCtrl = 17, kAlt = 18, kEnter = 13, kCapsLock = 20;

    explicit CKeystrokeSender(std::string text);
    virtual ~CKeystrokeSender() = default;

    // The console that receives the keys (null clears the target).
    void SetTargetWindow(std::shared_ptr<CXFoilConsole> console);

    // Plays the events; false when there is no target, it has gone, or a write failed.
    bool Send();

    const std::vector<KeystrokeEvent>& Events() const { return m_events; }

    // The bytes the events produce on a terminal (what Send writes), for inspection.
    std::string RenderBytes() const;

    // Sleep after every key, in ms (0: none).
    void SetKeyPause(int milliseconds) { m_sleepAfterKey = milliseconds > 0; m_keyPause = milliseconds; }

private:
    void Parse();
    bool Play(const std::vector<KeystrokeEvent>& events, std::string* sink);
    bool PlayEvent(const KeystrokeEvent& e, std::string* sink);

    std::string m_text;
    bool m_sleepAfterKey = false;
    int m_keyPause = 0;
    bool m_targetSet = false;
    std::shared_ptr<CXFoilConsole> m_target;
    std::vector<KeystrokeEvent> m_events;

    // Keyboard state while playing.
    bool m_shiftDown = false, m_ctrlDown = false, m_altDown = false;
    bool m_shiftLock = false, m_ctrlLock = false, m_altLock = false;
    bool m_capsLock = false;
};

}  // namespace velmora
