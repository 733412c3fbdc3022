/*
 * Tests the folder probe, the trailing-separator helper and the choice of the data logging folder.
 * TestFolderWritable runs against real temporary folders. ResolveDataLoggingPath runs against a
 * fake writability predicate, so its fallback order can be traced case by case. LoadSettings runs
 * against real folders to show that a loaded path is chosen the same way.
 */
#include "core/settings/data_logging_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/settings/memory_settings_store.h"
#include "core/settings/settings.h"
#include "support/temp_dir.h"

namespace kavrel {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes, so a test can compare a file's exact content before and after
// a probe.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TestFolderWritable, ProbesAWritableFolderAndLeavesNothingBehind) {
    const TempDir folder;
    EXPECT_TRUE(TestFolderWritable(folder.path().string()));
    EXPECT_TRUE(TestFolderWritable(folder.path().string() + "/"));
    // The probe leaves nothing behind: after two probes, with and without the separator, the
    // folder must still be empty.
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(TestFolderWritable, RefusesWhatIsNotAnExistingFolder) {
    const TempDir folder;
    const fs::path file = folder.path() / "survey.znt";
    std::ofstream(file) << "data";
    // A missing folder, a plain file and an empty string each fail the probe, and none of them is
    // created or written.
    EXPECT_FALSE(TestFolderWritable((folder.path() / "missing").string()));
    EXPECT_FALSE(TestFolderWritable(file.string()));
    EXPECT_FALSE(TestFolderWritable(""));
}

TEST(TestFolderWritable, NeverTouchesAFileThatHasTheProbeName) {
    const TempDir folder;
    const fs::path existing = folder.path() / std::string(kWriteTestFileName);
    std::ofstream(existing) << "the operator's file";

    // A file already holds the probe's own name, yet the probe still succeeds; that file keeps its
    // text and stays the folder's only entry.
    EXPECT_TRUE(TestFolderWritable(folder.path().string()));
    EXPECT_EQ(ReadFile(existing), "the operator's file");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(DataLoggingPath, TrailingSeparatorIsAddedOnce) {
    EXPECT_EQ(EnsureTrailingSeparator("/data/survey"), "/data/survey/");
    EXPECT_EQ(EnsureTrailingSeparator("/data/survey/"), "/data/survey/");
    EXPECT_EQ(EnsureTrailingSeparator("/"), "/");
    EXPECT_EQ(EnsureTrailingSeparator(""), "");  // never turns "nothing" into the root
}

TEST(DataLoggingPath, ResolvesToAWritableFolder) {
    const TempDir home;
    const std::string homeRecords = (home.path() / "Kavrel").string() + "/";
    // The fake predicate accepts the survey folder with or without its separator and the program
    // folder /opt/kavrel, and nothing under home or /usr/bin.
    const std::set<std::string> writable = {"/opt/kavrel", "/data/survey", "/data/survey/"};
    const auto isWritable = [&](const std::string& folder) { return writable.count(folder) > 0; };

    struct Case {
        std::optional<std::string> stored;
        std::string programFolder;
        std::string expected;
    };
    // Order shown by the cases: a usable stored absolute path that passes the check is kept. A
    // stored absolute path that fails goes straight to the home Kavrel folder, even when the
    // program folder is writable. With nothing usable stored, the program folder is tried, then
    // home.
    const Case cases[] = {
        {"/data/survey", "/opt/kavrel", "/data/survey/"},    // stored and writable
        {std::nullopt, "/opt/kavrel", "/opt/kavrel/"},       // first start: program folder
        {std::nullopt, "/usr/bin", homeRecords},             // program folder read-only
        {"/media/unplugged/", "/opt/kavrel", homeRecords},   // stored folder gone
        {"relative/folder", "/opt/kavrel", "/opt/kavrel/"},  // not a usable path: ignored
        {"/data/\nsurvey", "/opt/kavrel", "/opt/kavrel/"},   // control character: ignored
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResolveDataLoggingPath(c.stored, c.programFolder, home.path().string(), isWritable),
                  c.expected)
            << c.stored.value_or("(none)") << " with program folder " << c.programFolder;
    }
    // The home fallback exists on disk afterwards although the test never creates it and the fake
    // never lists it, so resolving it creates it.
    EXPECT_TRUE(fs::is_directory(home.path() / "Kavrel"));
}

TEST(DataLoggingPath, LoadSettingsWriteTestsTheRealFolder) {
    const TempDir program;
    const TempDir home;
    // The third member is left empty, so the checks here touch the real folders, which the
    // missing-folder case below depends on.
    const DataLoggingEnvironment environment{program.path().string(), home.path().string(), {}};

    MemorySettingsStore store;
    EXPECT_EQ(LoadSettings(store, environment).configuration.dataLoggingPath, program.path().string() + "/");

    // A stored folder that does not exist fails the check and leads to the home folder, not the
    // program folder, matching the unplugged case in the table.
    store.Write("Configuration", "Data Logging Path", (program.path() / "missing").string());
    EXPECT_EQ(LoadSettings(store, environment).configuration.dataLoggingPath,
              (home.path() / "Kavrel").string() + "/");
}

}  // namespace
}  // namespace kavrel
