/*
 * Tests PingHistory, a fixed-capacity ring of pings with per-ping metadata and serial numbers, and
 * RedrawFromHistory, which repaints an EchogramRaster from it. Serials keep counting as the ring
 * drops its oldest pings, and lookups of dropped serials return empty samples and default
 * metadata; annotations attach to the latest ping and leave with it, and memory stays under
 * MaxMemoryBytes. The redraw tests compare against a raster drawn live, check that old pings keep
 * their depth after a range change, and that the first ping of a new range gets a dotted seam and
 * a label.
 */
#include "core/display/ping_history.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/display/bitmap_font.h"
#include "core/display/history_redraw.h"

namespace kavrel {
namespace {

// A full-length ping whose first byte tells which ping it is.
std::vector<std::uint8_t> Ping(std::uint8_t first) {
    std::vector<std::uint8_t> p(kHistoryPingBytes, 0x11);
    p[0] = first;
    return p;
}

PingMeta Meta(double range, double start = 0) {
    PingMeta m;
    m.range = range;
    m.start = start;
    return m;
}

TEST(PingHistoryTest, FullRingDropsTheOldestAndKeepsSerials) {
    PingHistory h(3);
    for (int i = 0; i < 5; ++i) {
        PingMeta m = Meta(50);
        m.timeMs = 1000 * i;
        h.Add(Ping(static_cast<std::uint8_t>(i)), m);
    }
    EXPECT_EQ(h.Size(), 3u);
    // Five adds to a ring of 3 give serials 0 to 4; 0 and 1 are dropped, and EndSerial is one past
    // the newest.
    EXPECT_EQ(h.FirstSerial(), 2u);
    EXPECT_EQ(h.EndSerial(), 5u);
    EXPECT_TRUE(h.Samples(1).empty());
    EXPECT_TRUE(h.Samples(5).empty());
    for (std::uint64_t s = 2; s < 5; ++s) {
        ASSERT_EQ(h.Samples(s).size(), kHistoryPingBytes);
        // Samples(s)[0] is s because ping i was built with i as its first byte.
        EXPECT_EQ(h.Samples(s)[0], s);
        EXPECT_EQ(h.Meta(s).timeMs, static_cast<std::int64_t>(1000 * s));
    }
    EXPECT_EQ(h.Meta(0).timeMs, 0);  // gone: nothing is made up
}

TEST(PingHistoryTest, ShortAndLongPingsAreBoundedAndPadded) {
    PingHistory h(4);
    const std::vector<std::uint8_t> shortPing(10, 0xFF);
    const std::vector<std::uint8_t> longPing(5000, 0xFF);
    h.Add(shortPing, Meta(50));
    h.Add(longPing, Meta(50));
    // A short ping is kept at its own length, with Meta.bytes recording 10; a long one is cut to
    // kHistoryPingBytes.
    EXPECT_EQ(h.Samples(0).size(), 10u);
    EXPECT_EQ(h.Meta(0).bytes, 10);
    EXPECT_EQ(h.Samples(1).size(), kHistoryPingBytes);
}

TEST(PingHistoryTest, MemoryNeverPassesTheStatedBound) {
    constexpr std::size_t kCapacity = 1000;
    PingHistory h(kCapacity);
    const auto ping = Ping(1);
    // 2 x 1000 + 7 adds wrap the ring twice and then part way, checking the bound after each add.
    for (std::size_t i = 0; i < 2 * kCapacity + 7; ++i) {
        h.Add(ping, Meta(50));
        ASSERT_LE(h.MemoryBytes(), PingHistory::MaxMemoryBytes(kCapacity)) << "after ping " << i;
    }
    // The default: 30 minutes at 10 pings a second, under 16 MB a channel.
    EXPECT_GE(kDefaultHistoryPings, 30u * 60u * 10u);
    EXPECT_LT(PingHistory::MaxMemoryBytes(kDefaultHistoryPings), 16u * 1024u * 1024u);
}

TEST(PingHistoryTest, AnnotationsGoWithTheirPing) {
    PingHistory h(2);
    // An annotation made before any ping has nowhere to go; "first" attaches to serial 0.
    h.Annotate("before any ping");
    h.Add(Ping(0), Meta(50));
    h.Annotate("first");
    h.Add(Ping(1), Meta(50));
    ASSERT_EQ(h.Annotations().size(), 1u);
    EXPECT_EQ(h.Annotations()[0].serial, 0u);
    h.Add(Ping(2), Meta(50));  // ping 0 leaves the ring, and its annotation
    EXPECT_TRUE(h.Annotations().empty());
}

// --- drawing from the history ------------------------------------------------

std::vector<std::uint8_t> RampPing(int salt) {
    std::vector<std::uint8_t> p(kHistoryPingBytes);
    // i x 7 + salt x 13 wraps modulo 256, so each ping differs from its neighbours and covers many
    // values.
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>(i * 7 + salt * 13);
    return p;
}

TEST(HistoryRedrawTest, RedrawMatchesThePictureDrawnLive) {
    struct Case {
        int pings;
        int width;
    };
    // 5 pings leave most columns empty, 40 fill the width exactly, and 97 exceed both the width
    // and the 64-ping capacity.
    for (const Case c : {Case{5, 40}, Case{40, 40}, Case{97, 40}}) {
        EchogramRaster live;
        live.Resize(c.width, 30);
        PingHistory h(64);
        for (int i = 0; i < c.pings; ++i) {
            const auto p = RampPing(i);
            live.AddPing(p);
            h.Add(p, Meta(50));
        }
        EchogramRaster again;
        again.Resize(c.width, 30);
        const int drawn = RedrawFromHistory(h, h.EndSerial(), {0, 50}, again);
        EXPECT_EQ(drawn, std::min(c.pings, c.width));
        // Pings the history no longer holds cannot be drawn: compare only
        // the columns it does hold.
        const int held = std::min<int>(static_cast<int>(h.Size()), c.width);
        for (int x = c.width - held; x < c.width; ++x) {
            for (int y = 0; y < 30; ++y) {
                ASSERT_EQ(again.At(x, y), live.At(x, y))
                    << c.pings << " pings, x " << x << " y " << y;
            }
        }
        for (int x = 0; x < c.width - held; ++x) EXPECT_EQ(again.At(x, 0), 0);
    }
}

TEST(HistoryRedrawTest, OldPingsKeepTheirDepthAcrossARangeChange) {
    // A bottom at 38 m in pings of a 50 m range, then the range goes to 80 m.
    constexpr int kHeight = 800;
    std::vector<std::uint8_t> p(kHistoryPingBytes, 0);
    // 38 / 50 of 1600 samples is 1216; two samples a byte puts it in byte 608, and 0xF0 sets the
    // high nibble, the earlier sample, to 15.
    const int bottomSample = 38 * 1600 / 50;  // 1216
    p[bottomSample / 2] = 0xF0;
    PingHistory h(16);
    for (int i = 0; i < 4; ++i) h.Add(p, Meta(50));
    EchogramRaster r;
    r.Resize(8, kHeight);
    RedrawFromHistory(h, h.EndSerial(), {0, 80}, r);
    const int x = r.Width() - 1;
    // Rows: 38 m on 80 m is 38 x 800 / 80 = 380; 38 x 800 / 50 = 608; 60 m on 80 m is 600, past
    // the ping's 50 m.
    EXPECT_EQ(r.At(x, 38 * kHeight / 80), 240);  // still at 38 m on the 80 m scale
    EXPECT_EQ(r.At(x, 38 * kHeight / 50), 0);    // not at "60 m"
    EXPECT_EQ(r.At(x, 60 * kHeight / 80), 0);    // below the ping's own 50 m: empty
}

TEST(HistoryRedrawTest, RangeSeamIsMarkedWithTheNewRange) {
    PingHistory h(16);
    const std::vector<std::uint8_t> quiet(kHistoryPingBytes, 0);
    // Pings 0 to 11 have a 50 m range and 12 to 19 have 80 m; a capacity of 16 keeps 4 to 19.
    for (int i = 0; i < 20; ++i) h.Add(quiet, Meta(i < 12 ? 50 : 80));
    EchogramRaster r;
    r.Resize(20, 100);
    RedrawFromHistory(h, h.EndSerial(), {0, 80}, r);
    // Ping 12 is the first at 80 m: held pings are 4..19, drawn at x 4..19.
    const int seamX = 12;
    int dots = 0;
    for (int y = 0; y < r.Height(); ++y) dots += r.At(seamX, y) == kSeamIndex;
    // The seam is dotted on every other row, half of the 100.
    EXPECT_EQ(dots, r.Height() / 2);
    int labelPixels = 0;
    // The label is looked for in the kBitmapCellHeight columns left of the seam, within the top 40
    // rows.
    for (int x = seamX - kBitmapCellHeight; x < seamX; ++x) {
        for (int y = 0; y < 40; ++y) labelPixels += r.At(x, y) == kSeamIndex;
    }
    EXPECT_GT(labelPixels, 10);
    EXPECT_EQ(SeamLabel(Meta(80)), "80 m");
    // No other column is marked.
    for (int x = seamX + 1; x < r.Width(); ++x) EXPECT_NE(r.At(x, 0), kSeamIndex) << x;
}

}  // namespace
}  // namespace kavrel
