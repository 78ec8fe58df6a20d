// State of the scripted mode shared inside the layer.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Testing.h"

namespace platform::qt {

// The queues are filled ahead by tests, the vectors record what was shown or requested. Each
// member starts empty or off, so assigning a fresh value resets everything.
struct ScriptedState {
    bool on = false;
    std::deque<int> messageBoxAnswers;
    std::vector<testing::ShownMessageBox> shownMessageBoxes;
    // Keyed by dialog name, with a queue for each name.
    std::map<std::string, std::deque<std::function<void(Window&)>>> dialogScripts;
    std::vector<testing::DialogRun> dialogRuns;
    std::vector<testing::HelpRequest> helpRequests;
    std::deque<std::string> contextMenuChoices;
    std::vector<std::vector<std::string>> shownContextMenus;
};

ScriptedState& scripted();

} // namespace platform::qt
