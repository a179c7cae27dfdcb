/*
 * Brings a design session up step by step: load the section, start the solver, write a.dat, send
 * the routine's commands and place the plot window. The three Start functions share OpenSession
 * and PlacePlotWindow and differ in the commands they send. DesignSession holds the link from the
 * moment the solver runs, and a later failure goes through Fail, which ends the solver and drops
 * the link. A caller thus gets a live link only with Running.
 */
#include "xfoil/design/design_start.h"

#include "platform/reporter.h"
#include "platform/text_format.h"
#include "shared/section/profilo.h"
#include "xfoil/session/xfoil_console.h"
#include "xfoil/xfoil_settings.h"

#include <thread>

namespace velmora {

namespace {

using Clock = std::chrono::steady_clock;

// The section as "a.dat" of the session's folder, resampled as the solver likes it.
bool WriteSectionFile(CProfilo& section, const CXFoilDesignLink& link)
{
    return section.WriteDatFile(link.Console()->Folder() / "a.dat", true);
}

// A message of 0 ends the session without showing one. The session must end before the link is
// reset, because End reaches the solver through that link.
DesignStartResult Fail(DesignSession* session, int message, const char* what = "")
{
    if (message)
        ReportMessage(MessageKind::Error, MessageButtons::Ok, message, what);
    session->End();
    session->link.reset();
    return DesignStartResult::Failed;
}

// The link is set only after a successful start, so a failed one leaves nothing to end.
bool StartSolver(DesignSession* session)
{
    std::shared_ptr<CXFoilConsole> console;
    if (!StartXFoilSession(&console))
        return false;
    session->link = std::make_unique<CXFoilDesignLink>(console);
    return true;
}

// The section loaded and written as a.dat for a solver started for the session.
DesignStartResult OpenSession(const std::string& sectionName, CDatabase* database, DesignSession* session)
{
    CProfilo section(0);
    if (!section.LoadByName(sectionName, false, database))
        return DesignStartResult::NoSection;
    if (!StartSolver(session))
        return DesignStartResult::Failed;
    if (!WriteSectionFile(section, *session->link))
        return Fail(session, 0);
    return DesignStartResult::Running;
}

// The plot window found and placed below the strip. On a display where it does not come the
// session cannot be shown: false, and the session ended with a message.
bool PlacePlotWindow(DesignSession* session, const X11Rect& workArea, std::chrono::milliseconds limit)
{
    // Without an X11 display a missing window is no failure: the session goes on with plotWindow
    // at 0. With a display it ends the session here, so callers just return Failed and do not call
    // Fail again.
    const bool x11 = CWindowFinder::HasX11Display();
    session->plotWindow = FindPlotWindow(*session->link, limit);
    if (x11 && session->plotWindow == 0) {
        Fail(session, 64861);
        return false;
    }
    if (session->plotWindow)
        PlaceX11Window(session->plotWindow, DesignPlotRect(workArea), true);
    return true;
}

// Waits for the command prompt and throws the reply away. It suits lines after which the solver is
// back at a command prompt, not those that lead to a question.
bool Command(CXFoilDesignLink& link, const std::string& line)
{
    std::string reply;
    return link.Ask(line, kXFoilPrompt, true, &reply);
}

}  // namespace

X11Rect DesignStripRect(const X11Rect& a)
{
    return {a.x, a.y, a.width, kDesignStripHeight};
}

// On an area of 1920 by 1080 at 0,0 the strip takes the top 120 rows and the plot gets 960 from y
// = 120. An area of 120 rows or fewer still gives a height of 1, never 0 or less.
X11Rect DesignPlotRect(const X11Rect& a)
{
    return {a.x, a.y + kDesignStripHeight, a.width, std::max(1, a.height - kDesignStripHeight)};
}

unsigned long FindPlotWindow(const CXFoilDesignLink& link, std::chrono::milliseconds limit)
{
    if (!CWindowFinder::HasX11Display()) {
        NoteNoX11();
        return 0;
    }
    const auto until = Clock::now() + limit;
    for (;;) {
        // The finder is built anew in each round to see windows opened since the last one. The
        // search comes before the limit check, so even a limit of 0 looks once.
        CWindowFinder finder(kXFoilPlotWindowTitle, "", "", true, false, true);
        if (!finder.X11Windows().empty())
            return finder.X11Windows().front();
        // There is no use waiting on once the solver has ended, since its window cannot come any
        // more.
        if (!link.Alive() || Clock::now() >= until || !PumpXFoilMessages())
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

DesignStartResult StartGdesSession(const std::string& sectionName, const GdesStartSettings& settings,
                                   const X11Rect& workArea, CDatabase* database, DesignSession* session,
                                   std::chrono::milliseconds plotLimit)
{
    if (DesignStartResult r = OpenSession(sectionName, database, session); r != DesignStartResult::Running)
        return r;
    CXFoilDesignLink& link = *session->link;
    bool ok = Command(link, "LOAD a.dat");
    if (ok && settings.pane)
        ok = Command(link, "PANE");
    if (ok && settings.ppar) {
        // The first three lines are typed without waiting, because the replies inside this menu
        // need not end in the command prompt. The Ask behind the last empty line first drains
        // those three and then waits for the prompt. The node count is clamped before it is typed.
        ok = link.Type("PPAR") && link.Type(StrFormat("N %li", static_cast<long>(ClampGdesPanelNodes(settings.n)))) &&
             link.Type("") && Command(link, "");
    }
    ok = ok && Command(link, "GDES") && Command(link, "RESE");
    if (!ok)
        return Fail(session, 64860, "GDES");
    // No Fail here: PlacePlotWindow has already ended the session when it returns false.
    return PlacePlotWindow(session, workArea, plotLimit) ? DesignStartResult::Running : DesignStartResult::Failed;
}

DesignStartResult StartPparSession(const std::string& sectionName, const X11Rect& workArea, CDatabase* database,
                                   DesignSession* session, std::chrono::milliseconds plotLimit,
                                   std::chrono::milliseconds readLimit)
{
    if (DesignStartResult r = OpenSession(sectionName, database, session); r != DesignStartResult::Running)
        return r;
    CXFoilDesignLink& link = *session->link;
    // PLOP and its options are only queued; the empty line after the loop leaves the menu and
    // waits for the command prompt.
    bool ok = Command(link, "LOAD a.dat") && link.Type("PLOP");
    for (const std::string& l : PparPlotLines(workArea.width))
        ok = ok && link.Type(l);
    ok = ok && Command(link, "");
    if (!ok)
        return Fail(session, 64860, "PLOP");
    // The listing is read from what the solver printed after "PPAR", by its labels; a listing
    // that does not read is asked for again (an empty line re-lists the menu) until the limit.
    const auto until = Clock::now() + readLimit;
    std::string reply;
    bool read = false;
    // PPAR enters the menu and up to four "?" ask for the listing again, so there are five tries
    // at most.
    static const std::string kAgain[] = {"PPAR", "?", "?", "?", "?"};
    for (const std::string& line : kAgain) {
        if (read || Clock::now() >= until || !link.Alive())
            break;
        // The question is looked for on the last line with text, not at the exact end, since more
        // blanks or a line end may follow it.
        if (link.Ask(line, "Change what ?", false, &reply))
            read = ParsePanelingListing(reply, &session->paneling);
    }
    if (!read)
        return Fail(session, 64860, "PPAR");
    // These four are not taken from the listing; they start at 1 whatever the solver printed.
    session->paneling.xt1 = session->paneling.xt2 = session->paneling.xb1 = session->paneling.xb2 = 1;
    return PlacePlotWindow(session, workArea, plotLimit) ? DesignStartResult::Running : DesignStartResult::Failed;
}

DesignStartResult StartInverseSession(DesignRoutine routine, const std::string& sectionName,
                                      const InverseStartSettings& settings, const X11Rect& workArea,
                                      CDatabase* database, DesignSession* session,
                                      std::chrono::milliseconds plotLimit)
{
    // Tested before anything is started, so there is no session to end. Re 0 is refused only for a
    // viscous start; an inviscid one goes on with it.
    if (settings.viscous && settings.reynolds <= 0) {
        // The solver would run viscous at Re 0.
        ReportMessage(MessageKind::Information, MessageButtons::Ok, 64867);
        return DesignStartResult::Failed;
    }
    if (DesignStartResult r = OpenSession(sectionName, database, session); r != DesignStartResult::Running)
        return r;
    CXFoilDesignLink& link = *session->link;
    CDialImpostazioniXFoil xs;
    xs.LoadSettings();
    InverseStartReply reply;
    std::string what;
    // On failure the text in `what` goes into the message, telling the user which step went wrong.
    if (!RunInverseOperatingPoint(link, settings, xs, &reply, &what))
        return Fail(session, 64860, what.c_str());
    // Placed between the operating point and the routine's menu, so the window has to be found
    // before the routine is entered.
    if (!PlacePlotWindow(session, workArea, plotLimit))
        return DesignStartResult::Failed;
    int message = 0;
    // The message id comes from this call, unlike the fixed one above; if it leaves 0, Fail ends
    // the session without a message.
    if (!EnterInverseRoutine(link, routine, settings.viscous != 0, &reply, &what, &message))
        return Fail(session, message, what.c_str());
    // Filled in only when every step has succeeded. The angle is the one asked for, while the lift
    // coefficient comes from the solver's reply.
    session->alpha = settings.alpha;
    session->liftCoefficient = reply.liftCoefficient;
    session->viscous = settings.viscous != 0;
    return DesignStartResult::Running;
}

}  // namespace velmora
