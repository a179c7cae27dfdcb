// Keeps a list of windows and brings them to the front.
//
// Two kinds of entries: the console of an XFoil session (our own terminal, tracked through its
// child process: "activating" it only checks that it is still there, since no other window can
// take its keys), and X11 top-level windows found by title, class and the text of a child
// window, such as XFoil's plot window. Where no X11 display can be opened the search
// finds nothing and says so once on stderr.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace velmora {

class CXFoilConsole;

class CWindowFinder {
public:
    // Search flags, built from the fields at every search.
    enum : unsigned { kExactTitle = 1, kTitleGiven = 2, kClassGiven = 4, kChildTextGiven = 8,
                      kAllMatches = 16, kCaseSensitive = 32 };

    // One console, nothing searched (a null console gives an empty list).
    explicit CWindowFinder(const std::shared_ptr<CXFoilConsole>& console);
    // Searches the X11 top-level windows once.
    CWindowFinder(std::string title, std::string windowClass, std::string childText, bool exactTitle,
                  bool allMatches, bool caseSensitive);
    virtual ~CWindowFinder() = default;

    // Adds every matching top-level window to the list (first match only without kAllMatches).
    void Find();
    // False when the list is empty; otherwise raises every listed window that still exists.
    bool Activate();
    // Unmaps every listed X11 window; the number hidden.
    int Hide();

    int Count() const { return static_cast<int>(m_consoles.size() + m_windows.size()); }
    const std::vector<unsigned long>& X11Windows() const { return m_windows; }

    // Whether a title passes the title test of the flags (shared with the X11 search).
    bool TitleMatches(const std::string& windowTitle) const;

    // True when an X11 display can be opened (DISPLAY set and reachable).
    static bool HasX11Display();

private:
    unsigned Flags() const;

    std::string m_title;
    std::string m_class;
    std::string m_childText;
    std::string m_upperTitle;
    std::string m_upperChildText;
    bool m_exactTitle = false;
    bool m_allMatches = false;
    bool m_caseSensitive = false;
    std::vector<std::weak_ptr<CXFoilConsole>> m_consoles;
    std::vector<unsigned long> m_windows;  // X11 window ids, in the order found
};

// XFoil's plot window, moved about by the design sessions. Screen coordinates of the root window.
// Without an X11 display every call does nothing and returns false; the message of NoteNoX11
// tells the user so, once a run of the program.
struct X11Rect {
    int x = 0, y = 0, width = 0, height = 0;
};
// Puts the window at the rectangle, maps it and raises it; `above` also asks the window manager
// to keep it above the others.
bool PlaceX11Window(unsigned long window, const X11Rect& rect, bool above);
bool RaiseX11Window(unsigned long window);
bool HideX11Window(unsigned long window);
// The window's rectangle on the screen (its frame left out).
bool GetX11WindowRect(unsigned long window, X11Rect* rect);
// A left click at (x, y) of the window (its own coordinates) through the XTest extension, as a
// user's click, so that the solver's event loop takes it; false without the extension.
bool ClickWindow(unsigned long window, int x, int y);
// Shows the "no X11 server" message the first time it is called in this run; true when it did.
bool NoteNoX11();

}  // namespace velmora
