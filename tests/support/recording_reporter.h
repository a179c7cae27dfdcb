// A reporter that records every message and answers from a script, for tests of code that
// reports to the user. Installed for its own lifetime.
#pragma once

#include "platform/reporter.h"

#include <deque>
#include <vector>

namespace velmora::test {

class RecordingReporter : public Reporter {
public:
    RecordingReporter() : m_previous(SetReporter(this)) {}
    ~RecordingReporter() override { SetReporter(m_previous); }
    RecordingReporter(const RecordingReporter&) = delete;
    RecordingReporter& operator=(const RecordingReporter&) = delete;

    Answer Report(const Message& message) override;

    // Answers for the next questions, in order; when none is left the first button is taken.
    void QueueAnswer(Answer a) { m_answers.push_back(a); }

    const std::vector<Message>& Messages() const { return m_messages; }
    size_t Count() const { return m_messages.size(); }
    bool Empty() const { return m_messages.empty(); }
    bool HasId(int id) const;
    std::vector<int> Ids() const;
    void Clear() { m_messages.clear(); }

private:
    Reporter* m_previous;
    std::vector<Message> m_messages;
    std::deque<Answer> m_answers;
};

}  // namespace velmora::test
