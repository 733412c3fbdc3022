#include "core/link/command_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kavrel {
namespace {

// Records each transmission with the tick and the sequence letter it
// carried; the port is open unless `accept` is false.
class FakeTransmitter final : public CommandTransmitter {
public:
    struct Sent {
        int messageId;
        std::int64_t tick;
        char letter;
    };

    FakeTransmitter(const ManualClock& clock, const char& letter)
        : clock_(clock), letter_(letter) {}

    int SendSensorCommand(int messageId) override {
        ++attempts;
        if (!accept) return 0;
        sent.push_back({messageId, clock_.tick, letter_});
        return 1;
    }

    bool accept = true;
    int attempts = 0;
    std::vector<Sent> sent;

private:
    const ManualClock& clock_;
    const char& letter_;
};

class CommandQueueTest : public ::testing::Test {
protected:
    // Runs the 100 ms service timer until `untilTick`.
    void ServiceUntil(std::int64_t untilTick) {
        while (clock.tick + CommandQueue::kServicePeriodMs <= untilTick) {
            clock.tick += CommandQueue::kServicePeriodMs;
            queue.ServiceCommandQueue();
        }
    }

    int CountLog(const std::string& line) const {
        int n = 0;
        for (const auto& l : log) n += l == line ? 1 : 0;
        return n;
    }

    ManualClock clock;
    char sequenceLetter = 'A';
    bool playback = false;
    std::vector<std::string> log;
    FakeTransmitter transmitter{clock, sequenceLetter};
    CommandQueue queue{transmitter, clock, sequenceLetter, [this] { return playback; },
                       [this](std::string_view line) { log.emplace_back(line); }};
};

TEST_F(CommandQueueTest, SendsOneAtATimeAndTheNextWithinATickOfTheReply) {
    EXPECT_EQ(queue.QueueCommand(104), 1);
    EXPECT_EQ(queue.QueueCommand(102), 0);
    ASSERT_EQ(transmitter.sent.size(), 1u);
    EXPECT_EQ(transmitter.sent[0].messageId, 104);
    EXPECT_EQ(queue.Entries()[0].ackId, 105);
    EXPECT_EQ(log[0], "Adding msg: 104 to queue, waiting for ack: 105");

    ServiceUntil(2000);  // 104 is outstanding: 102 must wait
    EXPECT_EQ(transmitter.sent.size(), 1u);

    clock.tick = 2050;
    EXPECT_EQ(queue.AcknowledgeCommand(105), 1);
    EXPECT_EQ(log.back(), "msg: 104 has been acknowledged by 105 after 0 tries\n");
    EXPECT_EQ(transmitter.sent.size(), 1u);  // not sent by the acknowledgement itself

    clock.tick = 2150;
    EXPECT_EQ(queue.ServiceCommandQueue(), 1);
    ASSERT_EQ(transmitter.sent.size(), 2u);
    EXPECT_EQ(transmitter.sent[1].messageId, 102);
    EXPECT_EQ(queue.Entries()[0].tries, 1);

    EXPECT_EQ(queue.AcknowledgeCommand(103), 1);
    EXPECT_EQ(queue.Length(), 0);
    EXPECT_EQ(queue.Statistics().commandsSent, 1);
    EXPECT_EQ(queue.Statistics().commandsAcknowledged, 2);
    EXPECT_EQ(queue.Statistics().commandErrors, 0);
}

TEST_F(CommandQueueTest, RetriesEveryThreeSecondsWithNewLettersAndDropsAfterFiveRetries) {
    // Start just below the 32-bit tick wrap and near the end of the
    // alphabet: neither may disturb the timing or the letters.
    clock.tick = (std::int64_t{1} << 32) - 1000;
    const std::int64_t start = clock.tick;
    sequenceLetter = 'X';
    queue.QueueCommand(104);
    queue.QueueCommand(102);

    ServiceUntil(start + 40000);

    // 104: sent at once, then five retries 3.1 s apart (the 100 ms tick
    // after each 3 s time-out). 102 waited, so it gets five transmissions.
    std::vector<int> ids;
    std::string letters;
    for (const auto& s : transmitter.sent) {
        ids.push_back(s.messageId);
        letters += s.letter;
    }
    EXPECT_EQ(ids, (std::vector<int>{104, 104, 104, 104, 104, 104, 102, 102, 102, 102, 102}));
    EXPECT_EQ(letters, "YZABCDEFGHI");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(transmitter.sent[i].tick, start + 3100 * i) << i;
    EXPECT_EQ(transmitter.sent[6].tick, start + 15600);  // the tick after 104 was dropped

    EXPECT_EQ(queue.Length(), 0);
    EXPECT_EQ(queue.Statistics().commandErrors, 2);
    EXPECT_EQ(CountLog("Timeout on message 104\n"), 5);
    EXPECT_EQ(CountLog("Timeout on message 102\n"), 4);
    EXPECT_EQ(CountLog("Too many retries for msg: 104\n"), 1);
    EXPECT_EQ(CountLog("Too many retries for msg: 102\n"), 1);
}

TEST_F(CommandQueueTest, AReplyRemovesTheFirstEntryWaitingForItAtAnyPosition) {
    queue.QueueCommand(104);
    queue.QueueCommand(102);
    queue.QueueCommand(508, 109);  // Stop Pinging
    queue.QueueCommand(108);       // start, also acknowledged by 109

    EXPECT_EQ(queue.AcknowledgeCommand(103), 1);  // the waiting 102
    EXPECT_EQ(queue.AcknowledgeCommand(999), 0);
    EXPECT_EQ(queue.AcknowledgeCommand(109), 1);  // only the earlier of 508 and 108
    ASSERT_EQ(queue.Length(), 2);
    EXPECT_EQ(queue.Entries()[0].messageId, 104);
    EXPECT_EQ(queue.Entries()[1].messageId, 108);
    EXPECT_EQ(log.back(), "msg: 508 has been acknowledged by 109 after 0 tries\n");
    EXPECT_EQ(queue.AcknowledgeCommand(109), 1);
    EXPECT_EQ(queue.Length(), 1);
}

TEST_F(CommandQueueTest, RemoveAndClear) {
    queue.QueueCommand(100);
    queue.QueueCommand(104);
    queue.QueueCommand(102);
    EXPECT_EQ(queue.RemoveCommand(104), 1);
    EXPECT_EQ(queue.RemoveCommand(104), 0);
    EXPECT_EQ(queue.RemoveCommand(100), 1);  // the head: 102 is due at once

    clock.tick += 100;
    EXPECT_EQ(queue.ServiceCommandQueue(), 1);
    EXPECT_EQ(transmitter.sent.back().messageId, 102);

    queue.ClearCommandQueue();
    EXPECT_EQ(queue.Length(), 0);
    ServiceUntil(10000);
    EXPECT_EQ(transmitter.sent.size(), 2u);
}

TEST_F(CommandQueueTest, NothingIsQueuedInPlayback) {
    playback = true;
    EXPECT_EQ(queue.QueueCommand(104), 0);
    EXPECT_EQ(queue.Length(), 0);
    EXPECT_EQ(transmitter.attempts, 0);
    EXPECT_EQ(sequenceLetter, 'A');
    EXPECT_TRUE(log.empty());
}

TEST_F(CommandQueueTest, ClosedPortRetriesEveryTickSilentlyAndNeverGivesUp) {
    transmitter.accept = false;
    EXPECT_EQ(queue.QueueCommand(104), 0);
    EXPECT_EQ(queue.Statistics().commandsSent, 1);

    ServiceUntil(3000);
    EXPECT_EQ(transmitter.attempts, 1);  // the time-out runs even for a failed send

    ServiceUntil(60000);
    EXPECT_EQ(transmitter.attempts, 1 + (60000 - 3000) / 100);
    EXPECT_EQ(CountLog("Timeout on message 104\n"), 1);
    ASSERT_EQ(queue.Length(), 1);
    EXPECT_EQ(queue.Entries()[0].tries, 0);
    EXPECT_EQ(queue.Statistics().commandErrors, 0);

    transmitter.accept = true;  // the port is back
    clock.tick += 100;
    EXPECT_EQ(queue.ServiceCommandQueue(), 1);
    ASSERT_EQ(transmitter.sent.size(), 1u);
    EXPECT_EQ(queue.Entries()[0].tries, 1);

    ServiceUntil(clock.tick + 3000);  // back to the normal 3 s rhythm
    EXPECT_EQ(transmitter.sent.size(), 1u);
    ServiceUntil(clock.tick + 100);
    EXPECT_EQ(transmitter.sent.size(), 2u);
    EXPECT_EQ(CountLog("Timeout on message 104\n"), 2);
}

}  // namespace
}  // namespace kavrel
