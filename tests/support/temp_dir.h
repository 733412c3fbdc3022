/*
 * Names the directory from two std::random_device draws, creates it in the constructor and removes
 * it recursively in the destructor through the error_code overload, so a failed removal throws
 * nothing; copying is deleted so that only one object owns and removes it.
 */
#pragma once
// A fresh directory under the system temp folder, removed with its contents.

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace kavrel {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("kavrel-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Reads in binary mode, so the bytes come back exactly as written.
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path path_;
};

}  // namespace kavrel
