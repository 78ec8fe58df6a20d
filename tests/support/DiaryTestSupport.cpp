#include "DiaryTestSupport.h"

#include <list>

#include "addresses/AddressEditor.h"
#include "archive/Archive.h"
#include "core/DialogRegistry.h"
#include "core/DrawingHelpers.h"
#include "core/Help.h"
#include "core/Settings.h"
#include "diary/DiaryEditor.h"
#include "diary/DiaryMonthFiles.h"
#include "diary/EntryList.h"
#include "diary/TextFileDialogs.h"
#include "platform/Clock.h"
#include "points/PointsMonthFiles.h"
#include "printing/PrintJob.h"
#include "shell/MainWindow.h"
#include "shell/Password.h"
#include "storage/Calendar.h"

namespace {

std::map<std::string, std::deque<int>> stubEnds;
// A list, because registered templates are referred to by address and growing a list does not move
// its elements.
std::list<platform::DialogTemplate> stubTemplates;
struct Replaced {
    std::string name;
    platform::WindowProc proc;
    const platform::DialogTemplate* dialogTemplate;
};
std::vector<Replaced> stubbed;

// Acts on Init alone, so the dialog ends before a user could do anything. Codes are taken in the
// order they were queued; with 5 and 0 queued, the first opening ends with 5 and the second with
// 0.
intptr_t stubProc(platform::Window& dialog, const platform::Message& message) {
    if (message.kind != platform::MessageKind::Init) return 0;
    std::string name(dialog.templateName());
    StubRuns().push_back({name, CurrentPrintKind});
    int code = 0;
    if (auto& queue = stubEnds[name]; !queue.empty()) {
        code = queue.front();
        queue.pop_front();
    }
    dialog.EndDialog(code);
    return 1;
}

} // namespace

platform::Window& DiaryMainWindow() {
    static platform::Window* window = [] {
        // The date is fixed before the window is created, so that creation already sees it.
        platform::setFixedToday(platform::SystemDate{16, 12, 2026, 3});
        WriteSettingText(settings::StoredPassword, settings::TextFieldSize, "geheim");
        PasswordPromptPending = 0;
        ProgramFilePath = "/nonexistent/kolibant";
        auto* created = CreateDiaryMainWindow();
        ProgramFilePath = "/nonexistent/kolibant";
        return created;
    }();
    return *window;
}

std::vector<StubRun>& StubRuns() {
    static std::vector<StubRun> runs;
    return runs;
}

void QueueStubEnd(const std::string& name, int code) { stubEnds[name].push_back(code); }

void InstallStubDialogs(const std::vector<std::string>& names) {
    for (const auto& name : names) {
        // The present procedure and template are saved before they are replaced; RemoveStubDialogs
        // needs them.
        stubbed.push_back({name, DialogProcedure(name), platform::FindDialogTemplate(name)});
        auto& t = stubTemplates.emplace_back();
        static std::list<std::string> storage;
        // The name is kept in a static list, so it outlives the caller's vector.
        t.name = storage.emplace_back(name);
        t.caption = "stub";
        t.width = 60;
        t.height = 30;
        platform::RegisterDialogTemplates(std::span<const platform::DialogTemplate>(&t, 1));
        SetDialogProcedure(name, stubProc);
    }
}

void RemoveStubDialogs() {
    // Goes backwards: if a name was stubbed twice, the second record holds the first stub, and
    // only the earliest record holds the real dialog.
    for (auto it = stubbed.rbegin(); it != stubbed.rend(); ++it) {
        SetDialogProcedure(it->name, it->proc);
        if (it->dialogTemplate) platform::RegisterDialogTemplates(std::span(it->dialogTemplate, 1));
        else platform::UnregisterDialogTemplate(it->name);
    }
    stubbed.clear();
}

void ResetDiaryState() {
    // Comes first because the call that creates the window also writes settings, which the
    // following lines then reset.
    DiaryMainWindow();
    ResetSettingsToDefaults();
    // A password is defined and was asked, and the program file is not written: tests that persist
    // settings point ProgramFilePath at a copy of their own.
    WriteSettingText(settings::StoredPassword, settings::TextFieldSize, "geheim");
    PasswordPromptPending = 0;
    ResetPasswordState();
    ProgramFilePath = "/nonexistent/kolibant";
    platform::testing::Reset();
    StubRuns().clear();
    stubEnds.clear();
    // Every other owner's state as at program start, through the owner.
    ResetCommandState();
    ResetCurrentDay();
    ResetDiaryTextBuffer();
    ResetPointsEntry();
    ResetDiaryEditorState();
    ResetEntryListState();
    ResetTextFileDialogsState();
    ResetPrintJobLog();
    SetPrintJobsOnlyLogged(true);
    ResetHelpState();
    ResetPrintFontState();
    ResetArchiveState();
    ResetAddressEditorState();
}
