#pragma once
// The recorder: writes every sentence of a survey into record files, named
// from the local start time and, when automatic splitting is on, split into a
// numbered series of files of a fixed size.
//
// Two file slots alternate: while one file is written, the next one is
// created as soon as the active file comes within 100 KB of the limit, so the
// switch itself costs no time. Every record goes to the operating system at
// once (no buffering in the program): a killed program or a power cut loses
// at most the sentence being written.
//
// Departures from the old recorder, made on purpose:
//  - An existing file is never truncated. Two recordings started within the
//    same second get distinct names that keep the date-time prefix
//    ("20041012103005_2.znt").
//  - A write that fails (disk full, device removed) stops the recording: the
//    files are closed, the file is cut back to its last whole sentence, and
//    the failure is reported through the callback.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/clock.h"

namespace kavrel {

struct RecorderSettings {
    std::string folder;  // ends with the path separator
    bool autoSplit = false;
    int autoSizeMb = 10;  // 1..100 MB of 1024 KB
};

class Recorder {
public:
    enum StartResult : int { kStarted = 0, kCreateFailed = -1 };

    explicit Recorder(const Clock& clock) : clock_(clock) {}
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Creates the first file and writes the header replies (empty ones are
    // skipped). 0 on success, -1 when the file cannot be created (LastError()
    // says why).
    int StartRecording(const RecorderSettings& settings,
                       const std::vector<std::string>& headerReplies);
    // Closes both slots. Returns true (both slots are closed afterwards).
    bool StopRecording();
    // Writes one whole record; false when nothing or not all was written. A
    // failed write ends the recording (see above).
    bool WriteRecord(std::string_view bytes);

    bool IsRecording() const { return recording_; }
    // Size in bytes of the file in the active slot; 0 when it is closed.
    std::uint64_t CurrentRecordFileSize() const;
    // Full path of the unnumbered name of the current recording.
    const std::string& BaseName() const { return baseName_; }
    // The file that receives records now.
    const std::string& ActiveFileName() const { return slots_[active_].path; }
    int FileNumber() const { return fileNumber_; }
    // Every file this recorder has created since it was made, in order.
    const std::vector<std::string>& FilesCreated() const { return filesCreated_; }
    const std::string& LastError() const { return lastError_; }

    // Called with the new active file name whenever a split switches files.
    std::function<void(const std::string&)> onFileSwitched;
    // Called once when a failed write has ended the recording.
    std::function<void(const std::string&)> onWriteFailure;

private:
    struct Slot {
        std::FILE* file = nullptr;
        std::string path;
        std::uint64_t size = 0;
    };

    bool Create(Slot& slot, const std::string& path);
    void CloseSlot(Slot& slot);
    bool WriteToActive(std::string_view bytes);
    std::string UniqueBaseName(const std::string& folder) const;

    const Clock& clock_;
    RecorderSettings settings_;
    Slot slots_[2];
    int active_ = 0;
    int fileNumber_ = 0;
    bool recording_ = false;
    std::string baseName_;
    std::vector<std::string> filesCreated_;
    std::string lastError_;
};

}  // namespace kavrel
