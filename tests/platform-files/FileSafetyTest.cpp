// What keeps the diary's files whole when two processes or two users work on them: the program file's
// rewrite, the program directory's lock, and profiles read as untrusted text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "ChildProcess.h"
#include "RowName.h"
#include "TempDir.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/ProgramFile.h"
#include "platform/SafeRewrite.h"

namespace fs = std::filesystem;
using testing_support::ChildLimits;
using testing_support::finishInChild;
using testing_support::runInChild;
using testing_support::startInChild;

namespace {

// A file that cannot be opened reads as an empty string, so a comparison with expected content
// fails for a missing file as well.
std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
// before the function returns; old content is cut first.
void writeWhole(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// Directory iteration has no fixed order, so the names are sorted to make them comparable with a
// literal list. Subdirectories and links are listed too.
std::vector<std::string> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Follows links. If the call fails, the zeroed struct is returned, so a missing file shows up as
// mode 0 and inode 0.
struct stat statOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

class ProgramFileRewrite : public ::testing::Test {
protected:
    // The file starts as zeros throughout, so a byte that is not zero can only come from a change.
    void SetUp() override { writeWhole(program, std::string(FileSize, '\0')); }
    static constexpr size_t FileSize = 64 * 1024;
    TempDir directory{TempDir::InMemory};
    // Must stay declared after directory, because members are initialised in declaration order and
    // this path is built from it.
    std::string program = directory.path() + "/kolibant";
};

// Two processes that change the file at once, each a byte of its own per change: every change that
// was reported as stored is in the file, and the file is never cut.
TEST_F(ProgramFileRewrite, TwoProcessesChangingAtOnceLoseNoChangeAndCutNothing) {
    // The writers touch offsets 1000 to 1149 and 40000 to 40149. The ranges do not overlap and
    // both end well below FileSize (65536), so neither writer can hide a loss of the other.
    constexpr int Changes = 150;
    auto writer = [&](uint64_t base) {
        // Copies base, because the returned function runs after the call of writer has ended.
        return [=, this] {
            int refused = 0;
            for (int i = 0; i < Changes; ++i)
                if (!platform::replaceFileBytes(program, {{base + uint64_t(i), {1}}})) ++refused;
            return std::to_string(refused);
        };
    };
    // The second writer is started without waiting for it, then the first runs to its end, so the
    // two overlap. Each child hands back its count of refused changes as text, and the checks are
    // made in the parent.
    const auto second = startInChild({}, writer(40000));
    const std::string refusedByFirst = runInChild({}, writer(1000)).output;
    const std::string refusedBySecond = finishInChild(second).output;
    EXPECT_EQ(refusedByFirst, "0");
    EXPECT_EQ(refusedBySecond, "0");

    const std::string content = readWhole(program);
    // Has to be an ASSERT: the loop below indexes up to 40149 and would read past the end of a
    // shortened file.
    ASSERT_EQ(content.size(), FileSize) << "the file is never cut";
    for (int i = 0; i < Changes; ++i) {
        EXPECT_EQ(content[size_t(1000 + i)], 1) << "first writer's change " << i << " lost";
        EXPECT_EQ(content[size_t(40000 + i)], 1) << "second writer's change " << i << " lost";
    }
    // With both writers done, no temporary file may remain beside the program file.
    EXPECT_EQ(namesIn(directory.path()), std::vector<std::string>{"kolibant"});
}

TEST_F(ProgramFileRewrite, ALeftoverOfAnotherRewriteIsNeitherUsedNorInTheWay) {
    // A directory occupies the plain ".neu" name, so a rewrite that insisted on that fixed name
    // for its temporary file could not succeed here.
    fs::create_directory(program + ".neu");
    writeWhole(program + ".neu-abcdef", "Rest");
    ASSERT_TRUE(platform::replaceFileBytes(program, {{7, {0x42}}}));
    EXPECT_EQ(readWhole(program)[7], 0x42);
    EXPECT_EQ(readWhole(program + ".neu-abcdef"), "Rest");
}

// What a killed rewrite leaves behind is removed; everything else of a similar name stays.
TEST(RewriteLeftovers, OnlyOurOwnTemporaryFilesOfRewrittenFilesAreRemoved) {
    TempDir directory;
    const auto at = [&](const std::string& name) { return directory.path() + "/" + name; };
    // Listed in sorted order, since the sorted result is compared with it directly. The pattern is
    // a rewritten file's name, then ".neu-", then exactly six letters or digits.
    const std::vector<std::string> removed = {"DI1226.DI.neu-Ab3dE9", "kolibant.neu-000000", "kolibant.neu-zZzZzZ"};
    // Near misses of that pattern: suffixes of five or seven characters, a suffix holding "_" or
    // ".", a trailing "~", ".NEU" in capitals, another infix, and base names which the predicate
    // below does not accept.
    const std::vector<std::string> kept = {"kolibant",
                                           "DI1226.DI",
                                           "kolibant.neu",
                                           "kolibant.neu-abc12",
                                           "kolibant.neu-abc1234",
                                           "kolibant.neu-abc_12",
                                           "kolibant.neu-abc12.",
                                           "NOTIZ.TXT.neu-abcdef",
                                           "xkolibant.neu-abcdef",
                                           "kolibant.NEU-abcdef",
                                           "kolibant.neu-abcdef~",
                                           "kolibant.setup-config-abcdef"};
    for (const auto& name : removed) writeWhole(at(name), "Rest");
    for (const auto& name : kept) writeWhole(at(name), "Daten");
    // Of our names, but not our files: a directory and a link (whose target stays too).
    fs::create_directory(at("kolibant.neu-Verzei"));
    // Both names end in six letters and so fit the pattern; only the file type keeps them. The
    // link points to a file from the kept list, so the loop over that list also shows that the
    // target was not deleted through the link.
    fs::create_symlink(at("NOTIZ.TXT.neu-abcdef"), at("kolibant.neu-Verwei"));

    // The predicate is asked about the base name in front of ".neu-". The result holds plain names
    // without the directory, and the test sorts them so that it does not depend on their order.
    auto result = platform::removeRewriteLeftovers(
        directory.path(), [](std::string_view name) { return name == "kolibant" || name == "DI1226.DI"; });
    std::sort(result.begin(), result.end());
    EXPECT_EQ(result, removed);
    for (const auto& name : removed) EXPECT_FALSE(fs::exists(at(name))) << name;
    for (const auto& name : kept) EXPECT_EQ(readWhole(at(name)), "Daten") << name;
    EXPECT_TRUE(fs::is_directory(at("kolibant.neu-Verzei")));
    // is_symlink looks at the link itself, so this holds only if the link is still there, whatever
    // became of its target.
    EXPECT_TRUE(fs::is_symlink(at("kolibant.neu-Verwei")));
}

// root (through sudo) changes a setting in a program file of another user: the file stays that user's.
TEST_F(ProgramFileRewrite, AChangeByRootKeepsOwnerGroupAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can own a copy for another user";
    ASSERT_EQ(::chown(program.c_str(), testing_support::UnprivilegedUser, testing_support::UnprivilegedGroup), 0);
    // 0751 is not a mode that a newly created file would have by default, so a copy that did not
    // take over the mode would be noticed.
    ASSERT_EQ(::chmod(program.c_str(), 0751), 0);
    ASSERT_TRUE(platform::replaceFileBytes(program, {{3, {0x33}}}));
    const struct stat after = statOf(program);
    EXPECT_EQ(after.st_uid, testing_support::UnprivilegedUser);
    EXPECT_EQ(after.st_gid, testing_support::UnprivilegedGroup);
    // The mask drops the file type bits and keeps the permissions with the setuid, setgid and
    // sticky bits.
    EXPECT_EQ(after.st_mode & 07777, 0751u);
    EXPECT_EQ(readWhole(program)[3], 0x33);
}

// A user who may write the file but cannot give a copy its owner is refused; the file stays as it was.
TEST_F(ProgramFileRewrite, AChangeByAUserWhoCannotKeepTheOwnerIsRefusedAndChangesNothing) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs a file of root's that an unprivileged user may write";
    // The directory and the file are both opened to everyone, so plain permissions do not stop the
    // child; what it cannot do is give a new file to root.
    fs::permissions(directory.path(), fs::perms(0777), fs::perm_options::replace);
    ASSERT_EQ(::chmod(program.c_str(), 0666), 0);
    const struct stat before = statOf(program);
    ChildLimits asNobody;
    asNobody.unprivileged = true;
    const auto result = runInChild(asNobody, [&] {
        return std::string(platform::replaceFileBytes(program, {{3, {0x33}}}) ? "stored" : "refused");
    });
    EXPECT_EQ(result.output, "refused");
    const struct stat after = statOf(program);
    // Replacing a file by renaming a copy over it would give the path another inode, even if the
    // content were equal.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was not replaced";
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(readWhole(program), std::string(FileSize, '\0'));
    EXPECT_EQ(namesIn(directory.path()), std::vector<std::string>{"kolibant"});
}

TEST(ProgramDirectoryLock, OneProcessAtATimeHoldsTheDirectory) {
    TempDir directory;
    // One pipe per direction: the holder reports through fromHolder that it has tried the lock,
    // and waits on toHolder until it may end.
    int toHolder[2], fromHolder[2];
    ASSERT_EQ(::pipe(toHolder), 0);
    ASSERT_EQ(::pipe(fromHolder), 0);
    const auto holder = startInChild({}, [&] {
        const bool locked = platform::LockProgramDirectory(directory.path());
        char byte = locked ? 'L' : 'x';
        (void)!::write(fromHolder[1], &byte, 1);
        (void)!::read(toHolder[0], &byte, 1); // holds the lock until the test lets go
        return std::string(locked ? "held" : "not held");
    });
    char byte = 0;
    // Blocks until the holder has made its attempt; without this, the tries below could come first
    // and get the lock themselves.
    ASSERT_EQ(::read(fromHolder[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'L');
    // Every try runs in a child of its own, so a lock it obtains ends with that child and does not
    // stay with the test process.
    auto tryLock = [&] {
        return runInChild({}, [&] { return std::string(platform::LockProgramDirectory(directory.path()) ? "L" : "-"); })
            .output;
    };
    EXPECT_EQ(tryLock(), "-") << "a second copy on the same directory is refused";
    // Tried while the first directory is still held, which shows that the lock belongs to one
    // directory and not to the program as a whole.
    TempDir other;
    EXPECT_EQ(
        runInChild({}, [&] { return std::string(platform::LockProgramDirectory(other.path()) ? "L" : "-"); }).output,
        "L")
        << "another directory is free";
    (void)!::write(toHolder[1], "g", 1);
    // Waits for the holder to end, so the next try cannot run into a lock that is still being
    // given up.
    EXPECT_EQ(finishInChild(holder).output, "held");
    EXPECT_EQ(tryLock(), "L") << "the lock ends with the process that held it";
    for (int fd : {toHolder[0], toHolder[1], fromHolder[0], fromHolder[1]}) ::close(fd);
}

struct ProfileValueCase {
    const char* name;
    std::string line;
    std::string expected;
};

class ProfileValues : public ::testing::TestWithParam<ProfileValueCase> {};

TEST_P(ProfileValues, AreConvertedToAnsiOrReplacedByTheDefault) {
    // The section is written "Lorimak" but asked for as "lorimak", so every row also relies on
    // section names matching in any case.
    const std::string ini = "[Lorimak]\n" + GetParam().line + "\n";
    EXPECT_EQ(platform::ProfileStringFrom(ini, "lorimak", "StandardPasswort", "MIRKAS"), GetParam().expected);
}

// Profiles are UTF-8 and values come back in ANSI: the three bytes of the euro sign become the
// single byte 0x80. One character that ANSI lacks, or one invalid byte, discards the whole value
// in favour of the default "MIRKAS"; nothing is converted in part.
const ProfileValueCase ProfileValueCases[] = {
    {"Ascii", "StandardPasswort=GEHEIM", "GEHEIM"},
    {"Umlaut", "StandardPasswort = M\xc3\xbcller", "M\xfcller"},
    {"EuroSign", "StandardPasswort=\xe2\x82\xac", "\x80"},
    {"GreekLetterNotInAnsi", "StandardPasswort=\xce\xa9mega", "MIRKAS"},
    {"NotUtf8", "StandardPasswort=M\xfcller", "MIRKAS"},
    {"Missing", "Anderes=1", "MIRKAS"},
};
INSTANTIATE_TEST_SUITE_P(Rows, ProfileValues, ::testing::ValuesIn(ProfileValueCases), RowName());

struct ProfileWriteCase {
    const char* name;
    const char* before;
    const char* after;
};

class ProfileWrites : public ::testing::TestWithParam<ProfileWriteCase> {};

TEST_P(ProfileWrites, SetOneKeyAndKeepEveryOtherLine) {
    EXPECT_EQ(platform::ProfileTextWith(GetParam().before, "Lorimak", "Schalter", "0"), GetParam().after);
}

// Each row sets Schalter to 0. A new section is set off by a blank line, after a missing final
// line end has been added. A new key goes behind the section's last entry, before the blank line.
// A replaced line takes the caller's spelling and loses its blanks, but keeps its CR LF.
const ProfileWriteCase ProfileWriteCases[] = {
    {"EmptyFile", "", "[Lorimak]\nSchalter=0\n"},
    {"NewSectionAfterTheOthers", "[windows]\ndevice=PDF", "[windows]\ndevice=PDF\n\n[Lorimak]\nSchalter=0\n"},
    {"NewKeyAfterTheSectionsLastEntry", "[lorimak]\nStandardPasswort=X\n\n[windows]\ndevice=PDF\n",
     "[lorimak]\nStandardPasswort=X\nSchalter=0\n\n[windows]\ndevice=PDF\n"},
    {"ValueReplacedWhateverTheCaseAndLineEnd", "; Kommentar\r\n[Lorimak]\r\n  schalter = 1 \r\nA=2\r\n",
     "; Kommentar\r\n[Lorimak]\r\nSchalter=0\r\nA=2\r\n"},
    {"SameKeyInAnotherSectionUntouched", "[Andere]\nSchalter=1\n", "[Andere]\nSchalter=1\n\n[Lorimak]\nSchalter=0\n"},
};
INSTANTIATE_TEST_SUITE_P(Rows, ProfileWrites, ::testing::ValuesIn(ProfileWriteCases), RowName());

TEST(ProfileFiles, AreReadOnlyAsRegularFilesUpToTheLimit) {
    TempDir directory;
    const std::string path = directory.path() + "/WIN.INI";
    std::string text = "[Lorimak]\nStandardPasswort=GROSS\n";
    // Pads the text to exactly the limit, the largest size still accepted; the single byte added
    // below tips it over.
    text.resize(platform::ProfileSizeLimit, ';');
    writeWhole(path, text);
    EXPECT_EQ(platform::readProfileText(path), text);
    writeWhole(path, text + ";");
    EXPECT_EQ(platform::readProfileText(path), std::nullopt) << "one byte over the limit";

    fs::remove(path);
    // Opening a FIFO for reading normally blocks until a writer appears. The read therefore runs
    // in a child with a time limit, so that a hang ends the child and not the whole test run.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    ChildLimits limited;
    limited.timeLimitSeconds = 5;
    EXPECT_EQ(
        runInChild(limited, [&] { return std::string(platform::readProfileText(path) ? "read" : "none"); }).output,
        "none")
        << "a FIFO neither blocks nor counts as a profile";
    fs::remove(path);
    // /dev/zero never reaches an end of file, so a reader that followed the link and read on would
    // not finish.
    fs::create_symlink("/dev/zero", path);
    EXPECT_EQ(
        runInChild(limited, [&] { return std::string(platform::readProfileText(path) ? "read" : "none"); }).output,
        "none");

    ::setenv("LORIMAK_WINDOWS_DIR", directory.path().c_str(), 1);
    // The link has to go first: writeWhole would follow it and write to the device instead of
    // creating a file.
    fs::remove(path);
    writeWhole(path, "[Lorimak]\nStandardPasswort=\xce\xa9\n");
    EXPECT_EQ(platform::GetProfileString("Lorimak", "StandardPasswort", "MIRKAS"), "MIRKAS");
    ::unsetenv("LORIMAK_WINDOWS_DIR");
}

} // namespace
