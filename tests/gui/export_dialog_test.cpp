// The Export dialog: an export runs on its worker thread under a progress
// dialog; Cancel stops it and leaves no file, a finished one names its files.

#include "ui/dialogs/export_dialog.h"

#include <gtest/gtest.h>

#include <QProgressDialog>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "core/protocol/sentence.h"
#include "gui/wait_for.h"
#include "support/temp_dir.h"

namespace kavrel {
namespace {

namespace fs = std::filesystem;

// `pairs` pings, each with its position record, as a recording holds them.
void WriteRecording(const fs::path& path, int pairs) {
    const std::string ping =
        CompleteRawSentence("$PTLX,111,A,7,123,M,50,30,0," + std::string(200, '\x35'));
    const std::string position =
        CompleteSentence("$PTLX,151,06/15/25,12:00:01.00, 43.000000000,-70.000000000, 90.0, 4.5,");
    std::string block;
    for (int i = 0; i < 1000; ++i) block += ping + position;
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < pairs / 1000; ++i) out << block;
}

std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST(ExportDialog, CancelStopsTheExportAndLeavesNoFile) {
    TempDir dir;
    const fs::path input = dir.path() / "big.znt";
    // Large enough (some 60 MB of SEG-Y) that the export is still running
    // when Cancel is pressed.
    WriteRecording(input, 40000);
    fs::create_directories(dir.path() / "out");
    ExportDialog dialog({QString::fromStdString(input.string())});
    dialog.SetFormat(ExportFormat::kSegy);
    dialog.SetOutputPath(QString::fromStdString((dir.path() / "out" / "big.sgy").string()));

    dialog.ExportButton()->click();
    ASSERT_TRUE(dialog.Exporting());
    ASSERT_NE(dialog.Progress(), nullptr);
    EXPECT_FALSE(dialog.ExportButton()->isEnabled());
    // The operator presses the progress dialog's Cancel button.
    auto* cancel = dialog.Progress()->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();

    ASSERT_TRUE(WaitFor([&] { return !dialog.Exporting(); }, 20000));
    EXPECT_EQ(dialog.LastResult().status, ExportResult::Status::kCancelled);
    EXPECT_TRUE(Listing(dir.path() / "out").empty());
    EXPECT_TRUE(dialog.StatusText().contains("cancelled"));
    EXPECT_TRUE(dialog.ExportButton()->isEnabled());
}

TEST(ExportDialog, AFinishedExportNamesItsFilesAndAFailedOneLeavesNone) {
    TempDir dir;
    const fs::path input = dir.path() / "small.znt";
    WriteRecording(input, 2000);
    ExportDialog dialog({QString::fromStdString(input.string())});
    dialog.SetFormat(ExportFormat::kCsv);
    EXPECT_EQ(dialog.OutputPath().toStdString(), (dir.path() / "small.csv").string());

    dialog.StartExport();
    ASSERT_TRUE(WaitFor([&] { return !dialog.Exporting(); }, 20000));
    ASSERT_EQ(dialog.LastResult().status, ExportResult::Status::kOk) << dialog.LastResult().error;
    EXPECT_EQ(dialog.LastResult().pings, 2000u);
    EXPECT_TRUE(fs::exists(dir.path() / "small.csv"));
    EXPECT_TRUE(dialog.StatusText().contains("small.csv"));

    dialog.SetOutputPath(QString::fromStdString((dir.path() / "missing" / "x.csv").string()));
    dialog.StartExport();
    ASSERT_TRUE(WaitFor([&] { return !dialog.Exporting(); }, 20000));
    EXPECT_EQ(dialog.LastResult().status, ExportResult::Status::kFailed);
    EXPECT_TRUE(dialog.StatusText().startsWith("Export failed"))
        << dialog.StatusText().toStdString();
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

}  // namespace
}  // namespace kavrel
