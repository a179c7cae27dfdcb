// The companions' reporters: message boxes titled with the program's name, or, under test, every
// message written to stderr ("velmora-message <id> <kind>: <text>") and answered with its first
// button.
#pragma once

#include "platform/reporter.h"

#include <string>

namespace velmora {

class CCompanionBoxReporter : public Reporter {
public:
    explicit CCompanionBoxReporter(std::string title) : m_title(std::move(title)) {}
    Answer Report(const Message& message) override;

private:
    std::string m_title;
};

class CCompanionTraceReporter : public Reporter {
public:
    Answer Report(const Message& message) override;
};

}  // namespace velmora
