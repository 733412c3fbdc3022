#pragma once
// Checking many files at once (znt info and verify with -j N), and the file
// list option --from LISTFILE. Each file's output is kept apart and printed
// in the order the files were given, as soon as the files before it are done,
// so the output reads the same whatever the number of jobs.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "command.h"

namespace kavrel::znt {

// What one file's check has to say: its lines for stdout, gathered in memory
// and past a limit in a scratch file, so a file with millions of faults does
// not fill the memory while it waits for its turn; or, when direct, written
// to stdout as they come.
class FileReport {
public:
    explicit FileReport(bool direct) : direct_(direct) {}
    ~FileReport();
    FileReport(const FileReport&) = delete;
    FileReport& operator=(const FileReport&) = delete;

    // Takes the text (leaves `text` empty).
    void Add(std::string& text);
    // Writes all of it to stdout; false when stdout failed.
    bool Print();

    int status = kExitOk;
    std::string error;  // "reason" for "znt: FILE: reason" on stderr, after the output
    std::string file;   // the file it is about

private:
    bool direct_;
    bool failed_ = false;
    std::string text_;
    std::FILE* spill_ = nullptr;
};

// The files named on the command line followed by those listed in
// --from LISTFILE (one per line; blank lines skipped). False with `error`
// set when the list cannot be read or no file is given at all.
bool CollectFiles(const Options& options, std::vector<std::string>& files, std::string& error);

// -j N: how many files to check at once (1 when not given). False with
// `error` set when N is not a number from 1 to 64.
bool JobCount(const Options& options, int& jobs, std::string& error);

// Calls `check` for each file, up to `jobs` files at a time, and prints the
// reports in file order. Returns the highest status of any report, or
// kExitUsage when stdout failed.
int RunFileJobs(const std::vector<std::string>& files, int jobs,
                const std::function<void(const std::string& file, FileReport& report)>& check);

}  // namespace kavrel::znt
