#pragma once
// What of a rule its window cannot show: a value that none of the window's boxes offers, and
// actions, triggers and agents that the templates do not lay out. The window says so and
// shows them read-only; nothing of them is changed by an edit of the rest.
#include <string>
#include <vector>

#include "foundation/objectmodel/bom_interfaces.h"

namespace cadrelle {

// One entry per setting, in rule order: "triggers/CaptionButtons/agents/AltMinimize
// minimize_mode=sideways", "triggers/WindowMenu/agents/Mine".
std::vector<std::string> UnshownSettings(IBOMObject& rule);

}  // namespace cadrelle
