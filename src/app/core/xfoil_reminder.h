// The start-up reminder about the XFoil setting that recomputes every polar ("Rielabora"): a
// setting left on makes every polar run the solver again, so the program offers to go back to
// the stored polars once per start.
#pragma once

#include <functional>
#include <string>

namespace velmora {

// Asks the text as a Yes/No question and gives the button pressed (6 for Yes).
using AssistantQuestion = std::function<int(const std::string& text)>;

// The assistant's tip that carries the question.
constexpr int kRecomputeReminderTip = 5;

// Loads the XFoil settings; when "Rielabora" is on, asks 62595 through `ask`, and on Yes clears
// the setting and saves the XFoil settings. True when the setting was cleared and saved.
bool RemindAboutRecomputedPolars(const AssistantQuestion& ask);

}  // namespace velmora
