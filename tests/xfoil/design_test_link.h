// A design link that records every line typed and answers Ask from a queue of replies (a
// missing one fails as a time-out does); the user's work in the plot window is done at once.
#pragma once

#include "xfoil/design/design_link.h"

#include <deque>
#include <string>
#include <vector>

namespace velmora::test {

class RecordingLink : public CDesignLink {
public:
    bool Type(const std::string& line) override
    {
        typed.push_back(line);
        return true;
    }
    bool Ask(const std::string& line, const std::string&, bool, std::string* reply) override
    {
        typed.push_back(line);
        if (replies.empty()) {
            reply->clear();
            return false;
        }
        *reply = replies.front();
        replies.pop_front();
        return true;
    }
    XFoilWaitResult WaitForUser(const std::function<bool()>&, std::string* reply) override
    {
        reply->clear();
        return XFoilWaitResult::Ready;
    }
    bool Alive() const override { return true; }

    std::vector<std::string> typed;
    std::deque<std::string> replies;
};

}  // namespace velmora::test
