// A second start of the diary on a program directory that a running copy holds: it says so and ends,
// before it touches any file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "DiaryTestSupport.h"
#include "platform/Ansi.h"
#include "platform/Paths.h"
#include "platform/Testing.h"
#include "shell/MainWindow.h"

namespace {

// The lock is held by a forked child, so it belongs to another process as it would with a real
// first copy. Two pipes fix the order: WinMain runs only after the child has reported its lock,
// and the child keeps it until it is sent a byte.
TEST(SecondCopy, StartingWhileAnotherCopyHoldsTheProgramDirectorySaysSoAndEnds) {
    ResetDiaryState();
    int toHolder[2], fromHolder[2];
    ASSERT_EQ(::pipe(toHolder), 0);
    ASSERT_EQ(::pipe(fromHolder), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        // The outcome travels as one byte, so a failed lock ('x') stops the test at the 'L' check
        // before WinMain is called.
        char byte = platform::LockProgramDirectory(platform::programDirectory()) ? 'L' : 'x';
        (void)!::write(fromHolder[1], &byte, 1);
        (void)!::read(toHolder[0], &byte, 1);
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(fromHolder[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'L') << "the first copy holds the directory";

    char name[] = "kolibant";
    char* argv[] = {name, nullptr};
    int argc = 1;
    EXPECT_EQ(WinMain(argc, argv), 1);
    const auto& shown = platform::testing::ShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, platform::ansi("LORIMAK ist in diesem Verzeichnis bereits geöffnet."));

    (void)!::write(toHolder[1], "g", 1);
    // Waiting here means the holder has ended before the next test starts.
    int status = 0;
    ::waitpid(holder, &status, 0);
    for (int fd : {toHolder[0], toHolder[1], fromHolder[0], fromHolder[1]}) ::close(fd);
}

} // namespace
