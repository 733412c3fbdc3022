// znt verify: does every byte of the files belong to a sentence with a good
// checksum?

#include <cstdio>
#include <string>

#include "command.h"
#include "core/record/record_file_reader.h"
#include "file_jobs.h"
#include "support.h"

namespace kavrel::znt {
namespace {

// Faults are written as "FILE:N: reason" with N the sentence number (from 1),
// or "FILE:@N: reason" with N a byte offset for bytes outside any sentence.
class VerifySink final : public ScannedSentenceSink {
public:
    // Keeps references only, so both file and report must outlive the sink.
    VerifySink(const std::string& file, FileReport& report) : file_(file), report_(report) {}

    void OnSentence(const ScannedSentence& sentence) override {
        // Every sentence is counted, good ones included, so N in "FILE:N:" is the sentence's
        // position in the file.
        ++count_;
        const bool checksumOk = SentenceChecksumOk(sentence);
        const char* reason = nullptr;
        // A sentence with no line end is still reported when its checksum is good. The message
        // tells apart a file that only lost its final CR LF from one whose last sentence is also
        // damaged.
        if (!sentence.terminated) {
            reason =
                checksumOk ? "no CR LF at end of file" : "cut off at end of file, bad checksum";
        } else if (!checksumOk) {
            reason = "bad checksum";
        }
        if (reason == nullptr) return;
        char line[160];
        // With the file name prefixed, this gives for example "a.log:3: bad checksum (sentence at
        // byte offset 120)".
        std::snprintf(line, sizeof line, ":%llu: %s (sentence at byte offset %llu)\n",
                      static_cast<unsigned long long>(count_), reason,
                      static_cast<unsigned long long>(sentence.offset));
        Fault(line);
    }

    void OnGarbage(const GarbageRun& run) override {
        char line[200];
        // Any kind other than kStray is reported as a run that starts at $PTLX and finds no CR LF
        // within kMaxScannedSentenceBytes.
        if (run.kind == GarbageKind::kStray) {
            std::snprintf(line, sizeof line, ":@%llu: %llu stray bytes outside any sentence\n",
                          static_cast<unsigned long long>(run.offset),
                          static_cast<unsigned long long>(run.length));
        } else {
            std::snprintf(line, sizeof line,
                          ":@%llu: %llu bytes from $PTLX with no CR LF within %zu bytes\n",
                          static_cast<unsigned long long>(run.offset),
                          static_cast<unsigned long long>(run.length), kMaxScannedSentenceBytes);
        }
        Fault(line);
    }

    std::uint64_t Faults() const { return faults_; }

private:
    void Fault(const char* line) {
        ++faults_;
        // text_ is reused as the buffer for each line instead of building a new string per fault.
        text_ = file_;
        text_ += line;
        report_.Add(text_);
    }

    const std::string& file_;
    FileReport& report_;
    std::string text_;
    std::uint64_t count_ = 0;
    std::uint64_t faults_ = 0;
};

int RunVerify(const Options& options) {
    std::vector<std::string> files;
    std::string error;
    int jobs = 1;
    // A bad file list or a bad -j value is a usage error, and no file is checked.
    if (!CollectFiles(options, files, error) || !JobCount(options, jobs, error)) {
        std::fprintf(stderr, "znt verify: %s (see znt verify --help)\n", error.c_str());
        return kExitUsage;
    }
    // The status is the worst of any file's: 2 unreadable, 1 faults, 0 clean.
    const int status = RunFileJobs(files, jobs, [](const std::string& file, FileReport& report) {
        RecordFileReader reader;
        VerifySink sink(file, report);
        const FileScanResult scanned = reader.Scan(file, sink);
        // The order of these checks matters. A read error is set last, so it overrides faults
        // found before it and the file's status becomes 2.
        if (sink.Faults() > 0) report.status = kExitFaults;
        if (!scanned.ok) {
            report.error = scanned.error;
            report.status = kExitUsage;
        }
    });
    // A failed write to stdout returns status 2, even when every file passed its check.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "znt: cannot write the output\n");
        return kExitUsage;
    }
    return status;
}

}  // namespace

const Command kVerifyCommand{
    "verify",
    "check that every byte belongs to a sentence with a good checksum",
    "usage: znt verify FILE... [--from LISTFILE] [-j N]\n"
    "\n"
    "Exit status 0 when every byte of every file belongs to a $PTLX sentence that\n"
    "ends in CR LF and has a correct checksum. Otherwise one line per fault and\n"
    "exit status 1:\n"
    "  FILE:N: reason    N is the sentence number, counted from 1\n"
    "  FILE:@N: reason   N is a byte offset (bytes outside any sentence)\n"
    "A file that cannot be read gives exit status 2.\n"
    "\n"
    "  --from LISTFILE   also the files listed in LISTFILE, one per line\n"
    "  -j N     check N files at once (default 1); the output keeps the file order\n",
    {"", ""},
    0,
    static_cast<std::size_t>(-1),
    RunVerify,
    {"-j", "--from"},
};

}  // namespace kavrel::znt
