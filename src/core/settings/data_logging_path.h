#pragma once
// The folder record files go to. It must be writable: a survey recorded into
// a folder that refuses the files is lost, so the stored folder is tested at
// start-up and replaced by a folder of the user's own when it fails.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kavrel {

// Name of the sub-folder of the user's documents (or home) folder used when neither the
// stored folder nor the program's folder can take record files.
inline constexpr std::string_view kHomeRecordFolderName = "Kavrel";

// Name of the probe file TestFolderWritable creates and deletes again.
inline constexpr std::string_view kWriteTestFileName = "QLB_WRITE_TEST.QLB";

// True when a new file can be created and written in folder; the probe file
// is deleted again. A file that already has the probe's name is never
// touched (another free name is used instead).
bool TestFolderWritable(const std::string& folder);

// The folder with the platform's path separator at its end ("/" on Linux);
// an empty text stays empty.
std::string EnsureTrailingSeparator(std::string folder);

// The data logging folder to use: the stored one when present, valid and
// writable; else, when nothing valid is stored, the program's folder when it
// is writable; else the "Kavrel" folder in the user's home folder, created
// when missing. The result ends with the path separator. A stored folder
// that is relative or holds control characters counts as not stored.
std::string ResolveDataLoggingPath(const std::optional<std::string>& stored,
                                   const std::string& programFolder, const std::string& homeFolder,
                                   const std::function<bool(const std::string&)>& isWritable);

// Whether text can be taken as a folder from the profile: absolute, without
// control characters, and of a sane length.
bool IsUsableFolderText(std::string_view text);

}  // namespace kavrel
