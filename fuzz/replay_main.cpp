// Replays fuzz inputs without libFuzzer: every file under the folders (or
// the files) named on the command line goes once through the harness's
// LLVMFuzzerTestOneInput, in name order. A broken check aborts the run, so
// the test that runs this fails on any corpus entry or past finding that
// fails again.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

void Collect(const fs::path& where, std::vector<fs::path>& files) {
    std::error_code error;
    if (fs::is_regular_file(where, error)) {
        files.push_back(where);
        return;
    }
    if (!fs::is_directory(where, error)) return;  // a finding folder not made yet
    for (const auto& entry : fs::recursive_directory_iterator(where, error)) {
        if (entry.is_regular_file() && entry.path().filename().string().front() != '.' &&
            entry.path().filename() != "README.md") {
            files.push_back(entry.path());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) Collect(argv[i], files);
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "cannot read %s\n", file.string().c_str());
            return 1;
        }
        // A block of exactly the input's size, as libFuzzer gives it, so a
        // read past the end is caught under the address sanitizer.
        auto block = std::make_unique<std::uint8_t[]>(bytes.size() + (bytes.empty() ? 1 : 0));
        std::copy(bytes.begin(), bytes.end(), block.get());
        std::fprintf(stderr, "%s\n", file.filename().string().c_str());
        LLVMFuzzerTestOneInput(block.get(), bytes.size());
    }
    std::printf("%zu inputs replayed\n", files.size());
    return files.empty() ? 1 : 0;
}
