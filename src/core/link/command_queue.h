#pragma once
// The command queue: only one command to the sensor is outstanding at a
// time. A command is acknowledged by a reply whose id is, by default, one
// more than its own; without that reply it is sent again every 3 s, and it is
// given up after its fifth retransmission. Runs on the owner's thread: the
// owner queues, acknowledges (from the dispatcher) and services it every
// 100 ms.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "core/link/command_transmitter.h"
#include "core/link/diagnostic_sink.h"
#include "core/util/clock.h"

namespace kavrel {

struct QueuedCommand {
    int messageId = 0;  // id passed to SendSensorCommand (100 ... 108, or 508)
    int ackId = 0;      // reply id that acknowledges it
    int tries = 0;      // retransmissions made by the service routine
    std::int64_t queuedAt = 0;
    // Tick of the last transmission attempt; meaningful once `transmitted`.
    std::int64_t sentAt = 0;
    bool transmitted = false;
    // The current time-out has been logged; a closed port retries every tick
    // and must not repeat the line each time.
    bool timeoutLogged = false;
};

// Shown by the status dialog: "CMDs sent", "CMDs Acknowledged",
// "CMD XMIT Errors" (the queue length is "Packets Waiting").
struct CommandQueueStatistics {
    int commandsSent = 0;          // first transmissions into an empty queue
    int commandsAcknowledged = 0;  // entries removed by a matching reply
    int commandErrors = 0;         // entries dropped after too many retries
};

class CommandQueue {
public:
    static constexpr std::int64_t kTimeoutMs = 3000;
    static constexpr int kMaxTries = 5;
    static constexpr std::int64_t kServicePeriodMs = 100;
    // Passed as ackId: the reply id is the command id plus one.
    static constexpr int kDefaultAck = -1;

    // `sequenceLetter` is field 2 of every command; the queue advances it
    // before each transmission so the sensor can tell a retry from a repeat.
    CommandQueue(CommandTransmitter& transmitter, const Clock& clock, char& sequenceLetter,
                 std::function<bool()> isPlayback, DiagnosticSink log = {});

    // Appends a command; sends it at once when the queue was empty. Returns 1
    // when it was sent now, 0 when it waits, was not sent, or a record file
    // is being replayed (then nothing is queued).
    int QueueCommand(int messageId, int ackId = kDefaultAck);
    // Every 100 ms: sends a head that is due (never sent, or unanswered for
    // 3 s) and drops it after its fifth retransmission. Returns 1 when it
    // retransmitted or dropped the head, else 0.
    int ServiceCommandQueue();
    // Called with the id of every sentence that passed its checksum; removes
    // the first entry, at any position, waiting for that reply. Returns 1
    // when one was removed.
    int AcknowledgeCommand(int replyId);
    // Removes the first entry with that command id; 1 if one was found.
    int RemoveCommand(int messageId);
    void ClearCommandQueue();

    int Length() const { return static_cast<int>(entries_.size()); }
    const std::deque<QueuedCommand>& Entries() const { return entries_; }
    const CommandQueueStatistics& Statistics() const { return statistics_; }

private:
    int Transmit(int messageId);
    void Log(const std::string& line) const;

    CommandTransmitter& transmitter_;
    const Clock& clock_;
    char& sequenceLetter_;
    std::function<bool()> isPlayback_;
    DiagnosticSink log_;
    std::deque<QueuedCommand> entries_;
    CommandQueueStatistics statistics_;
};

}  // namespace kavrel
