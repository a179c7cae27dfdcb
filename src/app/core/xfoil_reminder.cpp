/*
 * Works on freshly loaded settings, so the clearing takes effect through SaveSettings, whose
 * result is returned.
 */
#include "app/core/xfoil_reminder.h"

#include "platform/string_table.h"
#include "xfoil/xfoil_settings.h"

namespace velmora {

namespace {
constexpr int kMsgRecomputeReminder = 62595;
constexpr int kAnswerYes = 6;
}  // namespace

bool RemindAboutRecomputedPolars(const AssistantQuestion& ask)
{
    CDialImpostazioniXFoil settings;
    settings.LoadSettings();
    // The order matters: with the setting off, no question is asked.
    if (settings.Rielabora == 0 || ask(LoadString(kMsgRecomputeReminder)) != kAnswerYes)
        return false;
    settings.Rielabora = 0;
    return settings.SaveSettings();
}

}  // namespace velmora
