#include "core/link/command_queue.h"

#include <string>
#include <utility>

namespace kavrel {

namespace {

constexpr char kFirstLetter = 'A';
constexpr char kLastLetter = 'Z';

// The sequence letter cycles through 'A'..'Z'.
char NextSequenceLetter(char letter) {
    return (letter < kFirstLetter || letter >= kLastLetter) ? kFirstLetter
                                                            : static_cast<char>(letter + 1);
}

}  // namespace

CommandQueue::CommandQueue(CommandTransmitter& transmitter, const Clock& clock,
                           char& sequenceLetter, std::function<bool()> isPlayback,
                           DiagnosticSink log)
    : transmitter_(transmitter),
      clock_(clock),
      sequenceLetter_(sequenceLetter),
      isPlayback_(std::move(isPlayback)),
      log_(std::move(log)) {}

int CommandQueue::QueueCommand(int messageId, int ackId) {
    // Nothing goes to the sensor while a record file is replayed.
    if (isPlayback_ && isPlayback_()) return 0;

    QueuedCommand entry;
    entry.messageId = messageId;
    entry.ackId = ackId == kDefaultAck ? messageId + 1 : ackId;
    entry.queuedAt = clock_.TickMs();
    entries_.push_back(entry);
    Log("Adding msg: " + std::to_string(entry.messageId) +
        " to queue, waiting for ack: " + std::to_string(entry.ackId));

    if (entries_.size() != 1) return 0;  // waits its turn behind the head
    ++statistics_.commandsSent;
    const int result = Transmit(messageId);
    // Even a failed first send starts the time-out: with the port closed the
    // command is tried again 3 s later.
    QueuedCommand& head = entries_.front();
    head.sentAt = clock_.TickMs();
    head.transmitted = true;
    return result;
}

int CommandQueue::ServiceCommandQueue() {
    if (entries_.empty()) return 0;
    QueuedCommand& head = entries_.front();
    const std::int64_t now = clock_.TickMs();
    if (head.transmitted && now - head.sentAt <= kTimeoutMs) return 0;

    if (head.transmitted && !head.timeoutLogged) {
        Log("Timeout on message " + std::to_string(head.messageId) + "\n");
        head.timeoutLogged = true;
    }
    const int messageId = head.messageId;
    // A failed send changes nothing: the head stays due and goes again on
    // the next tick, for as long as the port refuses it.
    if (Transmit(messageId) == 0) return 0;

    // The transmitter never calls back into the queue, so `head` is valid.
    head.sentAt = now;
    head.transmitted = true;
    head.timeoutLogged = false;
    ++head.tries;
    if (head.tries < kMaxTries) return 1;

    // The last transmission is not waited for.
    Log("Too many retries for msg: " + std::to_string(messageId) + "\n");
    ++statistics_.commandErrors;
    entries_.pop_front();
    return 1;
}

int CommandQueue::AcknowledgeCommand(int replyId) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->ackId != replyId) continue;
        Log("msg: " + std::to_string(it->messageId) + " has been acknowledged by " +
            std::to_string(it->ackId) + " after " + std::to_string(it->tries) + " tries\n");
        ++statistics_.commandsAcknowledged;
        // The next entry becomes the head and, never sent, goes out on the
        // next service tick.
        entries_.erase(it);
        return 1;
    }
    return 0;
}

int CommandQueue::RemoveCommand(int messageId) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->messageId == messageId) {
            entries_.erase(it);
            return 1;
        }
    }
    return 0;
}

void CommandQueue::ClearCommandQueue() {
    entries_.clear();
}

int CommandQueue::Transmit(int messageId) {
    sequenceLetter_ = NextSequenceLetter(sequenceLetter_);
    return transmitter_.SendSensorCommand(messageId);
}

void CommandQueue::Log(const std::string& line) const {
    if (log_) log_(line);
}

}  // namespace kavrel
