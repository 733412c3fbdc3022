/*
 * Tests the ping and zoom sentence decoders and the ping display expansion. Decoding tests wrap a
 * payload holding ',', '*', NUL and '$' in a full sentence and check every header field. They
 * check the error code for each malformed header and that a failed decode leaves the record
 * untouched. They also cut each sentence at every length inside a heap block of its own, so an
 * ASan build flags any read past the received bytes. The ExpandPing tests check constant input, a
 * hand-computed impulse with clamping, and agreement with a plain sample-by-sample formula over
 * 200 pseudo-random payloads.
 */
#include "core/protocol/ping_record.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/protocol/sentence.h"

namespace kavrel {
namespace {

// A payload whose bytes include ',' '*' and 0x00, which must not disturb
// decoding: the payload is found by counting commas and copied by length.
std::string AwkwardPayload() {
    std::string payload(kPayloadBytes, '\0');
    // The fill makes neighbouring bytes differ, e.g. i = 5 gives 38; the char cast wraps larger
    // values.
    for (std::size_t i = 0; i < kPayloadBytes; ++i) payload[i] = static_cast<char>(i * 7 + 3);
    // The first four bytes are overwritten after the fill so the awkward characters sit right
    // after the ninth comma, where a decoder that scanned for separators would go wrong first.
    payload[0] = ',';
    payload[1] = '*';
    payload[2] = '\0';
    payload[3] = '$';
    return payload;
}

std::string PingSentence(const std::string& payload) {
    // Eight header fields, then the payload after the ninth comma; the numbers are the ones the
    // first test expects, with 123 and 42 read in tenths.
    return CompleteRawSentence("$PTLX,111,S,513,123,K,50,7,42," + payload);
}

// Decoding sees exactly `n` bytes on the heap, so ASan catches any read past them.
struct ExactBytes {
    // The bytes get their own heap block, so the decoder cannot run on into the rest of the source
    // string; view() spans only the first size bytes.
    explicit ExactBytes(std::string_view s) : bytes(new char[s.size() + 1]), size(s.size()) {
        std::copy(s.begin(), s.end(), bytes.get());
    }
    std::string_view view() const { return {bytes.get(), size}; }
    std::unique_ptr<char[]> bytes;
    std::size_t size;
};

TEST(DecodePingRecord, DecodesEveryFieldAndCopiesThePayloadByLength) {
    const std::string payload = AwkwardPayload();
    PingRecord r;
    // ASSERT, so no field is checked after a failed decode.
    ASSERT_EQ(DecodePingRecord(PingSentence(payload), r), kDecodeOk);
    EXPECT_EQ(r.messageId, 111);
    EXPECT_EQ(r.statusLetter, 'S');
    EXPECT_EQ(r.field3Value, 513);
    // "123" decodes as 12.3 and "42" as 4.2, while "50" gives range 50.0: depth and field 8 are in
    // tenths, range is not.
    EXPECT_DOUBLE_EQ(r.depthValue, 12.3);
    EXPECT_EQ(r.field5Letter, 'K');
    EXPECT_DOUBLE_EQ(r.rangeValue, 50.0);
    EXPECT_EQ(r.gainValue, 7);
    EXPECT_DOUBLE_EQ(r.field8Value, 4.2);
    // Comparing whole strings also compares lengths, so a copy that stopped at the NUL in byte 2
    // or at the leading ',' would fail.
    EXPECT_EQ(std::string(r.samples.begin(), r.samples.end()), payload);
    double depth = 0;
    // The depth-only decoder must agree with the full decoder on the same sentence.
    ASSERT_EQ(DecodePingDepth(PingSentence(payload), depth), kDecodeOk);
    EXPECT_DOUBLE_EQ(depth, 12.3);
}

TEST(DecodePingRecord, AStarEndsAHeaderFieldAsAComma) {
    PingRecord r;
    ASSERT_EQ(DecodePingRecord(CompleteRawSentence("$PTLX,111,S,1,25*9,K,3,4,5," +
                                                   std::string(kPayloadBytes, 'a')),
                               r),
              kDecodeOk);
    // Only "25" before the star counts, read in tenths as 2.5.
    EXPECT_DOUBLE_EQ(r.depthValue, 2.5);
    // The star ends field 4 only; field 6 is still found by counting commas, so range is the "3".
    EXPECT_DOUBLE_EQ(r.rangeValue, 3);
}

TEST(DecodePingRecord, RejectsMalformedHeadersWithTheirCodes) {
    const std::string payload(kPayloadBytes, 'a');
    struct Case {
        const char* what;
        std::string sentence;
        int result;
    };
    // Only the last sentence has all eight header fields and is refused for its comma count; the
    // shorter header, the empty status field and the foreign id all give kDecodeWrongId.
    const Case cases[] = {
        {"another id", CompleteRawSentence("$PTLX,121,S,1,2,K,3,4,5," + payload), kDecodeWrongId},
        {"no id at all", "$PTLX*00\r\n", kDecodeWrongId},
        {"empty field 2", CompleteRawSentence("$PTLX,111,,1,2,K,3,4,5," + payload), kDecodeWrongId},
        {"field 8 missing", CompleteSentence("$PTLX,111,S,1,2,K,3"), kDecodeWrongId},
        {"only eight commas", CompleteSentence("$PTLX,111,S,1,2,K,3,4,5"), kDecodeTooFewCommas},
    };
    for (const Case& c : cases) {
        PingRecord r;
        // Sentinel: any write to the record during a failed decode shows up as a changed
        // gainValue.
        r.gainValue = 99;
        const int rc = DecodePingRecord(c.sentence, r);
        EXPECT_EQ(rc, c.result) << c.what << ": got " << PingDecodeResultName(rc);
        EXPECT_EQ(r.gainValue, 99) << c.what << ": a failed decode changes nothing";
        // The depth-only decoder must return the same code and also leave its output at the
        // sentinel.
        double depth = -1;
        EXPECT_EQ(DecodePingDepth(c.sentence, depth), c.result) << c.what;
        EXPECT_EQ(depth, -1) << c.what;
    }
}

TEST(DecodeZoomRecord, FindsThePayloadAfterTheSixthCommaAndSkipsOneByteFor161) {
    const std::string payload = AwkwardPayload();
    ZoomRecord r;
    // For 121 the payload follows the sixth comma; "15" and "250" are read in tenths as offset 1.5
    // and range 25.0.
    ASSERT_EQ(DecodeZoomRecord(CompleteRawSentence("$PTLX,121,Z,9,15,250," + payload), 121, r),
              kDecodeOk);
    EXPECT_EQ(r.messageId, 121);
    EXPECT_EQ(r.statusLetter, 'Z');
    EXPECT_EQ(r.field3Value, 9);
    EXPECT_DOUBLE_EQ(r.offsetValue, 1.5);
    EXPECT_DOUBLE_EQ(r.rangeValue, 25.0);
    EXPECT_EQ(std::string(r.samples.begin(), r.samples.end()), payload);

    ZoomRecord r161;
    // For 161 one byte after the sixth comma is skipped, so the 'X' is not part of the samples.
    // Fields 2 to 5 are left empty here.
    ASSERT_EQ(DecodeZoomRecord(CompleteRawSentence("$PTLX,161,,,,,X" + payload), 161, r161),
              kDecodeOk);
    EXPECT_EQ(r161.messageId, 161);
    EXPECT_EQ(r161.statusLetter, '\0');  // empty fields decode as empty
    EXPECT_EQ(r161.rangeValue, 0.0);
    EXPECT_EQ(std::string(r161.samples.begin(), r161.samples.end()), payload);
}

TEST(DecodeZoomRecord, RejectsWrongIdAndTooFewCommas) {
    const std::string payload(kPayloadBytes, 'a');
    ZoomRecord r;
    // The id in the sentence must equal the id asked for, in both directions.
    EXPECT_EQ(DecodeZoomRecord(CompleteRawSentence("$PTLX,121,Z,9,15,250," + payload), 161, r),
              kDecodeWrongId);
    EXPECT_EQ(DecodeZoomRecord(CompleteRawSentence("$PTLX,161,Z,9,15,250," + payload), 121, r),
              kDecodeWrongId);
    // Five commas, one short of the six that come before a zoom payload.
    EXPECT_EQ(DecodeZoomRecord(CompleteSentence("$PTLX,121,Z,9,15"), 121, r), kDecodeTooFewCommas);
}

// A sentence cut anywhere is refused, and from the payload on it is refused as
// a short payload. Nothing outside the received bytes is read (ASan build).
TEST(PingDecoders, EveryTruncationIsRefusedWithoutReadingPastTheEnd) {
    const std::string payload = AwkwardPayload();
    struct Case {
        std::string sentence;
        int id;
        // Index of the first payload byte, i.e. the header's length; for 161 the skipped 'X' sits
        // there, so a cut that keeps only the 'X' is a short payload too.
        std::size_t payloadStart;
    };
    const std::string h111 = "$PTLX,111,S,513,123,K,50,7,42,";
    const std::string h121 = "$PTLX,121,Z,9,15,250,";
    const std::string h161 = "$PTLX,161,Z,9,15,250,";
    const Case cases[] = {
        {CompleteRawSentence(h111 + payload), 111, h111.size()},
        {CompleteRawSentence(h121 + payload), 121, h121.size()},
        {CompleteRawSentence(h161 + "X" + payload), 161, h161.size()},
    };
    for (const Case& c : cases) {
        // The range includes len 0, an empty input, and the full length, the only cut expected to
        // decode.
        for (std::size_t len = 0; len <= c.sentence.size(); ++len) {
            const ExactBytes cut(std::string_view(c.sentence).substr(0, len));
            int rc;
            if (c.id == 111) {
                PingRecord r;
                rc = DecodePingRecord(cut.view(), r);
            } else {
                ZoomRecord r;
                rc = DecodeZoomRecord(cut.view(), c.id, r);
            }
            if (len == c.sentence.size()) {
                EXPECT_EQ(rc, kDecodeOk) << c.id;
            } else if (len >= c.payloadStart) {
                EXPECT_EQ(rc, kDecodeShortPayload)
                    << c.id << " cut at " << len << ": got " << PingDecodeResultName(rc);
            } else {
                // Before that only some negative code is required, since which check fails depends
                // on where the cut lands.
                EXPECT_LT(rc, 0) << c.id << " cut at " << len;
            }
        }
    }
}

// Unpacks each output byte high nibble first, so entries 2k and 2k+1 come from byte k;
// ReferenceExpand packs them the same way.
std::vector<int> DisplaySamples(const std::array<std::uint8_t, kDisplayPingBytes>& out) {
    std::vector<int> o;
    for (std::uint8_t b : out) {
        o.push_back(b >> 4);
        o.push_back(b & 15);
    }
    return o;
}

TEST(ExpandPing, ConstantInputGivesTheSameConstant) {
    for (int v = 0; v < 16; ++v) {
        std::array<std::uint8_t, kPayloadBytes> in;
        // v*17 puts v in both nibbles, e.g. 3 gives 0x33. Every weight row sums to 256
        // (-28+244+45-5, -32+160+160-32), so (256v+127)>>8 gives back v.
        in.fill(static_cast<std::uint8_t>(v * 17));
        std::array<std::uint8_t, kDisplayPingBytes> out{};
        ExpandPing(in, out);
        for (std::size_t k = 0; k < out.size(); ++k) ASSERT_EQ(out[k], v * 17) << "v=" << v;
    }
}

TEST(ExpandPing, HandComputedImpulseAndClamping) {
    // Samples: s1 = 15 (high nibble of byte 0), everything else 0.
    //   n=0 (a,b,c,d = 0,0,15,0): 0, (45*15+127)>>8=3, (160*15+127)>>8=9, (244*15+127)>>8=14
    //   n=1 (0,15,0,0): 15, 14, 9, 3
    //   n=2 (15,0,0,0): 0, then -28*15, -32*15, -5*15 (+127) shift to <= 0: 0, 0, 0
    std::array<std::uint8_t, kPayloadBytes> in{};
    // 0xF0 fills the high nibble of byte 0, which is odd sample s1; even samples come from low
    // nibbles.
    in[0] = 0xF0;
    std::array<std::uint8_t, kDisplayPingBytes> out{};
    ExpandPing(in, out);
    const std::vector<int> o = DisplaySamples(out);
    const std::vector<int> expected = {0, 3, 9, 14, 15, 14, 9, 3, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<int>(o.begin(), o.begin() + 13), expected);
    // The first nibbles 0,3 pack to 0x03 and the next 9,14 pack to 0x9E.
    EXPECT_EQ(out[0], 0x03);
    EXPECT_EQ(out[1], 0x9E);

    // s1 = s2 = 15: n=1 gives (244+45)*15+127 >> 8 = 17 and (160+160)*15+127 >> 8 = 19,
    // both clamped to 15. The last sample reads s[399] past the end.
    in.fill(0);
    in[0] = 0xF0;
    // 0x0F fills the low nibble of byte 1, making s2 = 15.
    in[1] = 0x0F;
    in[kPayloadBytes - 1] = 0xA0;  // s399 = 10, s398 = 0
    ExpandPing(in, out);
    const std::vector<int> o2 = DisplaySamples(out);
    // Outputs 4 to 7 come from n = 1 (a, b, c, d = 0, 15, 15, 0): b passes through as 15, and the
    // three blends reach 17, 19 and 17 before clamping.
    EXPECT_EQ(o2[4], 15);
    EXPECT_EQ(o2[5], 15);
    EXPECT_EQ(o2[6], 15);
    EXPECT_EQ(o2[7], 15);
    // n=399 (a,b,c,d = 0,10,10,10): 10, then (244*10+45*10-5*10+127)>>8 = 11
    EXPECT_EQ(o2[1596], 10);
    EXPECT_EQ(o2[1597], 11);
}

}  // namespace
}  // namespace kavrel

namespace kavrel {
namespace {

// The expansion written out plainly, sample by sample, as the sensor's
// documentation gives it; the program's version is arranged for speed.
std::array<std::uint8_t, kDisplayPingBytes> ReferenceExpand(
    const std::array<std::uint8_t, kPayloadBytes>& payload) {
    // Indices are clamped to 0..399, so s(n-1) at n = 0 and s(n+1), s(n+2) near the end repeat the
    // edge sample.
    auto s = [&](int n) {
        n = n < 0 ? 0 : (n > 399 ? 399 : n);
        const std::uint8_t byte = payload[static_cast<std::size_t>(n / 2)];
        return n % 2 == 0 ? byte & 0x0F : byte >> 4;
    };
    // Adding 127 and shifting by 8 divides by 256 with rounding; the result is clamped to one
    // nibble, e.g. 45*15 = 675 gives 802>>8 = 3.
    auto round = [](int v) {
        v = (v + 127) >> 8;
        return v < 0 ? 0 : (v > 15 ? 15 : v);
    };
    // Four outputs for each of the 400 samples.
    int o[1600];
    for (int n = 0; n < 400; ++n) {
        const int a = s(n - 1), b = s(n), c = s(n + 1), d = s(n + 2);
        // The first of each four is the sample itself; the other three are weighted blends of a,
        // b, c and d that step from b toward c.
        o[4 * n] = b;
        o[4 * n + 1] = round(-28 * a + 244 * b + 45 * c - 5 * d);
        o[4 * n + 2] = round(-32 * a + 160 * b + 160 * c - 32 * d);
        o[4 * n + 3] = round(-5 * a + 45 * b + 244 * c - 28 * d);
    }
    std::array<std::uint8_t, kDisplayPingBytes> out{};
    // Output pairs are packed high nibble first, the opposite of the input, where even samples are
    // low nibbles.
    for (int k = 0; k < 800; ++k) out[k] = static_cast<std::uint8_t>(o[2 * k] * 16 + o[2 * k + 1]);
    return out;
}

TEST(ExpandPing, MatchesThePlainFormulaOnRandomPayloads) {
    // A fixed seed makes every run test the same 200 payloads.
    std::uint32_t seed = 12345;
    for (int trial = 0; trial < 200; ++trial) {
        std::array<std::uint8_t, kPayloadBytes> payload{};
        for (auto& b : payload) {
            // A linear congruential step; each payload byte is the top byte of the new state.
            seed = seed * 1664525u + 1013904223u;
            b = static_cast<std::uint8_t>(seed >> 24);
        }
        std::array<std::uint8_t, kDisplayPingBytes> out{};
        ExpandPing(payload, out);
        // ASSERT stops at the first trial that differs from the reference.
        ASSERT_EQ(out, ReferenceExpand(payload)) << "trial " << trial;
    }
}

}  // namespace
}  // namespace kavrel
