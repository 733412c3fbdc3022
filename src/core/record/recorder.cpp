/*
 * Writes records into one file, or into a numbered series using two slots. WriteRecord checks the
 * active size before each write, creates the next numbered file ahead of time and switches slots
 * once the limit is reached. A failed creation during a split, or a failed write, ends the
 * recording and is reported through onWriteFailure.
 */
#include "core/record/recorder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/record/record_file_name.h"

namespace kavrel {
namespace {

// This is the headroom before the size limit at which the next numbered file is created in
// advance.
constexpr std::uint64_t kEarlyCreateKb = 100;

bool Exists(const std::string& path) {
    std::error_code ec;
    // With an error_code, a failed check counts as not existing instead of throwing.
    return std::filesystem::exists(path, ec);
}

}  // namespace

Recorder::~Recorder() { StopRecording(); }

std::string Recorder::UniqueBaseName(const std::string& folder) const {
    const std::string plain = RecordFileName(folder, clock_.LocalNow());
    // A recording is identified by its base name; with splitting its first
    // file is "-1". Either existing means the name is taken.
    auto taken = [](const std::string& base) {
        return Exists(base) || Exists(NumberedRecordFileName(base, 1));
    };
    // If 20041012103005.znt or its -1 file exists, the candidates run 20041012103005_2.znt, _3 and
    // on up to _999; if none is free, the name is empty.
    if (!taken(plain)) return plain;
    const std::string stem = plain.substr(0, plain.size() - kRecordExtension.size());
    for (int n = 2; n < 1000; ++n) {
        std::string candidate = stem + "_" + std::to_string(n) + std::string(kRecordExtension);
        if (!taken(candidate)) return candidate;
    }
    return {};
}

bool Recorder::Create(Slot& slot, const std::string& path) {
    CloseSlot(slot);
    // "x": fail rather than truncate a file that already exists.
    std::FILE* f = std::fopen(path.c_str(), "wbx");
    if (f == nullptr) {
        lastError_ = path + ": " + std::strerror(errno);
        return false;
    }
    std::setvbuf(f, nullptr, _IONBF, 0);  // every record straight to the system
    slot.file = f;
    slot.path = path;
    slot.size = 0;
    filesCreated_.push_back(path);
    return true;
}

void Recorder::CloseSlot(Slot& slot) {
    if (slot.file != nullptr) std::fclose(slot.file);
    slot.file = nullptr;
}

int Recorder::StartRecording(const RecorderSettings& settings,
                             const std::vector<std::string>& headerReplies) {
    // It is reset before StopRecording, so a start that fails at the name or at the first file
    // leaves FileNumber() at 0.
    fileNumber_ = 0;
    StopRecording();
    settings_ = settings;
    if (settings_.autoSizeMb < 1) settings_.autoSizeMb = 1;
    if (settings_.autoSizeMb > 100) settings_.autoSizeMb = 100;

    baseName_ = UniqueBaseName(settings_.folder);
    if (baseName_.empty()) {
        lastError_ = "no free record file name in " + settings_.folder;
        return kCreateFailed;
    }
    const std::string first =
        settings_.autoSplit ? NumberedRecordFileName(baseName_, 1) : baseName_;
    if (!Create(slots_[0], first)) return kCreateFailed;
    fileNumber_ = 1;
    active_ = 0;
    recording_ = true;
    // A failed header write stops the recording inside WriteToActive, so recording_ is false and
    // the start reports kCreateFailed.
    for (const auto& reply : headerReplies) {
        if (!reply.empty() && !WriteRecord(reply)) break;
    }
    return recording_ ? kStarted : kCreateFailed;
}

bool Recorder::StopRecording() {
    CloseSlot(slots_[0]);
    CloseSlot(slots_[1]);
    recording_ = false;
    return true;
}

std::uint64_t Recorder::CurrentRecordFileSize() const {
    const Slot& s = slots_[active_];
    return s.file != nullptr ? s.size : 0;
}

bool Recorder::WriteRecord(std::string_view bytes) {
    if (!recording_) return false;
    if (settings_.autoSplit) {
        // Sizes are in whole KB and are checked before the write. With autoSizeMb 10 the limit is
        // 10240 KB: the next file is made once the active one reaches 10141 KB, and the switch
        // comes on the first record after it reaches 10240 KB. A file can therefore pass the limit
        // by its last record.
        const std::uint64_t sizeKb = slots_[active_].size / 1024;
        const std::uint64_t limitKb = static_cast<std::uint64_t>(settings_.autoSizeMb) * 1024;
        Slot& other = slots_[1 - active_];
        if (sizeKb >= limitKb) {
            // Switch to the file made ready in advance (made now if the
            // early creation could not run, e.g. a record larger than 100 KB).
            if (other.file == nullptr &&
                !Create(other, NumberedRecordFileName(baseName_, fileNumber_ + 1))) {
                const std::string why = lastError_;
                StopRecording();
                if (onWriteFailure) onWriteFailure(why);
                return false;
            }
            // Close the full file and make the prepared slot active; the old slot becomes the one
            // to prepare next.
            CloseSlot(slots_[active_]);
            active_ = 1 - active_;
            ++fileNumber_;
            if (onFileSwitched) onFileSwitched(slots_[active_].path);
        } else if (sizeKb + kEarlyCreateKb > limitKb && other.file == nullptr) {
            if (!Create(other, NumberedRecordFileName(baseName_, fileNumber_ + 1))) {
                const std::string why = lastError_;
                StopRecording();
                if (onWriteFailure) onWriteFailure(why);
                return false;
            }
        }
    }
    return WriteToActive(bytes);
}

bool Recorder::WriteToActive(std::string_view bytes) {
    Slot& s = slots_[active_];
    // A closed active slot fails without stopping or reporting.
    if (s.file == nullptr) return false;
    const std::size_t n = std::fwrite(bytes.data(), 1, bytes.size(), s.file);
    if (n == bytes.size()) {
        s.size += n;
        return true;
    }
    // Disk full or device gone: keep the file whole up to the last complete
    // record, close everything and say so once.
    lastError_ = s.path + ": " + std::strerror(errno);
    const std::string path = s.path;
    // good counts only records written whole. resize_file cuts off the part of the failed record
    // that reached the file, and its own error is ignored.
    const std::uint64_t good = s.size;
    StopRecording();
    std::error_code ec;
    std::filesystem::resize_file(path, good, ec);
    if (onWriteFailure) onWriteFailure(lastError_);
    return false;
}

}  // namespace kavrel
