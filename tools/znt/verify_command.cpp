// znt verify: does every byte of the files belong to a sentence with a good
// checksum?

#include <cstdio>
#include <string>

#include "command.h"
#include "core/record/record_file_reader.h"
#include "support.h"

namespace kavrel::znt {
namespace {

// Faults are written as "FILE:N: reason" with N the sentence number (from 1),
// or "FILE:@N: reason" with N a byte offset for bytes outside any sentence.
class VerifySink final : public ScannedSentenceSink {
public:
    VerifySink(const std::string& file, std::string& out) : file_(file), out_(out) {}

    void OnSentence(const ScannedSentence& sentence) override {
        ++count_;
        const bool checksumOk = SentenceChecksumOk(sentence);
        const char* reason = nullptr;
        if (!sentence.terminated) {
            reason =
                checksumOk ? "no CR LF at end of file" : "cut off at end of file, bad checksum";
        } else if (!checksumOk) {
            reason = "bad checksum";
        }
        if (reason == nullptr) return;
        char line[160];
        std::snprintf(line, sizeof line, ":%llu: %s (sentence at byte offset %llu)\n",
                      static_cast<unsigned long long>(count_), reason,
                      static_cast<unsigned long long>(sentence.offset));
        Fault(line);
    }

    void OnGarbage(const GarbageRun& run) override {
        char line[200];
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
        out_ += file_;
        out_ += line;
        WriteOut(out_);
    }

    const std::string& file_;
    std::string& out_;
    std::uint64_t count_ = 0;
    std::uint64_t faults_ = 0;
};

int RunVerify(const Options& options) {
    RecordFileReader reader;
    std::string out;
    bool faults = false;
    bool unreadable = false;
    for (const std::string& file : options.files) {
        VerifySink sink(file, out);
        const FileScanResult scanned = reader.Scan(file, sink);
        faults = faults || sink.Faults() > 0;
        if (!scanned.ok) {
            WriteOut(out, true);
            PrintFileError(file, scanned.error);
            unreadable = true;
        }
    }
    if (!WriteOut(out, true)) {
        std::fprintf(stderr, "znt: cannot write the output\n");
        return kExitUsage;
    }
    if (unreadable) return kExitUsage;
    return faults ? kExitFaults : kExitOk;
}

}  // namespace

const Command kVerifyCommand{
    "verify",
    "check that every byte belongs to a sentence with a good checksum",
    "usage: znt verify FILE...\n"
    "\n"
    "Exit status 0 when every byte of every file belongs to a $PTLX sentence that\n"
    "ends in CR LF and has a correct checksum. Otherwise one line per fault and\n"
    "exit status 1:\n"
    "  FILE:N: reason    N is the sentence number, counted from 1\n"
    "  FILE:@N: reason   N is a byte offset (bytes outside any sentence)\n"
    "A file that cannot be read gives exit status 2.\n",
    {"", ""},
    1,
    static_cast<std::size_t>(-1),
    RunVerify,
};

}  // namespace kavrel::znt
