/*
 * Finds X11 top-level windows by title, class and child text, and places, raises, hides or clicks
 * windows by id. Each operation opens its own display connection through X11Connection, which
 * holds one process-wide mutex for as long as it lives. Code that has one alive must therefore not
 * call a function that opens another, or the thread waits for itself. Just the window ids pass
 * from one operation to the next, and they can go stale in between, so X errors are swallowed and
 * a missing display means that no request is sent.
 */
#include "xfoil/session/window_finder.h"

#include "platform/reporter.h"
#include "xfoil/session/xfoil_console.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace velmora {

namespace {

// Changes ASCII letters only, whatever the locale. Bytes of UTF-8 sequences pass through, so
// accented letters still differ by case in a search that ignores case.
std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Xlib's error handler is process-wide: one X11 operation at a time, and windows that vanish
// under us are not an error.
std::mutex g_x11Mutex;
// Xlib's default handler ends the program on an error such as BadWindow, which a window closed
// between being listed and being read would cause.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

class X11Connection {
public:
    X11Connection() : m_lock(g_x11Mutex)
    {
        const char* d = getenv("DISPLAY");
        if (d && *d)
            m_display = XOpenDisplay(nullptr);
        if (!m_display) {
            static std::atomic<bool> noted{false};
            if (!noted.exchange(true))
                std::fprintf(stderr, "velmora: no X11 display: XFoil's plot window is left as it is\n");
            // The lock stays held without a display too. Get() then returns null, which has to be
            // tested before any Xlib call.
            return;
        }
        m_previous = XSetErrorHandler(IgnoreXError);
    }
    ~X11Connection()
    {
        if (m_display) {
            // Errors of queued requests arrive late. The sync collects them while IgnoreXError is
            // still installed; with the old handler back first, they would go to that one.
            XSync(m_display, False);
            XSetErrorHandler(m_previous);
            XCloseDisplay(m_display);
        }
    }
    Display* Get() const { return m_display; }

private:
    std::lock_guard<std::mutex> m_lock;
    Display* m_display = nullptr;
    XErrorHandler m_previous = nullptr;
};

std::string WindowName(Display* d, Window w)
{
    XTextProperty prop;
    std::string name;
    if (XGetWMName(d, w, &prop) && prop.value) {
        name.assign(reinterpret_cast<const char*>(prop.value), prop.nitems);
        XFree(prop.value);
    }
    // Only the first 255 bytes of a name take part in the matching.
    return name.substr(0, 255);
}

std::string WindowClass(Display* d, Window w)
{
    XClassHint hint{};
    std::string out;
    if (XGetClassHint(d, w, &hint)) {
        // The class is compared, not the instance name, but Xlib allocates both strings and both
        // must be freed.
        if (hint.res_class)
            out = hint.res_class;
        if (hint.res_name)
            XFree(hint.res_name);
        if (hint.res_class)
            XFree(hint.res_class);
    }
    return out.substr(0, 255);
}

std::vector<Window> Children(Display* d, Window w)
{
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned count = 0;
    std::vector<Window> out;
    // A window that has vanished or has no children gives an empty list, so callers simply loop
    // over nothing.
    if (XQueryTree(d, w, &root, &parent, &kids, &count) && kids) {
        out.assign(kids, kids + count);
        XFree(kids);
    }
    return out;
}

// The client windows: the window manager's list when there is one, else the named children of
// the root (or their named children, under a manager that reparents without the list).
std::vector<Window> TopLevelWindows(Display* d)
{
    std::vector<Window> out;
    Window root = DefaultRootWindow(d);
    // True asks for an existing atom only: None means nobody on this display has named the list,
    // so no manager can have set it.
    Atom list = XInternAtom(d, "_NET_CLIENT_LIST", True);
    if (list != None) {
        Atom type;
        int format;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, root, list, 0, 65536, False, XA_WINDOW, &type, &format, &n, &after, &data) ==
                Success &&
            data) {
            // Xlib delivers format 32 items as C longs, even where a long has 64 bits. That
            // matches Window, so the data can be read as an array of ids.
            const Window* ws = reinterpret_cast<const Window*>(data);
            out.assign(ws, ws + n);
            XFree(data);
            // An empty list, or a property of another type, falls through to the walk over the
            // root's children.
            if (!out.empty())
                return out;
        }
    }
    for (Window w : Children(d, root)) {
        if (!WindowName(d, w).empty()) {
            out.push_back(w);
            continue;
        }
        for (Window c : Children(d, w))
            if (!WindowName(d, c).empty())
                out.push_back(c);
    }
    return out;
}

bool Contains(const std::string& text, const std::string& part, bool caseSensitive)
{
    return caseSensitive ? text.find(part) != std::string::npos
                         : Upper(text).find(Upper(part)) != std::string::npos;
}

// Searches depth first and does not test the name of w itself. With depth 2 it reads the children,
// then grandchildren at 1 and great-grandchildren at 0, where it stops: three levels.
bool HasChildWithText(Display* d, Window w, const std::string& text, bool caseSensitive, int depth)
{
    for (Window c : Children(d, w)) {
        std::string name = WindowName(d, c);
        if (!name.empty() && Contains(name.substr(0, 1024), text, caseSensitive))
            return true;
        if (depth > 0 && HasChildWithText(d, c, text, caseSensitive, depth - 1))
            return true;
    }
    return false;
}

}  // namespace

CWindowFinder::CWindowFinder(const std::shared_ptr<CXFoilConsole>& console)
{
    if (console)
        m_consoles.push_back(console);
}

CWindowFinder::CWindowFinder(std::string title, std::string windowClass, std::string childText, bool exactTitle,
                             bool allMatches, bool caseSensitive)
    : m_title(std::move(title)), m_class(std::move(windowClass)), m_childText(std::move(childText)),
      m_exactTitle(exactTitle), m_allMatches(allMatches), m_caseSensitive(caseSensitive)
{
    if (!m_caseSensitive) {
        m_upperTitle = Upper(m_title);
        m_upperChildText = Upper(m_childText);
    }
    Find();
}

// A text filter counts as given when its string is not empty. A title with m_allMatches set, for
// example, gives 2 | 16 = 18.
unsigned CWindowFinder::Flags() const
{
    unsigned f = 0;
    if (m_exactTitle)
        f |= kExactTitle;
    if (!m_title.empty())
        f |= kTitleGiven;
    if (!m_class.empty())
        f |= kClassGiven;
    if (!m_childText.empty())
        f |= kChildTextGiven;
    if (m_allMatches)
        f |= kAllMatches;
    if (m_caseSensitive)
        f |= kCaseSensitive;
    return f;
}

// Without a title everything passes; with one, an untitled window never does. For the title "Plot"
// without case, "XPLOT 1" passes as a substring ("PLOT" is in it) but fails when m_exactTitle is
// set.
bool CWindowFinder::TitleMatches(const std::string& windowTitle) const
{
    const unsigned f = Flags();
    if (!(f & kTitleGiven))
        return true;
    if (windowTitle.empty())
        return false;
    if (f & kExactTitle)
        return (f & kCaseSensitive) ? windowTitle == m_title : Upper(windowTitle) == Upper(m_title);
    return (f & kCaseSensitive) ? windowTitle.find(m_title) != std::string::npos
                                : Upper(windowTitle).find(m_upperTitle) != std::string::npos;
}

bool CWindowFinder::HasX11Display()
{
    const char* d = getenv("DISPLAY");
    // Tested before connecting, so that an unset DISPLAY neither waits for the lock nor prints the
    // note on stderr.
    if (!d || !*d)
        return false;
    X11Connection x;
    return x.Get() != nullptr;
}

// A window must pass every given filter. The child text comes last because it walks a tree of
// windows, with requests for each one. With no filter at all, the first window listed is taken, or
// all of them under kAllMatches. Matches are appended to what m_windows already holds.
void CWindowFinder::Find()
{
    X11Connection x;
    Display* d = x.Get();
    if (!d)
        return;
    const unsigned f = Flags();
    for (Window w : TopLevelWindows(d)) {
        if ((f & kTitleGiven) && !TitleMatches(WindowName(d, w)))
            continue;
        if (f & kClassGiven) {
            std::string cls = WindowClass(d, w);
            // The class must match as a whole, unlike the title, and a window without a class is
            // passed over.
            if (cls.empty() || ((f & kCaseSensitive) ? cls != m_class : Upper(cls) != Upper(m_class)))
                continue;
        }
        if ((f & kChildTextGiven) && !HasChildWithText(d, w, m_childText, f & kCaseSensitive, 2))
            continue;
        m_windows.push_back(w);
        if (!(f & kAllMatches))
            break;
    }
}

bool CWindowFinder::Activate()
{
    if (Count() == 0)
        return false;
    // A list that holds just a console opens no X11 connection.
    if (!m_windows.empty()) {
        X11Connection x;
        if (Display* d = x.Get())
            for (unsigned long w : m_windows)
                XRaiseWindow(d, w);
    }
    return true;
}

int CWindowFinder::Hide()
{
    if (m_windows.empty())
        return 0;
    X11Connection x;
    Display* d = x.Get();
    if (!d)
        return 0;
    int hidden = 0;
    for (unsigned long w : m_windows) {
        // Withdrawing also notifies the window manager, so that it lets go of the window even if
        // it was iconified.
        XWithdrawWindow(d, w, DefaultScreen(d));
        ++hidden;
    }
    return hidden;
}

namespace {

// Asks the window manager (when there is one) to add or drop "above" on the window.
void SetAbove(Display* d, Window w, bool above)
{
    // If either atom is unknown on this display, no manager there supports the state and nothing
    // is sent.
    Atom state = XInternAtom(d, "_NET_WM_STATE", True);
    Atom aboveAtom = XInternAtom(d, "_NET_WM_STATE_ABOVE", True);
    if (state == None || aboveAtom == None)
        return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = state;
    e.xclient.format = 32;
    // 1 adds the state and 0 removes it. l[2] stays 0 because no second state changes, and the 1
    // in l[3] marks the sender as a normal application.
    e.xclient.data.l[0] = above ? 1 : 0;
    e.xclient.data.l[1] = static_cast<long>(aboveAtom);
    e.xclient.data.l[3] = 1;
    // The manager listens on the root with these two masks; a message sent to the window itself
    // would go to the window's own program.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

bool Exists(Display* d, Window w)
{
    XWindowAttributes a{};
    return w != 0 && XGetWindowAttributes(d, w, &a) != 0;
}

}  // namespace

bool PlaceX11Window(unsigned long window, const X11Rect& rect, bool above)
{
    X11Connection x;
    Display* d = x.Get();
    // X refuses a zero size, and a negative one would turn huge in the unsigned casts below: -1
    // becomes 4294967295.
    if (!d || !Exists(d, window) || rect.width <= 0 || rect.height <= 0)
        return false;
    // Mapping comes before the state message because managers act on that message for mapped
    // windows.
    XMapWindow(d, window);
    XMoveResizeWindow(d, window, rect.x, rect.y, static_cast<unsigned>(rect.width),
                      static_cast<unsigned>(rect.height));
    SetAbove(d, window, above);
    XRaiseWindow(d, window);
    return true;
}

bool RaiseX11Window(unsigned long window)
{
    X11Connection x;
    Display* d = x.Get();
    if (!d || !Exists(d, window))
        return false;
    // Maps as well as raises, so a window taken away by HideX11Window comes back.
    XMapRaised(d, window);
    return true;
}

bool HideX11Window(unsigned long window)
{
    X11Connection x;
    Display* d = x.Get();
    if (!d || !Exists(d, window))
        return false;
    XWithdrawWindow(d, window, DefaultScreen(d));
    return true;
}

bool GetX11WindowRect(unsigned long window, X11Rect* rect)
{
    X11Connection x;
    Display* d = x.Get();
    XWindowAttributes a{};
    if (!d || window == 0 || !XGetWindowAttributes(d, window, &a))
        return false;
    // The x and y of the attributes are relative to the parent, which may be the manager's frame,
    // so the window's own origin is translated to the root instead.
    int rx = 0, ry = 0;
    Window child = 0;
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &rx, &ry, &child);
    *rect = {rx, ry, a.width, a.height};
    return true;
}

bool ClickWindow(unsigned long window, int x, int y)
{
    X11Connection c;
    Display* d = c.Get();
    int event = 0, error = 0, major = 0, minor = 0;
    if (!d || !Exists(d, window) || !XTestQueryExtension(d, &event, &error, &major, &minor))
        return false;
    int rx = 0, ry = 0;
    Window child = 0;
    // XTest moves the pointer in root coordinates: for a window whose origin is at (100, 50), a
    // click at (10, 20) lands on (110, 70).
    XTranslateCoordinates(d, window, DefaultRootWindow(d), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(d, DefaultScreen(d), rx, ry, CurrentTime);
    // Each sync has the server process one step before the next is sent, so the pointer is in
    // place when the button goes down.
    XSync(d, False);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    // A press and release in one instant can be read as nothing by a program that polls.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    return true;
}

bool NoteNoX11()
{
    static std::atomic<bool> told{false};
    // exchange returns the old value, so of several threads arriving together just one shows the
    // message.
    if (told.exchange(true))
        return false;
    ReportMessage(MessageKind::Information, MessageButtons::Ok, 64865);
    return true;
}

}  // namespace velmora
