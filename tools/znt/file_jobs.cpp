/*
 * Runs one check per file and prints each file's output in the order the files were given, whether
 * the checks run one after another or on several threads. FileReport holds one file's text, in
 * memory up to kReportMemoryBytes and beyond that in a temporary file; a direct report writes as
 * text comes in. With more than one job, worker threads claim file indexes under a shared mutex
 * and leave finished reports in per-index slots. The calling thread waits for each index in turn,
 * prints it and moves the print position on, which lets waiting workers claim more files.
 * CollectFiles and JobCount turn the command options into the file list and job count this runs
 * on.
 */
#include "file_jobs.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "support.h"

namespace kavrel::znt {
namespace {

// Both the size at which a report's text moves to the scratch file and the size of each block
// Print reads back from it.
constexpr std::size_t kReportMemoryBytes = 1024 * 1024;
// Upper bound for -j, checked by JobCount.
constexpr int kMaxJobs = 64;

}  // namespace

// A std::tmpfile file is removed by the C library when it is closed, so no scratch file outlives
// its report.
FileReport::~FileReport() {
    if (spill_ != nullptr) std::fclose(spill_);
}

// The caller's string is moved into text_ and cleared, so the caller can reuse it for the next
// chunk.
void FileReport::Add(std::string& text) {
    text_ += text;
    text.clear();
    if (direct_) {
        // WriteOut is called before failed_ is read, so a write is still tried after an earlier
        // failure; failed_, once true, stays true.
        failed_ = !WriteOut(text_) || failed_;
        return;
    }
    // Below 1 MiB the text stays in memory, so a report that stays small never touches the disk.
    if (text_.size() < kReportMemoryBytes || failed_) return;
    // The scratch file is opened only on the first overflow and then reused for every later
    // overflow.
    if (spill_ == nullptr) spill_ = std::tmpfile();
    // A missing scratch file or a short write marks the report failed; the buffer is emptied
    // either way, so memory stays near 1 MiB per report.
    if (spill_ == nullptr || std::fwrite(text_.data(), 1, text_.size(), spill_) != text_.size()) {
        failed_ = true;
    }
    text_.clear();
}

// Spilled text is older than text_, so it is written first to keep the order. For 2.5 MiB spilled,
// the reads return 1 MiB, 1 MiB and 0.5 MiB, and the short read ends the loop; an exact 2 MiB ends
// with an empty third read.
bool FileReport::Print() {
    bool ok = !failed_;
    if (spill_ != nullptr && ok) {
        // Switching the stream from writing to reading needs a flush or seek in between; the flush
        // also reports any write error still buffered.
        ok = std::fflush(spill_) == 0 && std::fseek(spill_, 0, SEEK_SET) == 0;
        std::string block(kReportMemoryBytes, '\0');
        while (ok) {
            const std::size_t got = std::fread(block.data(), 1, block.size(), spill_);
            std::string part = block.substr(0, got);
            ok = WriteOut(part, true);
            if (got < block.size()) break;
        }
    }
    // text_ is written even when the spilled part failed, and the result keeps any earlier
    // failure.
    ok = WriteOut(text_, true) && ok;
    // The reason goes to stderr only after the file's stdout lines.
    if (!error.empty()) PrintFileError(file, error);
    return ok;
}

// Files named on the command line come first, then the listed ones in list order.
bool CollectFiles(const Options& options, std::vector<std::string>& files, std::string& error) {
    files = options.files;
    const std::string_view list = options.Value("--from", "");
    if (!list.empty()) {
        std::ifstream in{std::string(list)};
        if (!in) {
            error = "cannot read the file list '" + std::string(list) + "'";
            return false;
        }
        std::string line;
        while (std::getline(in, line)) {
            // Strips the CR of a CR LF list, so a list written on Windows gives clean names.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) files.push_back(line);
        }
        // getline ending at end of file sets only eof and fail; bad() is set only by a real read
        // error.
        if (in.bad()) {
            error = "cannot read the file list '" + std::string(list) + "'";
            return false;
        }
    }
    if (files.empty()) {
        error = "no FILE given";
        return false;
    }
    return true;
}

// "4x", "0" and "65" are each rejected; with no -j the default "1" is parsed.
bool JobCount(const Options& options, int& jobs, std::string& error) {
    const std::string_view text = options.Value("-j", "1");
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), jobs);
    if (parsed.ec != std::errc{} || parsed.ptr != text.data() + text.size() || jobs < 1 ||
        jobs > kMaxJobs) {
        error = "-j takes a number of jobs from 1 to " + std::to_string(kMaxJobs);
        return false;
    }
    return true;
}

int RunFileJobs(const std::vector<std::string>& files, int jobs,
                const std::function<void(const std::string& file, FileReport& report)>& check) {
    int status = kExitOk;
    bool printed = true;
    // printed turns false for good once any report fails to print; status keeps the highest report
    // status.
    auto finish = [&](FileReport& report) {
        printed = report.Print() && printed;
        status = std::max(status, report.status);
    };
    // With one job or one file no threads start, and each report is direct, so output appears
    // while the file is still being checked.
    if (jobs <= 1 || files.size() <= 1) {
        for (const std::string& file : files) {
            FileReport report(true);
            report.file = file;
            check(file, report);
            finish(report);
        }
        return printed ? status : kExitUsage;
    }

    // Workers take the files in order; a worker waits rather than run more
    // than 2 x jobs files ahead of the printing, so finished reports do not
    // pile up behind one slow file.
    const std::size_t ahead = 2 * static_cast<std::size_t>(jobs);
    std::vector<std::unique_ptr<FileReport>> reports(files.size());
    std::vector<bool> done(files.size(), false);
    std::size_t next = 0;
    std::size_t nextToPrint = 0;
    std::mutex mutex;
    std::condition_variable changed;

    auto work = [&] {
        while (true) {
            std::size_t index;
            {
                std::unique_lock lock(mutex);
                // With jobs 4 the window is 8: while file 0 is unprinted, files 0 to 7 may be
                // claimed and the worker for file 8 waits.
                changed.wait(lock,
                             [&] { return next >= files.size() || next < nextToPrint + ahead; });
                if (next >= files.size()) return;
                index = next++;
            }
            auto report = std::make_unique<FileReport>(false);
            report->file = files[index];
            // The check runs outside the lock, so checks of different files overlap.
            check(files[index], *report);
            {
                std::lock_guard lock(mutex);
                reports[index] = std::move(report);
                done[index] = true;
            }
            // Wakes the printing loop waiting on this index as well as any worker.
            changed.notify_all();
        }
    };
    std::vector<std::thread> workers;
    // No more threads than files.
    const std::size_t count = std::min(static_cast<std::size_t>(jobs), files.size());
    for (std::size_t i = 0; i < count; ++i) workers.emplace_back(work);
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::unique_ptr<FileReport> report;
        {
            std::unique_lock lock(mutex);
            // The calling thread prints strictly by index; a finished later file waits here for
            // the earlier ones.
            changed.wait(lock, [&] { return done[i]; });
            report = std::move(reports[i]);
        }
        // Printing happens outside the lock, so workers keep storing reports meanwhile.
        finish(*report);
        {
            std::lock_guard lock(mutex);
            // Moving the print position on opens the window for workers held back by it.
            nextToPrint = i + 1;
        }
        changed.notify_all();
    }
    // Workers return once every index is claimed, so the joins end after the last report is
    // printed.
    for (std::thread& worker : workers) worker.join();
    return printed ? status : kExitUsage;
}

}  // namespace kavrel::znt
