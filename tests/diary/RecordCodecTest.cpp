/*
 * Checks a codec that turns each byte into a pair of tag and shifted value, working in place in
 * the caller's buffer. Encoding is compared with TagOffsetTable and undone by decoding; decoding
 * is also fed hand-made pairs whose tags the encoder does not write. Lengths count plain bytes for
 * encodeRecord but stored bytes for decodeRecord.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <vector>

#include "storage/RecordCodec.h"

namespace {

using Buffer = std::vector<uint8_t>;

Buffer encoded(Buffer plain) {
    // Taken before the resize: the buffer must have room for 2n bytes, but encodeRecord is told
    // the plain length n.
    const int n = int(plain.size());
    plain.resize(2 * plain.size());
    encodeRecord(plain.data(), n);
    return plain;
}

// Twenty different offsets, none of them zero, mean that no tag leaves its byte unchanged and no
// two tags shift alike.
TEST(TagOffsetTable, IsSpreadOutAndNotTrivial) {
    std::set<uint8_t> distinct(std::begin(TagOffsetTable), std::end(TagOffsetTable));
    EXPECT_EQ(distinct.size(), 20u);
    EXPECT_EQ(distinct.count(0), 0u);
}

TEST(RecordCodec, EncodesEveryByteAsItsTagAndTheShiftedValue) {
    // 'A' under tag 0, 255 under tag 1: each wraps modulo 256 where the sum exceeds 255.
    Buffer stored = encoded({'A', 255, 0});
    EXPECT_EQ(stored,
              (Buffer{0, uint8_t('A' + TagOffsetTable[0]), 1, uint8_t(255 + TagOffsetTable[1]), 2, TagOffsetTable[2]}));
}

TEST(RecordCodec, TagsRunFromZeroToNineteenAndRestartWithEveryPiece) {
    Buffer plain(45);
    std::iota(plain.begin(), plain.end(), uint8_t(0));
    Buffer stored = encoded(plain);
    for (size_t i = 0; i < 45; ++i) EXPECT_EQ(stored[2 * i], i % 20) << "pair " << i;
    EXPECT_EQ(encoded({7})[0], 0);
}

TEST(RecordCodec, EncodingNothingLeavesTheBufferAlone) {
    Buffer buffer{1, 2, 3, 4};
    encodeRecord(buffer.data(), 0);
    EXPECT_EQ(buffer, (Buffer{1, 2, 3, 4}));
}

TEST(RecordCodec, EveryByteValueUnderEveryTagComesBackFollowedByZeros) {
    // 256 x 20 + 1 bytes: every value meets every tag, since 256 and 20 share no cycle of 20.
    Buffer plain(256 * 20 + 1);
    // For a fixed tag t, i = 20q + t gives 141q + 7t modulo 256. As 141 is odd, q = 0 to 255 runs
    // through all 256 values.
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = uint8_t(i * 7 + i / 20);
    std::set<std::pair<int, int>> combinations;
    for (size_t i = 0; i < plain.size(); ++i) combinations.insert({int(i % 20), plain[i]});
    ASSERT_EQ(combinations.size(), 256u * 20u);

    Buffer buffer = encoded(plain);
    decodeRecord(buffer.data(), int(buffer.size()));
    Buffer expected = plain;
    expected.resize(buffer.size(), 0);
    EXPECT_EQ(buffer, expected);
}

TEST(RecordCodec, AnySliceStartingOnAPairDecodesByItself) {
    Buffer plain{'D', 'i', 'e', 'n', 's', 't', 'a', 'g', '\r', '\n'};
    Buffer stored = encoded(plain);
    // Ten stored bytes are five pairs, so the slice starts at 't' with tag 5. Decoding needs only
    // the tag in each pair, not its position.
    Buffer secondHalf(stored.begin() + 10, stored.end());
    decodeRecord(secondHalf.data(), 10);
    EXPECT_EQ(secondHalf, (Buffer{'t', 'a', 'g', '\r', '\n', 0, 0, 0, 0, 0}));
}

TEST(RecordCodec, DecodesUnshiftedPairsAndSkipsUnknownTags) {
    struct Case {
        uint8_t tag;
        uint8_t value;
        uint8_t expected; // the output byte, which starts as the tag itself
    };
    const Case cases[] = {
        {100, 'x', 'x'},                              // stored unchanged
        {19, uint8_t('y' + TagOffsetTable[19]), 'y'}, // last tag of the table
        {20, 'z', 20},
        {99, 'z', 99},
        {101, 'z', 101},
        {255, 'z', 255}, // no byte written
    };
    for (const Case& c : cases) {
        Buffer buffer{c.tag, c.value};
        decodeRecord(buffer.data(), 2);
        EXPECT_EQ(buffer, (Buffer{c.expected, 0})) << "tag " << int(c.tag);
    }
}

TEST(RecordCodec, AnUnknownTagAmongKnownOnesKeepsTheByteAtItsOutputPosition) {
    // Output position 1 still holds the stored value of pair 0 when pair 1 yields nothing.
    const uint8_t storedA = uint8_t('a' + TagOffsetTable[0]);
    // The output position advances past the skipped pair too, so 'c' lands at 2 and 'd' at 3.
    Buffer buffer{0, storedA, 42, 'q', 100, 'c', 3, uint8_t('d' + TagOffsetTable[3])};
    decodeRecord(buffer.data(), 8);
    EXPECT_EQ(buffer, (Buffer{'a', storedA, 'c', 'd', 0, 0, 0, 0}));
}

} // namespace
