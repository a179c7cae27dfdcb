/*
 * Turns a message id with printf-style arguments into a Message, hands it to the installed
 * reporter and passes back that reporter's answer. The variadic entry points each open a va_list
 * and leave the work to ReportV, which fetches the format from the string table and fills it in;
 * ReportText takes finished text and skips both steps. Both routes end in CurrentReporter(), which
 * reads the one pointer that SetReporter swaps.
 */
#include "platform/reporter.h"

#include "platform/string_table.h"
#include "platform/text_format.h"

#include <cstdarg>
#include <cstdio>

namespace velmora {

namespace {

StderrReporter g_stderrReporter;
// Not owned; null means that CurrentReporter() falls back to g_stderrReporter.
Reporter* g_reporter = nullptr;

}  // namespace

const char* MessageKindName(MessageKind k)
{
    switch (k) {
    case MessageKind::Error: return "error";
    case MessageKind::Warning: return "warning";
    case MessageKind::Information: return "information";
    case MessageKind::Question: return "question";
    case MessageKind::Plain: return "message";
    }
    // Reached only by a value outside the enumerators, which C++ allows an enum to hold.
    return "message";
}

Answer FirstButtonAnswer(MessageButtons b)
{
    switch (b) {
    case MessageButtons::Ok:
    case MessageButtons::OkCancel: return Answer::Ok;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel: return Answer::Yes;
    case MessageButtons::RetryCancel: return Answer::Retry;
    }
    return Answer::Ok;
}

namespace {

// The caller starts and ends `args`; it is consumed here, so it must not be read again afterwards.
Answer ReportV(MessageKind kind, MessageButtons buttons, int id, va_list args)
{
    Message m;
    m.id = id;
    m.kind = kind;
    m.buttons = buttons;
    std::string format = LoadString(id);
    m.text = StrFormatV(format.c_str(), args);
    return CurrentReporter().Report(m);
}

}  // namespace

Answer StderrReporter::Report(const Message& message)
{
    std::fprintf(stderr, "[%s %d] %s\n", MessageKindName(message.kind), message.id, message.text.c_str());
    return FirstButtonAnswer(message.buttons);
}

Reporter& CurrentReporter()
{
    return g_reporter ? *g_reporter : g_stderrReporter;
}

// Handing back the previous pointer lets ScopedReporter objects nest, each restoring what it
// found.
Reporter* SetReporter(Reporter* reporter)
{
    Reporter* previous = g_reporter;
    g_reporter = reporter;
    return previous;
}

Answer ReportMessage(MessageKind kind, MessageButtons buttons, int id, ...)
{
    va_list args;
    va_start(args, id);
    Answer a = ReportV(kind, buttons, id, args);
    va_end(args);
    return a;
}

void ReportError(int id, ...)
{
    va_list args;
    va_start(args, id);
    ReportV(MessageKind::Error, MessageButtons::Ok, id, args);
    va_end(args);
}

void ReportWarning(int id, ...)
{
    va_list args;
    va_start(args, id);
    ReportV(MessageKind::Warning, MessageButtons::Ok, id, args);
    va_end(args);
}

void ReportInformation(int id, ...)
{
    va_list args;
    va_start(args, id);
    ReportV(MessageKind::Information, MessageButtons::Ok, id, args);
    va_end(args);
}

bool AskYesNo(int id, ...)
{
    va_list args;
    va_start(args, id);
    Answer a = ReportV(MessageKind::Question, MessageButtons::YesNo, id, args);
    va_end(args);
    // Every answer but Yes counts as no. With the stderr reporter the first button of YesNo is
    // Yes, so a question nobody sees returns true.
    return a == Answer::Yes;
}

Answer ReportText(MessageKind kind, MessageButtons buttons, const std::string& text, int id)
{
    Message m;
    m.id = id;
    m.kind = kind;
    m.buttons = buttons;
    m.text = text;
    return CurrentReporter().Report(m);
}

}  // namespace velmora
