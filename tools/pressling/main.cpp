// pressling: compresses files for installation disks, or expands them again.
//
//   pressling [-f] [-o DIR] FILE...      KOLIBANT.EXE -> KOLIBANT.EX#
//   pressling -d [-f] [-o DIR] FILE...   KOLIBANT.EX# -> KOLIBANT.EXE (the setup program's expansion)
#include "Compressor.h"
#include "platform/Ansi.h"
#include "setup/FileCopy.h"
#include "setup/InstallationRun.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using setup::writeAll;

const char* const Usage = "Usage: pressling [-f] [-o DIR] FILE...\n"
                          "       pressling -d [-f] [-o DIR] FILE...\n"
                          "\n"
                          "Compresses each FILE for an installation disk of the setup program. The compressed file\n"
                          "gets the upper-case name with its last character replaced by '#' (kolibant.exe becomes\n"
                          "KOLIBANT.EX#); the setup program restores the name when it expands the file.\n"
                          "\n"
                          "  -d      expand compressed files instead, as the setup program does\n"
                          "  -o DIR  write the results into DIR (default: beside each FILE)\n"
                          "  -f      replace results that exist already (without it they are refused)\n"
                          "  --help  show this text\n"
                          "\n"
                          "Exit status: 0 when every file was processed, 1 when any failed, 2 on wrong usage.\n";

struct Options {
    bool expand = false;
    bool replace = false;
    // Empty means that no -o was given, and each result then goes beside its input.
    std::string outputDirectory;
};

// The expansion reports progress to a window in the setup program; here nothing is shown.
class TerminalEvents : public setup::InstallationEvents {
public:
    void showStatus(const std::string&) override {}
    void showProgress(const std::string&) override {}
    bool pumpMessages() override { return true; }
    void showError(const std::string& text) override {
        std::fprintf(stderr, "pressling: %s\n", platform::ansiToUtf8(text).c_str());
    }
    void abortInstallation() override {}
};

// The format may hold up to three %s; strings it doesn't use are ignored by fprintf. File names
// belong in the arguments and not in the format, where a percent sign would be read as a
// conversion.
void fail(const char* format, const std::string& a, const std::string& b = {}, const std::string& c = {}) {
    std::fputs("pressling: ", stderr);
    std::fprintf(stderr, format, a.c_str(), b.c_str(), c.c_str());
    std::fputc('\n', stderr);
}

std::filesystem::path outputDirectory(const Options& options, const std::filesystem::path& file) {
    if (!options.outputDirectory.empty()) return options.outputDirectory;
    // A bare name has an empty parent path, which could not be opened as a directory:
    // "kolibant.exe" gives ".", "disk1/kolibant.exe" gives "disk1".
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// An input opened for reading: only regular files, and without waiting for a pipe's writer.
setup::OpenFile openInput(const std::filesystem::path& file, struct stat& info) {
    // O_NONBLOCK lets the open of a pipe return at once, and O_NOCTTY keeps a terminal from
    // becoming the controlling one. The type is checked afterwards on the descriptor, so the file
    // that was checked is also the file that is read.
    setup::OpenFile input(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!input.isOpen()) {
        fail("cannot read %s: %s", file.string(), std::strerror(errno));
        return input;
    }
    if (::fstat(input.descriptor(), &info) != 0) {
        fail("cannot read %s: %s", file.string(), std::strerror(errno));
        // A closed OpenFile is how callers learn of a failure; the message is already out, so they
        // just return.
        input.close();
    } else if (!S_ISREG(info.st_mode)) {
        fail("cannot read %s: not a regular file", file.string());
        input.close();
    }
    return input;
}

// Appends until read reports the end of the file, since one call may deliver less than the buffer
// holds. An empty file leaves `data` as it was and succeeds; on failure errno is that of read.
bool readAll(int descriptor, std::vector<std::uint8_t>& data) {
    std::uint8_t buffer[65536];
    while (true) {
        ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        if (count == 0) return true;
        data.insert(data.end(), buffer, buffer + count);
    }
}

// A result is written under a temporary name beside its target and renamed onto it once it is
// complete, so that a failed write never leaves a truncated result.
class PendingResult {
public:
    // The directory descriptor is only borrowed and must stay open until this object is gone. Both
    // users declare their directory first, so it is destroyed last.
    PendingResult(int directory, std::string target) : directory_(directory), target_(std::move(target)) {}
    // Without a successful commit this removes the temporary file, so callers can return early on
    // any error.
    ~PendingResult() { discard(); }

    // Creates the temporary file; -1 with errno set when it cannot be created.
    int create() {
        // Shared by all results of the process, so every attempt gets a fresh number, while the
        // process id separates runs going on at the same time: process 4711 starts with
        // ".pressling-4711-1".
        static unsigned counter = 0;
        for (int attempt = 0; attempt < 100 && !file_.isOpen(); ++attempt) {
            temporary_ = ".pressling-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
            file_ = setup::OpenFile(
                ::openat(directory_, temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            // Only a name already taken is worth another attempt; other errors end the loop.
            if (!file_.isOpen() && errno != EEXIST) break;
        }
        // After a failure the name belongs to no file of ours, and after EEXIST it is somebody
        // else's. Clearing it keeps discard from deleting that file.
        if (!file_.isOpen()) temporary_.clear();
        return file_.descriptor();
    }
    int descriptor() const { return file_.descriptor(); }

    // Closes and renames onto the target; an existing target is replaced only when `replace`.
    bool commit(bool replace) {
        // Some write errors show only when the file is closed, so it is closed before the rename;
        // if that fails, the target stays untouched.
        if (!file_.close()) return false;
        // With RENAME_NOREPLACE the kernel checks and renames in one step and fails with EEXIST,
        // even when the target appeared after the caller's own check with exists.
        int flags = replace ? 0 : RENAME_NOREPLACE;
        if (::renameat2(directory_, temporary_.c_str(), directory_, target_.c_str(), flags) != 0) return false;
        // The temporary name is gone now; an empty one tells discard that there is nothing to
        // delete.
        temporary_.clear();
        return true;
    }

    void discard() {
        // Closing and unlinking may change errno, which a caller may still want to report, so it
        // is put back at the end.
        int error = errno;
        file_.close();
        if (!temporary_.empty()) ::unlinkat(directory_, temporary_.c_str(), 0);
        temporary_.clear();
        errno = error;
    }

private:
    int directory_;
    std::string target_;
    std::string temporary_;
    setup::OpenFile file_;
};

bool exists(int directory, const std::string& name) {
    struct stat info {};
    // Links are not followed, so a dangling link counts as existing too: a rename would replace
    // the link itself.
    return ::fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// The compressed file of one input, planned before anything is written.
struct Planned {
    std::filesystem::path file;
    std::filesystem::path directory;
    // Stays empty when plan refuses the name; refuseCollisions relies on that.
    std::string storedName; // UTF-8
    std::uint8_t replacement = 0;
    bool refused = false;
};

Planned plan(const std::filesystem::path& file, const Options& options) {
    Planned planned{file, outputDirectory(options, file), {}, 0, false};
    // The format keeps the replaced character in one byte. In Windows-1252 each character is one
    // byte, whereas the last byte of a UTF-8 name may be just a part of one.
    auto ansiName = platform::utf8ToAnsi(file.filename().string());
    if (!ansiName) {
        fail("the name of %s cannot be stored (Windows-1252 names only)", file.string());
        planned.refused = true;
        return planned;
    }
    auto stored = pressling::storedNameFor(*ansiName);
    if (!stored) {
        fail("the name of %s cannot be stored: the setup program cannot restore a last character "
             "that is one of ? : * < > | \" \\ / or a control character",
             file.string());
        planned.refused = true;
        return planned;
    }
    planned.storedName = platform::ansiToUtf8(stored->name);
    planned.replacement = stored->replacement;
    return planned;
}

// Two inputs that would be stored under the same name in the same directory are both refused.
void refuseCollisions(std::vector<Planned>& plans) {
    // Different names can meet once the last character is gone: kolibant.exe and kolibant.ext both
    // become KOLIBANT.EX#. Refused plans stay in the comparison, so a third such input is caught
    // as well.
    for (std::size_t i = 0; i < plans.size(); ++i) {
        for (std::size_t j = i + 1; j < plans.size(); ++j) {
            if (plans[i].storedName.empty() || plans[i].storedName != plans[j].storedName) continue;
            std::error_code error;
            // The first test sees through links and different spellings but needs existing
            // directories; the comparison of the normalized paths also works without them.
            bool sameDirectory = std::filesystem::equivalent(plans[i].directory, plans[j].directory, error) ||
                                 plans[i].directory.lexically_normal() == plans[j].directory.lexically_normal();
            if (!sameDirectory) continue;
            // A pair is reported unless both were refused before: of three colliding inputs, the
            // first is reported with the second and with the third, and the last pair stays
            // silent.
            if (!plans[i].refused || !plans[j].refused)
                fail("%s and %s would both be stored as %s; neither is compressed", plans[i].file.string(),
                     plans[j].file.string(), (plans[i].directory / plans[i].storedName).string());
            plans[i].refused = plans[j].refused = true;
        }
    }
}

bool compressOne(const Planned& planned, const Options& options) {
    // The reason was printed when the plan was refused; here it only counts as a failure.
    if (planned.refused) return false;
    struct stat info {};
    auto input = openInput(planned.file, info);
    if (!input.isOpen()) return false;
    std::vector<std::uint8_t> data;
    if (!readAll(input.descriptor(), data)) {
        fail("cannot read %s: %s", planned.file.string(), std::strerror(errno));
        return false;
    }
    auto target = planned.directory / planned.storedName;
    std::error_code sameError;
    // An input already named KOLIBANT.EX# keeps that name, and a link may lead to the same file
    // too; -f doesn't lift this refusal. A target that doesn't exist gives false with an error
    // code, not an exception.
    if (std::filesystem::equivalent(planned.file, target, sameError)) {
        fail("%s would overwrite itself", planned.file.string());
        return false;
    }
    // The check, the temporary file and the rename all go through this descriptor, so they meet
    // the same directory even if its path changes meanwhile.
    setup::OpenFile directory(::open(planned.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.isOpen()) {
        fail("cannot write %s: %s", target.string(), std::strerror(errno));
        return false;
    }
    // This early check saves the work of compressing; the rename in commit decides in the end.
    if (!options.replace && exists(directory.descriptor(), planned.storedName)) {
        fail("%s exists already; use -f to replace it", target.string());
        return false;
    }
    auto packed = pressling::compress(data, planned.replacement);
    PendingResult result(directory.descriptor(), planned.storedName);
    if (result.create() < 0 || !writeAll(result.descriptor(), packed.data(), packed.size())) {
        fail("cannot write %s: %s", target.string(), std::strerror(errno));
        return false;
    }
    // The setup program gives the expanded file the compressed file's time, and makes it
    // executable where the compressed file is.
    setup::keepTimesAndMode(input.descriptor(), result.descriptor());
    if (!result.commit(options.replace)) {
        if (errno == EEXIST) fail("%s exists already; use -f to replace it", target.string());
        else fail("cannot write %s: %s", target.string(), std::strerror(errno));
        return false;
    }
    std::printf("%s -> %s (%zu -> %zu bytes)\n", planned.file.c_str(), target.c_str(), data.size(), packed.size());
    return true;
}

bool expandOne(const std::filesystem::path& file, const Options& options) {
    auto storedName = platform::utf8ToAnsi(file.filename().string());
    if (!storedName) {
        fail("the name of %s cannot be expanded (Windows-1252 names only)", file.string());
        return false;
    }
    struct stat info {};
    auto input = openInput(file, info);
    if (!input.isOpen()) return false;
    auto outputPath = outputDirectory(options, file);
    setup::OpenFile directory(::open(outputPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.isOpen()) {
        fail("cannot write into %s: %s", outputPath.string(), std::strerror(errno));
        return false;
    }

    TerminalEvents events;
    setup::CopyContext context{events, [](const std::string&) -> std::optional<std::string> { return {}; }};
    // The target's name is known only inside the callback, so the result is built there. It lives
    // out here to keep the temporary file until the commit, and every return before that deletes
    // it.
    std::optional<PendingResult> result;
    std::string targetName;
    bool existed = false;
    int error = 0;
    auto expansion = setup::expandFile(
        context, input.descriptor(), *storedName,
        [&](const std::string& expandedName) {
            targetName = platform::ansiToUtf8(expandedName);
            if (!options.replace && exists(directory.descriptor(), targetName)) {
                // Tells a refused target from a real failure to create the file, since both come
                // back as CreateFailed.
                existed = true;
                errno = EEXIST;
                return -1;
            }
            result.emplace(directory.descriptor(), targetName);
            return result->create();
        },
        error);
    // If the callback never ran, targetName is empty and this is just the directory; the messages
    // for uncompressed, damaged and unreadable input therefore name `file` instead.
    auto target = (outputPath / targetName).string();
    switch (expansion) {
    case setup::Expansion::Expanded:
        break;
    case setup::Expansion::NotCompressed:
        fail("%s is not a compressed file", file.string());
        return false;
    case setup::Expansion::Damaged:
        fail("%s is damaged: its code tree or its codes do not form a whole file", file.string());
        return false;
    case setup::Expansion::ReadFailed:
        fail("cannot read %s: %s", file.string(), std::strerror(error));
        return false;
    case setup::Expansion::CreateFailed:
        if (existed) fail("%s exists already; use -f to replace it", target);
        else fail("cannot write %s: %s", target, std::strerror(error));
        return false;
    case setup::Expansion::WriteFailed:
    case setup::Expansion::Cancelled:
        fail("cannot write %s: %s", target, std::strerror(error));
        return false;
    }
    // Done after the last write, which would change the modification time again, and before the
    // rename, so the file appears under its final name with its times and mode set.
    setup::keepTimesAndMode(input.descriptor(), result->descriptor());
    if (!result->commit(options.replace)) {
        if (errno == EEXIST) fail("%s exists already; use -f to replace it", target);
        else fail("cannot write %s: %s", target, std::strerror(errno));
        return false;
    }
    std::printf("%s -> %s\n", file.c_str(), target.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        } else if (argument == "-d") {
            options.expand = true;
        } else if (argument == "-f") {
            options.replace = true;
        } else if (argument == "-o") {
            if (++i == argc) {
                std::fputs("pressling: -o needs a directory\n", stderr);
                return 2;
            }
            options.outputDirectory = argv[i];
        } else if (argument == "--") {
            // Whatever follows "--" is a file name, even with a leading dash; nothing is added
            // when it is the last argument.
            files.insert(files.end(), argv + i + 1, argv + argc);
            // A lone "-" is too short for the next test and is taken as a file name.
            break;
        } else if (argument.size() > 1 && argument[0] == '-') {
            std::fprintf(stderr, "pressling: unknown option %s\n%s", argument.c_str(), Usage);
            return 2;
        } else {
            files.push_back(argument);
        }
    }
    if (files.empty()) {
        std::fputs(Usage, stderr);
        return 2;
    }
    // Checked before any file is touched, so wrong usage leaves nothing half done.
    if (!options.outputDirectory.empty() && !std::filesystem::is_directory(options.outputDirectory)) {
        std::fprintf(stderr, "pressling: %s is not a directory\n", options.outputDirectory.c_str());
        return 2;
    }
    bool allDone = true;
    if (options.expand) {
        // The &= evaluates its right side even after a failure, so one bad file doesn't stop the
        // others; && would skip them.
        for (const auto& file : files) allDone &= expandOne(file, options);
    } else {
        std::vector<Planned> plans;
        // All names are planned before the first file is written; otherwise the first of two
        // colliding inputs would already be stored when the second is found.
        for (const auto& file : files) plans.push_back(plan(file, options));
        refuseCollisions(plans);
        for (const auto& planned : plans) allDone &= compressOne(planned, options);
    }
    return allDone ? 0 : 1;
}
