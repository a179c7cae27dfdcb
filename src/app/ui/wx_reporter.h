// The reporters of the window program: message boxes, or for tests a reporter that writes every
// message to stderr ("velmora-message <id> <kind>: <text>") and answers from a script.
#pragma once

#include "platform/reporter.h"

#include <deque>
#include <string>

namespace velmora {

class CMessageBoxReporter : public Reporter {
public:
    Answer Report(const Message& message) override;
};

// Answers from a comma-separated list (yes, no, ok, cancel, retry), then the first button.
class CScriptedReporter : public Reporter {
public:
    explicit CScriptedReporter(const std::string& answers);
    Answer Report(const Message& message) override;

private:
    std::deque<Answer> m_answers;
};

}  // namespace velmora
