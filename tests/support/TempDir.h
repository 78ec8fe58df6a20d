// The tests' temporary directory: made fresh with mkdtemp, removed with its contents afterwards. When
// it cannot be made the constructor throws, so the test fails at once instead of working elsewhere.
#pragma once
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

class TempDir {
public:
    // A test that syncs a file hundreds of times to check what two processes do, not what a disk keeps,
    // asks for a directory in memory: on a disk busy with a build each sync can take a second.
    enum Place { OnDisk, InMemory };

    explicit TempDir(Place place = OnDisk) {
        std::string pattern = (baseFor(place) / "lorimak-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary directory " + pattern + ": " + std::strerror(errno));
        path_ = pattern;
        previous_ = std::filesystem::current_path();
    }
    ~TempDir() {
        std::error_code error;
        std::filesystem::current_path(previous_, error);
        std::filesystem::remove_all(path_, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Makes the directory the current one until the object goes (the previous one comes back then).
    void enter() const { std::filesystem::current_path(path_); }
    // mkdtemp makes the directory for its owner only; a test whose child runs as another user (an
    // unprivileged one, as root may open any file) lets everyone in, as a directory usually does.
    void openToEveryone() const {
        std::filesystem::permissions(path_, std::filesystem::perms(0755), std::filesystem::perm_options::replace);
    }
    void write(const std::string& name, const std::string& content = "x") const {
        std::ofstream(path_ + "/" + name, std::ios::binary) << content;
    }

private:
    static std::filesystem::path baseFor(Place place) {
        if (place == InMemory && ::access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
        return std::filesystem::temp_directory_path();
    }

    std::string path_;
    std::filesystem::path previous_;
};
