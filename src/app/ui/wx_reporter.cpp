/*
 * Puts a program message to the user and returns the reply as an Answer, either through a modal
 * wxWidgets box or from a queue of replies fixed at construction. Both classes override the same
 * Report, so a caller works alike with either. The box translates message kind and buttons into wx
 * style bits, then the dialog's result id back into an Answer.
 */
#include "app/ui/wx_reporter.h"

#include "platform/text_format.h"
#include "platform/ui/toolkit_language.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include <cstdio>
#include <sstream>

namespace velmora {


Answer CMessageBoxReporter::Report(const Message& m)
{
    long style = 0;
    switch (m.kind) {
    case MessageKind::Error: style |= wxICON_ERROR; break;
    case MessageKind::Warning: style |= wxICON_WARNING; break;
    case MessageKind::Question: style |= wxICON_QUESTION; break;
    default: style |= wxICON_INFORMATION; break;
    }
    switch (m.buttons) {
    case MessageButtons::Ok: style |= wxOK; break;
    case MessageButtons::OkCancel: style |= wxOK | wxCANCEL; break;
    case MessageButtons::YesNo: style |= wxYES_NO; break;
    case MessageButtons::YesNoCancel: style |= wxYES_NO | wxCANCEL; break;
    // wxMessageDialog has no retry style, so this borrows OK/Cancel; the labels are replaced below
    // and the OK result is returned as Retry.
    case MessageButtons::RetryCancel: style |= wxOK | wxCANCEL; break;
    }
    // A message of the start-up can come before the toolkit's texts were read.
    LoadToolkitCatalog();
    // Before a top window exists the parent is null and the box comes up without an owner.
    wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    wxMessageDialog dlg(parent, wxString::FromUTF8(m.text), "Velmora", style);
    if (m.buttons == MessageButtons::RetryCancel)
        dlg.SetOKCancelLabels("Riprova", "Annulla");
    switch (dlg.ShowModal()) {
    case wxID_YES: return Answer::Yes;
    case wxID_NO: return Answer::No;
    case wxID_CANCEL: return Answer::Cancel;
    default: return m.buttons == MessageButtons::RetryCancel ? Answer::Retry : Answer::Ok;
    }
}

CScriptedReporter::CScriptedReporter(const std::string& answers)
{
    std::stringstream ss(answers);
    std::string a;
    while (std::getline(ss, a, ',')) {
        a = ToLowerAscii(TrimBlanks(a));
        // Unknown words are dropped without taking a place: "yes,maybe,no" queues two answers.
        if (a == "yes") m_answers.push_back(Answer::Yes);
        else if (a == "no") m_answers.push_back(Answer::No);
        else if (a == "ok") m_answers.push_back(Answer::Ok);
        else if (a == "cancel") m_answers.push_back(Answer::Cancel);
        else if (a == "retry") m_answers.push_back(Answer::Retry);
    }
}

Answer CScriptedReporter::Report(const Message& m)
{
    std::fprintf(stderr, "velmora-message %d %s: %s\n", m.id, MessageKindName(m.kind), m.text.c_str());
    std::fflush(stderr);
    // A plain notice takes nothing from the queue, so scripts list replies to real questions only.
    if (m.buttons == MessageButtons::Ok)
        return Answer::Ok;
    if (m_answers.empty())
        return FirstButtonAnswer(m.buttons);
    Answer a = m_answers.front();
    m_answers.pop_front();
    return a;
}

}  // namespace velmora
