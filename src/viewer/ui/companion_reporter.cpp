/*
 * Turns a platform message into a modal box or a stderr line, and its outcome into an Answer. The
 * box reporter builds the dialog style from kind and buttons and waits for the user; the trace
 * reporter returns at once, so a test never blocks.
 */
#include "viewer/ui/companion_reporter.h"

#include "platform/native_paths.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include <cstdio>

namespace velmora {

Answer CCompanionBoxReporter::Report(const Message& m)
{
    long style = 0;
    switch (m.kind) {
    case MessageKind::Error: style |= wxICON_ERROR; break;
    case MessageKind::Warning: style |= wxICON_EXCLAMATION; break;
    case MessageKind::Question: style |= wxICON_QUESTION; break;
    default: style |= wxICON_INFORMATION; break;
    }
    switch (m.buttons) {
    case MessageButtons::Ok: style |= wxOK; break;
    case MessageButtons::OkCancel:
    case MessageButtons::RetryCancel: style |= wxOK | wxCANCEL; break;
    case MessageButtons::YesNo: style |= wxYES_NO; break;
    case MessageButtons::YesNoCancel: style |= wxYES_NO | wxCANCEL; break;
    }
    // Before the application or its top window exists the box simply has no parent.
    wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    // A file name in the text may hold bytes that are not UTF-8: they show as U+FFFD.
    wxMessageDialog dlg(parent, wxString::FromUTF8(PathDisplayText(m.text)), wxString::FromUTF8(m_title), style);
    switch (dlg.ShowModal()) {
    case wxID_YES: return Answer::Yes;
    case wxID_NO: return Answer::No;
    case wxID_CANCEL: return Answer::Cancel;
    // RetryCancel is shown as OK and Cancel, so the OK button has to be translated back to Retry
    // here.
    default: return m.buttons == MessageButtons::RetryCancel ? Answer::Retry : Answer::Ok;
    }
}

Answer CCompanionTraceReporter::Report(const Message& m)
{
    std::fprintf(stderr, "velmora-message %d %s: %s\n", m.id, MessageKindName(m.kind), m.text.c_str());
    std::fflush(stderr);
    return FirstButtonAnswer(m.buttons);
}

}  // namespace velmora
