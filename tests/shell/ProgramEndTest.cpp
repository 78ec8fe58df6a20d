// The end of the program: the message loop of a second copy of this test program runs with the
// diary's main window until the program ends, so a command that should end it and does not is seen
// as a copy that is still running when its time is up.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "DiaryTestSupport.h"
#include "RowName.h"
#include "TempDir.h"
#include "core/Settings.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "resources/Commands.h"
#include "resources/controls/PasswordPromptControls.h"
#include "shell/MainWindow.h"
#include "shell/Password.h"

namespace {

bool answeredBeforeTheLastEnd = false;

struct EndCase {
    const char* name;
    bool endQuery;                         // the end-query option
    std::vector<int> answers;              // queued answers of message boxes
    void (*start)(platform::Window& main); // what is posted to the running program
    std::vector<int> shown;                // strings shown, in order
    bool runsOnAfterTheFirstEnd = false;   // the first request to end was declined
};

void postProgramEnd(platform::Window& main) { main.PostCommand(Command::ProgramEnd); }
void postEndButton(platform::Window& main) { main.PostCommand(Command::ButtonProgramEnd); }
void pressAltF4(platform::Window& main) {
    main.PostTask([&main] { main.PressKey({platform::VK_F4, 0, false, false, true}); });
}
void pressCloseBox(platform::Window& main) {
    main.PostTask([&main] { platform::testing::PressCloseBox(main); });
}
void declineThenEnd(platform::Window& main) {
    main.PostCommand(Command::ProgramEnd);
    main.PostTask([] { answeredBeforeTheLastEnd = true; });
    main.PostCommand(Command::ProgramEnd);
}
void endAtThePasswordPrompt(platform::Window& main) {
    PasswordPromptPending = 1;
    platform::testing::QueueDialogScript(
        "PWABFRAG", [](platform::Window& prompt) { prompt.ClickButton(PasswordPromptControl::ProgramEndButton); });
    main.PostTask([&main] { PasswordStartCheck(main); });
}

const EndCase EndCases[] = {
    {"Command1700Confirmed", true, {platform::IDYES}, postProgramEnd, {950}},
    {"Command1700WithoutEndQuery", false, {}, postProgramEnd, {}},
    {"Button1010Confirmed", true, {platform::IDYES}, postEndButton, {950}},
    {"Button1010WithoutEndQuery", false, {}, postEndButton, {}},
    {"AltF4WithoutEndQuery", false, {}, pressAltF4, {}},
    {"CloseBoxConfirmed", true, {platform::IDYES}, pressCloseBox, {950}},
    {"Command1700DeclinedThenConfirmed", true, {platform::IDNO, platform::IDYES}, declineThenEnd, {950, 950}, true},
    {"PasswordPromptProgramEnd", true, {}, endAtThePasswordPrompt, {}},
};

const EndCase* endCaseNamed(const std::string& name) {
    for (const auto& c : EndCases)
        if (name == c.name) return &c;
    return nullptr;
}

// What the second copy reports: the loop's exit code, whether the declined end left it running, and
// the strings of the boxes it showed, one a line.
std::string report(int code) {
    std::string text = std::to_string(code) + " " + (answeredBeforeTheLastEnd ? "1" : "0") + "\n";
    for (const auto& box : platform::testing::ShownMessageBoxes()) text += box.text + "\n";
    return text;
}

std::string expectedReport(const EndCase& c) {
    std::string text = std::string("0 ") + (c.runsOnAfterTheFirstEnd ? "1" : "0") + "\n";
    for (int id : c.shown) text += platform::LoadString(id) + "\n";
    return text;
}

constexpr const char* CaseVariable = "LORIMAK_PROGRAM_END_CASE";
constexpr const char* ReportVariable = "LORIMAK_PROGRAM_END_REPORT";

// Starts this test program again on the child test below and waits at most `seconds` for it to end.
// Returns the exit status, or -1 when it was still running and had to be killed.
int runSecondCopy(const std::string& caseName, const std::string& reportPath, int seconds) {
    std::string program = platform::programFilePath();
    pid_t child = ::fork();
    if (child == 0) {
        ::setenv(CaseVariable, caseName.c_str(), 1);
        ::setenv(ReportVariable, reportPath.c_str(), 1);
        ::execl(program.c_str(), program.c_str(), "--gtest_filter=ProgramEndChild.*", nullptr);
        ::_exit(127);
    }
    for (int waited = 0; waited < seconds * 10; ++waited) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        ::usleep(100 * 1000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return -1;
}

class ProgramEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(ProgramEndTest, TheProgramEndsExactlyWhenItShould) {
    const EndCase& c = GetParam();
    DiaryMainWindow(); // the string table, for the expected texts
    TempDir dir;
    std::string reportPath = dir.path() + "/report";
    ASSERT_EQ(runSecondCopy(c.name, reportPath, 30), 0) << "the program did not end (-1) or failed";
    std::ifstream in(reportPath, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(text, expectedReport(c));
}

INSTANTIATE_TEST_SUITE_P(Rows, ProgramEndTest, ::testing::ValuesIn(EndCases), RowName());

// The second copy: sets the case up, runs the message loop as the program's main does, and reports.
TEST(ProgramEndChild, RunsTheMessageLoopUntilTheProgramEnds) {
    const char* caseName = std::getenv(CaseVariable);
    const char* reportPath = std::getenv(ReportVariable);
    if (!caseName || !reportPath) GTEST_SKIP() << "runs inside the program end test";
    const EndCase* c = endCaseNamed(caseName);
    ASSERT_NE(c, nullptr) << caseName;
    ResetDiaryState();
    platform::Window& main = DiaryMainWindow();
    WriteSettingInt(settings::EndQuery, c->endQuery ? 1 : 0);
    for (int answer : c->answers) platform::testing::QueueMessageBoxAnswer(answer);
    c->start(main);
    int code = platform::RunMessageLoop();
    std::ofstream(reportPath, std::ios::binary) << report(code);
    // The main window is gone: leave without running the other tests' clean-up.
    std::_Exit(0);
}

} // namespace
