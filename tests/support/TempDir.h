// A temporary directory that tests make the current directory, removed afterwards.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/lorimak-test-XXXXXX";
        path_ = mkdtemp(pattern);
        previous_ = std::filesystem::current_path();
    }
    ~TempDir() {
        std::error_code error;
        std::filesystem::current_path(previous_, error);
        std::filesystem::remove_all(path_, error);
    }
    const std::string& path() const { return path_; }
    void enter() const { std::filesystem::current_path(path_); }
    void write(const std::string& name, const std::string& content = "x") const {
        std::ofstream(path_ + "/" + name, std::ios::binary) << content;
    }

private:
    std::string path_;
    std::filesystem::path previous_;
};
