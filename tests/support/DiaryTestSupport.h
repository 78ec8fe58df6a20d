// Shared set-up for tests of the diary's windows.
#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/Testing.h"
#include "platform/Window.h"

// Creates the diary's main window once (today fixed to 16.12.2026) and returns it.
platform::Window& DiaryMainWindow();

// Stand-ins for dialogs: each records the function code it was opened with and ends with the
// next queued code (0 when none is queued).
struct StubRun {
    std::string name;
    int printKind;
};
std::vector<StubRun>& StubRuns();
void QueueStubEnd(const std::string& name, int code);
void InstallStubDialogs(const std::vector<std::string>& names);
void RemoveStubDialogs();

// Resets shared state between tests through each owner's reset: settings, scripts and records,
// function codes and buffers, current day, the dialogs' remembered state, print log, help context.
void ResetDiaryState();
