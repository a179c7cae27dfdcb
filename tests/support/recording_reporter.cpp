/*
 * Keeps a copy of each reported message and answers it with the oldest queued answer, or the first
 * button once the queue is empty. Ids come back in report order, repeats included.
 */
#include "support/recording_reporter.h"

namespace velmora::test {

Answer RecordingReporter::Report(const Message& message)
{
    m_messages.push_back(message);
    if (!m_answers.empty()) {
        Answer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    return FirstButtonAnswer(message.buttons);
}

bool RecordingReporter::HasId(int id) const
{
    for (const auto& m : m_messages)
        if (m.id == id)
            return true;
    return false;
}

std::vector<int> RecordingReporter::Ids() const
{
    std::vector<int> ids;
    for (const auto& m : m_messages)
        ids.push_back(m.id);
    return ids;
}

}  // namespace velmora::test
