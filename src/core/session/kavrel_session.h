#pragma once
// The application core: everything the operator program does with the
// sensor, the record files and the settings, without windows. The GUI and the
// headless runner both drive one KavrelSession; Qt adapters feed it the
// ports' bytes and its timers' ticks, and show what it reports.
//
// It owns the state the old application object held in fields (operating
// state, sensor state block, command parameters, nav state), the command
// queue, the dispatcher, the recorder and playback.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/link/command_queue.h"
#include "core/link/command_transmitter.h"
#include "core/link/event_byte_framer.h"
#include "core/link/event_mark_sink.h"
#include "core/link/nmea_line_assembler.h"
#include "core/link/nmea_line_sink.h"
#include "core/link/sensor_sentence_assembler.h"
#include "core/link/sentence_sink.h"
#include "core/link/serial_link.h"
#include "core/nav/depth_output.h"
#include "core/nav/event_marker.h"
#include "core/nav/nav_state.h"
#include "core/nav/nmea_parser.h"
#include "core/record/playback_pacer.h"
#include "core/record/playback_reader.h"
#include "core/record/recorder.h"
#include "core/session/command_parameters.h"
#include "core/session/dispatch_flags.h"
#include "core/session/operating_state.h"
#include "core/session/playback_snapshot.h"
#include "core/session/playback_speed.h"
#include "core/session/sensor_commander.h"
#include "core/session/sensor_dispatcher.h"
#include "core/session/sensor_state.h"
#include "core/settings/setting_clamp.h"
#include "core/settings/settings.h"
#include "core/util/clock.h"
#include "core/util/diagnostic_log.h"

namespace kavrel {

inline constexpr std::string_view kStopRecordingFirstText = "Please stop recording first";
inline constexpr int kNormalPlaybackIntervalMs = 150;
inline constexpr int kFastPlaybackIntervalMs = 15;
inline constexpr int kPausedPollMs = 500;
// The longest a replay timer waits in one go, so a pause, a seek or a new
// speed is taken up promptly even between widely spaced records.
inline constexpr int kLongestPlaybackWaitMs = 100;

// What a replay handed to the dispatcher, for the headless summary and for
// checking a replay against its file: the sentences by message id, how many
// failed their checksum, and a 64-bit FNV-1a digest of all their bytes in
// order (the same digest over a file's sentences must match).
struct PlaybackStatistics {
    std::map<int, std::uint64_t> sentencesById;
    std::uint64_t checksumErrors = 0;
    std::uint64_t digest = 14695981039346656037ull;

    void Add(std::string_view sentence, int id, bool checksumOk) {
        ++sentencesById[id];
        if (!checksumOk) ++checksumErrors;
        for (const char c : sentence) {
            digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
    }
};

class KavrelSession : private RecordSink,
                      private CommandQueueSink,
                      private CommandTransmitter,
                      private EventMarkSink,
                      private DepthOutputSink,
                      private NmeaParserOutput {
public:
    KavrelSession(const Clock& clock, DiagnosticLog& log, SerialLink& sensorPort,
                  Settings& settings);
    KavrelSession(const KavrelSession&) = delete;
    KavrelSession& operator=(const KavrelSession&) = delete;

    // --- state -----------------------------------------------------------
    OperatingState operatingState = OperatingState::kAcquisition;
    SensorState sensor;
    CommandParameters params;
    NavState nav;
    DispatchFlags flags;

    Settings& settings() { return settings_; }
    SensorDispatcher& dispatcher() { return dispatcher_; }
    // The queue as the panes see it: commands with their default replies.
    CommandQueueSink& CommandSink() { return *this; }
    CommandQueue& queue() { return queue_; }
    const Recorder& recorder() const { return recorder_; }
    // The text the status line and the control panel show for the sensor.
    std::string_view SensorStateText() const;

    // Copies the sensor values of the settings into the command parameters
    // (start-up), and back (before a save).
    void ApplySettingsToParameters();
    void StoreParametersInSettings();
    // The settings as they must be saved: never with replayed values.
    Settings SettingsToSave() const;

    // --- input -------------------------------------------------------------
    // Bytes as read from the sensor port: cut into sentences and dispatched.
    void OnSensorBytes(std::string_view bytes);
    // The sensor port was (re)opened: forget partial input.
    void ResetSensorInput();
    // The sensor port was lost (unplugged, its device gone): nothing is
    // known of the sensor until it is heard from again.
    void OnSensorLinkLost();
    // Bytes from the NMEA port: cut into lines for the NMEA parser.
    void OnNmeaBytes(std::string_view bytes);
    // Bytes from the external event port: framed into event marks.
    void OnEventBytes(std::string_view bytes);
    // One whole sentence from the sensor (or a composed text record).
    int OnSensorSentence(std::string_view sentence);
    // Composes a text record from `text` and passes it through the
    // dispatcher, which records it and shows it as an annotation.
    void InsertTextRecord(std::string_view text);
    // Every 100 ms: the command queue's time-outs and the input time-outs.
    void ServiceTick();

    // --- event marks -----------------------------------------------------
    // Composes an event mark from the items ticked in "Eventing" and passes
    // it on as a text record. False when the one-mark-per-2-seconds rule
    // dropped it; the caller beeps on true.
    bool MakeEventMark();
    // The periodic check of the timers: makes a mark on the clock boundaries
    // of the period while recording. True when a mark was made.
    bool PeriodicEventCheck();
    // The NMEA port: the depth line and the "DERARI" echo go out on it.
    void SetNmeaPort(SerialLink& port) { nmeaPort_ = &port; }
    // The sentence choices, clock sync and depth output of "Nav IO" now in
    // force (start-up, and after the NMEA dialog).
    void ApplyNmeaSettings();
    // Sets the PC clock from GPS time; false with a reason when refused. The
    // owner provides it (setting the clock is the platform's business).
    std::function<bool(const WallTime& utc, std::string& reason)> setSystemClock;
    // The result of each line handed to the NMEA parser, for the statistics.
    const std::map<int, std::uint64_t>& NmeaResults() const { return nmeaResults_; }
    const SensorInputStatistics& SensorInput() const { return assembler_.Statistics(); }
    const NmeaInputStatistics& NmeaInput() const { return nmeaAssembler_.Statistics(); }
    const EventInputStatistics& EventInput() const { return eventFramer_.Statistics(); }

    // --- sensor commands ------------------------------------------------
    void StartPinging();
    void StopPinging();
    // Returns true when a mode command was queued (the mode changed).
    bool SetZoomMode(int zoomMode);
    // 1..10; false (nothing queued) outside that range.
    bool SetMaxPingRate(int rate);
    // 0..9; false outside that range.
    bool SetClutter(int clutter);
    // Queues a Version request (the About box, when the version is unknown).
    void RequestVersion();

    // --- recording -------------------------------------------------------
    // Ends any playback first. 0 on success, -1 when the file cannot be made.
    int StartRecording();
    bool StopRecording();
    bool IsRecording() const { return operatingState == OperatingState::kRecording; }
    // Every record file this run has created, in order.
    const std::vector<std::string>& RecordFiles() const { return recorder_.FilesCreated(); }

    // --- playback --------------------------------------------------------
    // Refused while recording (kStopRecordingFirstText). A file that cannot be
    // opened leaves the program in acquisition with the reason in `error`.
    bool OpenPlayback(const std::string& path, std::string& error);
    // Hands on the next sentence; returns the milliseconds until the next
    // call, or -1 when playback has ended (and has been wound up).
    int PlaybackTick();
    void StopPlayback();
    bool PlaybackActive() const { return playbackActive_; }
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }
    void ToggleFastForward();
    int PlaybackIntervalMs() const { return intervalMs_; }
    // Pacing by the record times (x1 .. x10), as fast as possible, or the
    // steady sentence pace of Fast Forward (the default).
    void SetPlaybackSpeed(PlaybackSpeed speed);
    PlaybackSpeed GetPlaybackSpeed() const { return speed_; }
    // Goes on from the first whole sentence at or after this byte of the
    // file. False when nothing plays or the byte lies beyond the file.
    bool SeekPlayback(std::uint64_t byte);
    // Progress: the byte just past the last sentence played, of the size.
    std::uint64_t PlaybackPosition() const { return playback_.Position(); }
    std::uint64_t PlaybackFileSize() const { return playback_.FileSize(); }
    // Record time (ms since 1970 of the record's clock) of the last timed
    // sentence played; nothing before the first.
    std::optional<std::int64_t> PlaybackRecordTimeMs() const { return lastRecordTimeMs_; }
    // The last playback ran to the end of its file (rather than being
    // stopped or failing).
    bool PlaybackReachedEnd() const { return playbackReachedEnd_; }
    const std::string& PlaybackPath() const { return playbackPath_; }
    // Why the last playback ended early (a read error, with the file and the
    // byte offset); empty when it ended at the end of the file or by a stop.
    const std::string& PlaybackError() const { return playbackError_; }
    // Loop at the end of the file for this run, whatever the setting says.
    bool loopThisRun = false;
    std::uint64_t SentencesPlayed() const { return sentencesPlayed_; }
    const PlaybackStatistics& Played() const { return played_; }

    // --- notifications (owner sets them; none may re-enter the session) --
    std::function<void(std::string_view text)> onSensorStateText;  // when it changes
    std::function<void(const std::string& message)> onRecordingFailed;
    std::function<void()> onOperatingStateChanged;
    // Automatic splitting moved the recording on to this file.
    std::function<void(const std::string& path)> onRecordFileSwitched;
    std::function<void()> onPlaybackLooped;  // the ping counter restarts
    // A playback has started (the print engine counts its lines afresh).
    std::function<void()> onPlaybackStarted;
    // The sensor restarted while pinging and has been started again.
    std::function<void()> onPingingResumed;
    // Something the operator should read on the status line (the PC clock
    // could not be set from GPS time).
    std::function<void(const std::string& message)> onNotice;

private:
    // RecordSink
    void WriteRecord(std::string_view bytes) override;
    int WritePositionRecord() override;
    // CommandQueueSink
    void AcknowledgeCommand(int replyId) override;
    void QueueCommand(int commandId) override;
    // CommandTransmitter
    int SendSensorCommand(int messageId) override;
    // EventMarkSink
    void OnExternalEvent(std::string_view text) override;
    // DepthOutputSink: the depth line after each ping.
    void OnPing() override;
    // NmeaParserOutput
    void WriteNmea(std::string_view bytes) override;
    bool SetSystemClockUtc(const WallTime& utc, std::string& reason) override;
    void OnNmeaLine(std::string_view line);

    // The assembler and the NMEA line assembler hand on through these.
    struct SentenceForwarder final : SentenceSink {
        explicit SentenceForwarder(KavrelSession& s) : session(s) {}
        void OnSensorSentence(std::string_view sentence) override {
            session.OnSensorSentence(sentence);
        }
        void OnCutSentence(std::string_view piece) override {
            session.dispatcher_.OnCutSentence(piece);
        }
        KavrelSession& session;
    };
    struct NmeaForwarder final : NmeaLineSink {
        explicit NmeaForwarder(KavrelSession& s) : session(s) {}
        void OnNmeaLine(std::string_view line) override { session.OnNmeaLine(line); }
        KavrelSession& session;
    };

    void SetOperatingState(OperatingState state);
    void NotifySensorState();
    void ResumePingingAfterRestart();
    void FinishPlayback();

    const Clock& clock_;
    DiagnosticLog& log_;
    Settings& settings_;
    SettingClamp clamp_{log_};
    SensorCommander commander_;
    CommandQueue queue_;
    SensorDispatcher dispatcher_;
    Recorder recorder_;
    PlaybackReader playback_;
    PlaybackSnapshot snapshot_;
    SentenceForwarder sentenceInput_{*this};
    NmeaForwarder nmeaInput_{*this};
    SensorSentenceAssembler assembler_;
    NmeaLineAssembler nmeaAssembler_;
    EventByteFramer eventFramer_;
    std::string lastStateText_;
    std::string playbackPath_;
    std::string playbackError_;
    std::string playbackSentence_;
    bool playbackActive_ = false;
    bool paused_ = false;
    int intervalMs_ = kNormalPlaybackIntervalMs;
    PlaybackSpeed speed_ = PlaybackSpeed::kSentencePaced;
    PlaybackPacer pacer_;
    // A sentence read but not yet due (record-time pacing).
    bool sentenceWaiting_ = false;
    std::optional<std::int64_t> lastRecordTimeMs_;
    bool playbackReachedEnd_ = false;
    std::uint64_t sentencesPlayed_ = 0;
    PlaybackStatistics played_;
    SerialLink* nmeaPort_ = nullptr;
    NmeaParser nmeaParser_;
    DepthOutput depthOutput_;
    std::map<int, std::uint64_t> nmeaResults_;
    EventMarker eventMarker_;
    // The operator's last word on pinging (Start or Stop Pinging), and
    // whether the sensor has restarted since: announced itself afresh or
    // been lost.
    bool pingingWanted_ = false;
    bool restartSeen_ = false;
    int lastSensorState_ = kSensorUnknown;
};

}  // namespace kavrel
