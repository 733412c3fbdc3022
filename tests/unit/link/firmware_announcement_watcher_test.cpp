/*
 * Checks that the watcher writes "$FISH" back to the port exactly once on seeing that
 * announcement, at whatever byte the stream is split between two reads. Near misses, such as lower
 * case, a wrong fifth byte or a prefix broken up with restarts, write nothing.
 */
#include "core/link/firmware_announcement_watcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link_fakes.h"

namespace kavrel {
namespace {

using test::FakeSerialLink;

TEST(FirmwareAnnouncementWatcherTest, ClaimsTheBootLoaderOnceWhereverTheReadsSplitIt) {
    // The length argument keeps the embedded NUL. The first tag is one byte short, so only the
    // later "$FISH" counts.
    const std::string stream = std::string("noise\0\r\n$FIS$", 13) + "$FISH" + "trailing";
    const std::size_t complete = 13 + 5;  // bytes up to the end of "$FISH"
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        FakeSerialLink port;
        FirmwareAnnouncementWatcher watcher(port);
        const bool first = watcher.Feed(stream.substr(0, cut));
        // Feed returns true only on the read that completes the tag; from cut 18 on, the first
        // read already holds it.
        EXPECT_EQ(first, cut >= complete);
        const bool second = watcher.Feed(stream.substr(cut));
        EXPECT_EQ(second, cut < complete);
        EXPECT_FALSE(watcher.Feed("$FISH"));  // claimed already
        EXPECT_EQ(port.written, std::vector<std::string>{"$FISH"});
    }
}

TEST(FirmwareAnnouncementWatcherTest, IgnoresLookAlikes) {
    FakeSerialLink port;
    FirmwareAnnouncementWatcher watcher(port);
    for (const char* chunk : {"$FIS", "X", "$fish", "$F", "I", "S", "$PTLX,101,A,*00\r\n"}) {
        EXPECT_FALSE(watcher.Feed(chunk)) << chunk;
    }
    EXPECT_TRUE(port.written.empty());
}

}  // namespace
}  // namespace kavrel
