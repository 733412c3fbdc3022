// The session with its dispatcher and decoders. The first byte picks the
// road in: either the raw bytes of the sensor port, cut into reads, with the
// 100 ms service tick between them; or lines handed straight to the
// dispatcher, each re-completed with a valid checksum so that mutated
// sentences reach the decoders instead of stopping at the checksum.

#include <cstdint>
#include <string>

#include "core/protocol/sentence.h"
#include "core/session/kavrel_session.h"
#include "core/settings/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavrel;
    using namespace kavrel::fuzz;
    std::string_view bytes = AsBytes(data, size);
    const std::uint8_t mode = TakeByte(bytes);

    ManualClock clock;
    clock.local = clock.utc = WallTime{2004, 10, 12, 10, 30, 5, 0};
    DiagnosticLog log(clock);  // off: nothing reaches the disk
    RecordingLink port;
    Settings settings;
    KavrelSession session(clock, log, port, settings);
    if (mode & 0x80) session.StartPinging();

    if (mode & 1) {
        // Lines as whole sentences: "*HH\r\n" added over whatever the line holds.
        while (!bytes.empty()) {
            const std::size_t end = bytes.find('\n');
            const std::string_view line = bytes.substr(0, end);
            bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
            const std::string sentence = CompleteRawSentence(line);
            session.OnSensorSentence(sentence);
        }
    } else {
        for (const std::string_view chunk : Split(bytes, mode, 1 + mode % 96)) {
            session.OnSensorBytes(chunk);
            clock.tick += 100;
            session.ServiceTick();
        }
    }

    // Whatever arrived, the state block stays within its meaning.
    FUZZ_CHECK(session.sensor.sensorState >= 0 && session.sensor.sensorState <= 5);
    FUZZ_CHECK(session.sensor.checksumErrors >= 0);
    for (const std::string& written : port.written) FUZZ_CHECK(!written.empty());
    return 0;
}
