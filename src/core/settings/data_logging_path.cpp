/*
 * Picks and checks the folder that record files go to. TestFolderWritable proves a folder writable
 * by creating a probe file in exclusive-create mode, writing, flushing and closing it, then
 * removing it. ProbeName supplies up to sixteen candidate names, so a file that already exists is
 * skipped rather than overwritten. ResolveDataLoggingPath tries the stored folder, or the program
 * folder when nothing usable is stored, and otherwise falls back to a sub-folder of the home
 * folder that it creates. Folder texts are converted to and from paths as UTF-8.
 */
#include "core/settings/data_logging_path.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace kavrel {
namespace {

namespace fs = std::filesystem;

// Folder texts are UTF-8 throughout the program.
fs::path PathFromUtf8(std::string_view text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8FromPath(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

constexpr char kSeparator = static_cast<char>(fs::path::preferred_separator);
constexpr std::size_t kMaxFolderTextLength = 4096;
// Tries past the first probe name before the folder counts as not writable.
constexpr int kProbeNameAttempts = 16;

std::FILE* CreateNewFile(const fs::path& path) {
    // "x": fail when the file exists, so a file of the user's is never
    // truncated by the probe.
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wbx");
#else
    return std::fopen(path.c_str(), "wbx");
#endif
}

// Attempt 0 gives the plain probe name; attempt 3 gives QLB_WRITE_TEST_3.QLB, which is the stem
// plus "_3" plus the extension.
fs::path ProbeName(const fs::path& folder, int attempt) {
    if (attempt == 0) {
        return folder / PathFromUtf8(kWriteTestFileName);
    }
    // QLB_WRITE_TEST_<n>.QLB
    const fs::path first = PathFromUtf8(kWriteTestFileName);
    fs::path name = first.stem();
    name += "_" + std::to_string(attempt);
    name += first.extension();
    return folder / name;
}

}  // namespace

bool TestFolderWritable(const std::string& folder) {
    if (folder.empty()) {
        return false;
    }
    const fs::path dir = PathFromUtf8(folder);
    std::error_code error;
    if (!fs::is_directory(dir, error)) {
        return false;
    }
    for (int attempt = 0; attempt < kProbeNameAttempts; ++attempt) {
        const fs::path probe = ProbeName(dir, attempt);
        // A name that exists, or whose existence cannot be checked, is skipped in favour of the
        // next attempt.
        if (fs::exists(probe, error) || error) {
            continue;
        }
        std::FILE* file = CreateNewFile(probe);
        // If creation fails while the name is still free, the folder refuses new files.
        if (file == nullptr) {
            if (fs::exists(probe, error)) {
                continue;  // created by someone else in between
            }
            return false;
        }
        static constexpr char kProbeText[] = "write test\n";
        bool ok = std::fwrite(kProbeText, 1, sizeof kProbeText - 1, file) == sizeof kProbeText - 1;
        // Each step runs even after an earlier one failed, so the file is always closed and then
        // removed; ok is true only if all three steps succeeded.
        ok = std::fflush(file) == 0 && ok;
        ok = std::fclose(file) == 0 && ok;
        fs::remove(probe, error);
        return ok;
    }
    return false;
}

std::string EnsureTrailingSeparator(std::string folder) {
    if (folder.empty()) {
        return folder;
    }
    const char last = folder.back();
    // A '/' also counts, so a text such as "C:/data/" on Windows gains no second separator.
    if (last == kSeparator || last == '/') {
        return folder;
    }
    folder.push_back(kSeparator);
    return folder;
}

bool IsUsableFolderText(std::string_view text) {
    if (text.empty() || text.size() > kMaxFolderTextLength) {
        return false;
    }
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes and DEL reject the text, while bytes above 0x7F pass, so UTF-8 letters are
        // allowed.
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return PathFromUtf8(text).is_absolute();
}

std::string ResolveDataLoggingPath(const std::optional<std::string>& stored,
                                   const std::string& programFolder, const std::string& homeFolder,
                                   const std::function<bool(const std::string&)>& isWritable) {
    const auto writable = [&](const std::string& folder) {
        return isWritable ? isWritable(folder) : TestFolderWritable(folder);
    };
    // A stored folder that is usable but not writable skips the program folder and goes straight
    // to the home fallback.
    if (stored && IsUsableFolderText(*stored)) {
        if (writable(*stored)) {
            return EnsureTrailingSeparator(*stored);
        }
    } else if (IsUsableFolderText(programFolder) && writable(programFolder)) {
        return EnsureTrailingSeparator(programFolder);
    }
    if (!IsUsableFolderText(homeFolder)) {
        // Nowhere better to go: keep the program's folder, and let the
        // recorder report that it cannot create files there.
        return EnsureTrailingSeparator(programFolder);
    }
    const fs::path fallback = PathFromUtf8(homeFolder) / PathFromUtf8(kHomeRecordFolderName);
    std::error_code error;
    // Errors are ignored here, so the fallback is returned even when it could not be created.
    fs::create_directories(fallback, error);
    return EnsureTrailingSeparator(Utf8FromPath(fallback));
}

}  // namespace kavrel
