/*
 * Supplies a port whose writes are recorded and which can be switched closed, and sinks whose
 * callbacks append their text to public vectors. The tests compare these vectors directly against
 * expected output, and flip the port's flag to make writes fail.
 */
#pragma once
// Small fakes for the link tests: a serial port that records what was
// written and sinks that collect what was delivered.

#include <string>
#include <string_view>
#include <vector>

#include "core/link/event_mark_sink.h"
#include "core/link/nmea_line_sink.h"
#include "core/link/sentence_sink.h"
#include "core/link/serial_link.h"

namespace kavrel::test {

class FakeSerialLink final : public SerialLink {
public:
    bool open = true;
    std::vector<std::string> written;

    bool IsOpen() const override { return open; }
    int Write(std::string_view bytes) override {
        // A closed port returns a negative count and records nothing, which the upload tests use
        // to simulate a pulled adapter and a retried write.
        if (!open) return -5;
        // One entry per Write call, so tests can see how output was divided.
        written.emplace_back(bytes);
        return static_cast<int>(bytes.size());
    }
};

class CollectingSentenceSink final : public SentenceSink {
public:
    std::vector<std::string> sentences;
    std::vector<std::string> cut;
    void OnSensorSentence(std::string_view sentence) override { sentences.emplace_back(sentence); }
    void OnCutSentence(std::string_view piece) override { cut.emplace_back(piece); }
};

class CollectingNmeaSink final : public NmeaLineSink {
public:
    std::vector<std::string> lines;
    void OnNmeaLine(std::string_view line) override { lines.emplace_back(line); }
};

class CollectingEventSink final : public EventMarkSink {
public:
    std::vector<std::string> texts;
    void OnExternalEvent(std::string_view text) override { texts.emplace_back(text); }
};

}  // namespace kavrel::test
