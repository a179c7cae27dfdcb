// How the core tells the user something without opening a window.
//
// Code below the window layer reports a message (string-table id, the formatted text, its kind
// and the answers it offers) to the program-wide Reporter. The window programs install one that
// shows a message box; tests install a recording one; the default writes to stderr and answers
// with the message's default answer. UTF-8 throughout.
#pragma once

#include <string>

namespace velmora {

enum class MessageKind { Error, Warning, Information, Question, Plain };

// The buttons of the message, as the Windows message boxes offered them.
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };

enum class Answer { Ok, Cancel, Yes, No, Retry };

struct Message {
    int id = 0;  // string-table id, 0 for a text that is not in the table
    std::string text;
    MessageKind kind = MessageKind::Error;
    MessageButtons buttons = MessageButtons::Ok;
};

// "error", "warning", "information", "question" or "message", for logs and traces.
const char* MessageKindName(MessageKind kind);
// The answer of the first button (Ok, Yes or Retry): what a box answers when nobody is asked.
Answer FirstButtonAnswer(MessageButtons buttons);

class Reporter {
public:
    virtual ~Reporter() = default;
    virtual Answer Report(const Message& message) = 0;
};

// Writes to stderr; answers Ok, Yes or Retry (the first button).
class StderrReporter : public Reporter {
public:
    Answer Report(const Message& message) override;
};

Reporter& CurrentReporter();
// Installs a reporter (not owned; null restores the stderr one). Returns the previous one.
Reporter* SetReporter(Reporter* reporter);

// Installs a reporter for a scope.
class ScopedReporter {
public:
    explicit ScopedReporter(Reporter& r) : m_previous(SetReporter(&r)) {}
    ~ScopedReporter() { SetReporter(m_previous); }
    ScopedReporter(const ScopedReporter&) = delete;
    ScopedReporter& operator=(const ScopedReporter&) = delete;

private:
    Reporter* m_previous;
};

// Reports the string-table text `id` formatted with printf-style arguments.
Answer ReportMessage(MessageKind kind, MessageButtons buttons, int id, ...);
// Shortcuts for the common cases.
void ReportError(int id, ...);
void ReportWarning(int id, ...);
void ReportInformation(int id, ...);
// A yes/no question; true for Yes.
bool AskYesNo(int id, ...);
// A text that is not in the table (composed by the caller).
Answer ReportText(MessageKind kind, MessageButtons buttons, const std::string& text, int id = 0);

}  // namespace velmora
