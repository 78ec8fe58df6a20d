/*
 * Checks the setup program's decoder for compressed files against data packed by the compressor
 * and against bit patterns written by hand. A file is a check byte, a replacement character, a
 * code tree and then the code bits, which may begin inside the tree's last byte. The round trips
 * send each input through the compressor, a separate reference decoder and the setup decoder, so a
 * mistake shared by only two of them still shows. The hand-made files aim at damaged trees and at
 * the rule that ends the output by its length modulo 8. Further tables check the header and the
 * mapping between stored and expanded file names.
 */
#include "setup/CompressedFile.h"
#include "Compressor.h"
#include "ReferenceDecoder.h"
#include "RowName.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace setup;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The setup program's decoder over a whole compressed file, fed in blocks of `block` bytes.
std::optional<Bytes> expandInMemory(const Bytes& file, std::size_t block = ExpansionBufferSize) {
    // Two header bytes are the minimum. A refused header or tree gives nullopt, which differs from
    // the empty vector that a packed empty file yields.
    if (file.size() < 2 || !readCompressedHeader(file[0], file[1])) return std::nullopt;
    CodeTree tree;
    if (readCodeTree(file.data() + 2, file.size() - 2, tree) != TreeStatus::Complete) return std::nullopt;
    Bytes out;
    // The low three bits of the first byte are the length modulo 8. The sink appends to `out` by
    // reference, so `out` is complete only after finish() has returned.
    CodeDecoder decoder(tree, file[0] & 7, [&](const std::uint8_t* p, std::size_t n) {
        out.insert(out.end(), p, p + n);
        return true;
    });
    std::size_t treeEnd = 2 + tree.bytesUsed;
    // When the tree ends inside a byte, the rest of that byte already holds codes and must be
    // decoded before the following blocks. The start position counts from 1: a tree of 9 bits
    // leaves bitPosition 1, so the codes begin at bit 2.
    if (tree.bitPosition != 0) decoder.takeTreeByte(file[treeEnd - 1], tree.bitPosition + 1);
    for (std::size_t at = treeEnd; at < file.size(); at += block)
        decoder.take(file.data() + at, std::min(block, file.size() - at));
    // No call to take() says that its block is the last. Only finish() closes the input, and with
    // it the final byte can be cut by the length modulo 8.
    EXPECT_TRUE(decoder.finish());
    return out;
}

// Compresses `data` and checks that the literal decoder of the format and the setup program's
// decoder both give it back.
void expectRoundTrip(const Bytes& data, const std::string& label) {
    auto packed = pressling::compress(data, 'E');
    auto literal = reference::expand(packed, false);
    ASSERT_TRUE(literal) << label;
    EXPECT_EQ(literal->bytes, data) << label << ": literal decoder";
    EXPECT_EQ(literal->replacement, 'E');
    auto fast = expandInMemory(packed);
    ASSERT_TRUE(fast) << label;
    EXPECT_EQ(*fast, data) << label << ": setup decoder";
    // Blocks of 7 bytes make codes run across block borders, so the decoder has to keep its
    // partial state between calls. A refused file compares unequal to `data` here and fails
    // without being dereferenced.
    EXPECT_EQ(expandInMemory(packed, 7), data) << label << ": setup decoder in small blocks";
}

Bytes randomBytes(std::mt19937& random, std::size_t size, int alphabet) {
    Bytes bytes(size);
    std::uniform_int_distribution<int> pick(0, alphabet - 1);
    // The product is reduced modulo 256 before 'a' is added: a pick of 7 gives 259 % 256 = 3 and
    // so 'd'. As 37 is odd, different picks below 256 give different bytes, and `alphabet` is the
    // number of distinct values possible. It must be at least 1.
    for (auto& b : bytes) b = static_cast<std::uint8_t>('a' + pick(random) * 37 % 256);
    return bytes;
}

// Bits written most significant first, then fill zeros.
Bytes packBits(const std::string& bits) {
    // Rounds up to whole bytes: 19 bits take 3 bytes and leave 5 zero bits at the end.
    Bytes bytes((bits.size() + 7) / 8);
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1') bytes[i / 8] |= std::uint8_t(0x80 >> (i % 8));
    return bytes;
}

// A leaf is a 1 followed by its byte value, 9 bits in all: 'a' (0x61) becomes "1" and "01100001".
// An inner node is a single 0 followed by its two subtrees, which the tests put in front by hand.
std::string leafBits(std::uint8_t value) {
    std::string bits = "1";
    for (int k = 7; k >= 0; --k) bits += ((value >> k) & 1) ? '1' : '0';
    return bits;
}

} // namespace

TEST(CompressedFile, VariedCorpusComesBackIdentical) {
    std::mt19937 random(7);
    Bytes all256(256);
    for (int i = 0; i < 256; ++i) all256[i] = std::uint8_t(i);
    Bytes binary = randomBytes(random, 70000, 256);
    for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = std::uint8_t(random());
    Bytes skewed; // code lengths far beyond the decoder's look-up table
    // Values 0 and 1 occur once, 2 and 3 twice, and so on up to 38 and 39 with 2^19 = 524288 each.
    // The doubling is what drives the rare values to very long codes.
    for (int value = 0; value < 40; ++value)
        skewed.insert(skewed.end(), std::size_t(1) << (value / 2), std::uint8_t(value));

    const std::vector<std::pair<std::string, Bytes>> corpus = {
        {"text", bytesOf("Liebes Tagebuch,\r\nheute war ein sch\xF6ner Tag. Die Sonne schien.\r\n")},
        {"binary", binary},
        {"empty", {}},
        {"one byte", {0x41}},
        {"one zero byte", {0x00}},
        {"repeated byte", Bytes(5000, 0xAA)},
        {"all 256 values", all256},
        {"all 256 values twice",
         [&] {
             Bytes b = all256;
             b.insert(b.end(), all256.begin(), all256.end());
             return b;
         }()},
        {"skewed", skewed},
    };
    for (const auto& [label, data] : corpus) expectRoundTrip(data, label);
}

// Small files are where the end rules bite: codes that end in the tree's byte, a last byte full of
// one-bit codes, lengths of every remainder modulo 8.
TEST(CompressedFile, EverySmallFileComesBackIdentical) {
    for (std::size_t length = 0; length <= 40; ++length) {
        expectRoundTrip(Bytes(length, 'a'), "repeated " + std::to_string(length));
        // Moves the single 'b' through every position, the last included, so the byte that differs
        // also falls where the end rule cuts the output.
        for (std::size_t odd = 0; odd < length; ++odd) {
            Bytes data(length, 'a');
            data[odd] = 'b';
            expectRoundTrip(data, "one b at " + std::to_string(odd) + " of " + std::to_string(length));
        }
    }
    std::mt19937 random(1);
    // Lengths run from 0 to 29 and alphabets from 1 to 5 values, so empty files and trees of one
    // leaf come up too. The fixed seed lets the round number in a failure's label lead back to the
    // same data.
    for (int round = 0; round < 3000; ++round) {
        auto data = randomBytes(random, random() % 30, 1 + int(random() % 5));
        expectRoundTrip(data, "random small #" + std::to_string(round));
    }
}

namespace {

struct HeaderCase {
    const char* name;
    std::uint8_t first, second;
    bool valid;
};

class HeaderCheckTest : public ::testing::TestWithParam<HeaderCase> {};

// The flipped rows damage one bit of the first byte each: 0x08 lies just above the three length
// bits, while 0x01 turns the length 3 into 2. The row with 'F' shows that the check covers the
// second byte as well.
const HeaderCase HeaderCases[] = {
    {"Length3ReplacementE", headerCheckByte(3, 'E'), 'E', true},
    {"Length0ReplacementZero", headerCheckByte(0, 0), 0, true},
    {"Length7Replacement255", headerCheckByte(7, 255), 255, true},
    {"CheckBitFlipped", std::uint8_t(headerCheckByte(3, 'E') ^ 0x08), 'E', false},
    {"OtherReplacement", headerCheckByte(3, 'E'), 'F', false},
    {"LengthBitFlipped", std::uint8_t(headerCheckByte(3, 'E') ^ 0x01), 'E', false},
};

} // namespace

TEST_P(HeaderCheckTest, AcceptsOnlyAMatchingCheckByte) {
    const HeaderCase& c = GetParam();
    auto header = readCompressedHeader(c.first, c.second);
    EXPECT_EQ(header.has_value(), c.valid) << int(c.first) << "/" << int(c.second);
    if (header) {
        EXPECT_EQ(header->replacement, c.second);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, HeaderCheckTest, ::testing::ValuesIn(HeaderCases), RowName());

TEST(CompressedFile, HeaderGivesTheLengthModulo8) {
    EXPECT_EQ(readCompressedHeader(headerCheckByte(5, 'T'), 'T')->lengthModulo8, 5);
}

namespace {

// `expanded` is nullopt where the name must be refused.
struct ExpandedNameCase {
    const char* name;
    std::string stored;
    std::uint8_t replacement;
    std::optional<std::string> expanded;
};

class ExpandedNameTest : public ::testing::TestWithParam<ExpandedNameCase> {};

// A replacement other than 0 takes the place of the final mark, as in README.TX# with 'T'. With 0
// the mark is dropped: A.B# keeps its extension, while LIESMICH.## loses the dot along with both
// marks.
const ExpandedNameCase ExpandedNameCases[] = {
    {"ReplacementT", "C:\\INST\\README.TX#", 'T', "C:\\INST\\README.TXT"},
    {"ReplacementE", "C:\\INST\\KOLIBANT.EX#", 'E', "C:\\INST\\KOLIBANT.EXE"},
    {"NoReplacementDropsExtension", "C:\\INST\\LIESMICH.##", 0, "C:\\INST\\LIESMICH"},
    {"NoReplacementWithoutExtension", "C:\\INST\\READM#", 0, "C:\\INST\\READM"},
    {"NoReplacementAfterOneLetterExtension", "C:\\INST\\A.B#", 0, "C:\\INST\\A.B"},
    {"ReplacementHash", "C:\\INST\\NAME#", '#', "C:\\INST\\NAME#"},
    {"LowerCaseWithSlash", "dir/file.tx#", 't', "dir/file.txt"},
    // Replacements and names that would leave the file's directory or cannot name a file.
    {"ReplacementBackslash", "C:\\INST\\X#", '\\', std::nullopt},
    {"ReplacementSlash", "C:\\INST\\X#", '/', std::nullopt},
    {"ReplacementColon", "C:\\INST\\X#", ':', std::nullopt},
    {"ReplacementStar", "C:\\INST\\X#", '*', std::nullopt},
    {"ReplacementControlCharacter", "C:\\INST\\X#", 0x01, std::nullopt},
    {"DotDotByReplacement", "C:\\INST\\.#", '.', std::nullopt},
    {"DotDot", "C:\\INST\\..#", 0, std::nullopt},
    {"ThreeDots", "C:\\INST\\...#", 0, std::nullopt},
    {"NothingButTheMark", "C:\\INST\\#", 0, std::nullopt},
    {"NothingButTwoMarks", "C:\\INST\\##", 0, std::nullopt},
};

} // namespace

TEST_P(ExpandedNameTest, ExpandsOnlyNamesInsideTheDirectory) {
    const ExpandedNameCase& c = GetParam();
    EXPECT_EQ(expandedPath(c.stored, c.replacement), c.expanded) << c.stored;
}

INSTANTIATE_TEST_SUITE_P(Rows, ExpandedNameTest, ::testing::ValuesIn(ExpandedNameCases), RowName());

TEST(CompressedFile, DamagedTreesAreRecognised) {
    // The same object is used for all the reads, so the node count at the end also shows that the
    // failed reads leave nothing behind in it.
    CodeTree tree;
    // A file that ends inside its tree.
    Bytes truncated = packBits("0" + leafBits('a'));
    EXPECT_EQ(readCodeTree(truncated.data(), truncated.size(), tree), TreeStatus::Truncated);
    EXPECT_EQ(readCodeTree(nullptr, 0, tree), TreeStatus::Truncated);

    // A chain of 257 leaves: more than the 256 byte values allow.
    std::string bits;
    // Each step adds an inner node with a leaf as its first child and the rest of the chain as its
    // second. The closing leaf makes 257 and has to repeat a value, here 0.
    for (int i = 0; i < 256; ++i) bits += "0" + leafBits(std::uint8_t(i));
    bits += leafBits(0);
    Bytes large = packBits(bits);
    EXPECT_EQ(readCodeTree(large.data(), large.size(), tree), TreeStatus::TooLarge);

    // The same chain with 256 leaves is whole; its codes follow the tree in the same byte.
    std::string bits256;
    for (int i = 0; i < 255; ++i) bits256 += "0" + leafBits(std::uint8_t(i));
    bits256 += leafBits(255);
    Bytes whole = packBits(bits256 + "1");
    ASSERT_EQ(readCodeTree(whole.data(), whole.size(), tree), TreeStatus::Complete);
    // 256 leaves need 255 inner nodes, together 511. The tree takes 255 * 10 + 9 = 2559 bits, so
    // bitPosition is 7 and the appended "1" fills the last bit of byte 320.
    EXPECT_EQ(tree.nodes.size(), 511u);
    EXPECT_EQ(tree.bitPosition, int(bits256.size() % 8));
}

TEST(CompressedFile, TreeOfOneLeafGivesItsByteForEveryBit) {
    // Header n = 3, the tree "1 X" (9 bits), then 7 + 8 code bits: 15 bits, the last byte's
    // decoded bytes stop once 3 modulo 8 are emitted.
    Bytes file = {headerCheckByte(3, 'T'), 'T'};
    // 9 tree bits and 15 code bits fill exactly three bytes, so no fill bits disturb the count.
    // After the 7 bytes from the tree's byte, 11 is the next total that leaves 3 modulo 8.
    Bytes bits = packBits(leafBits('X') + std::string(15, '0'));
    file.insert(file.end(), bits.begin(), bits.end());
    auto expanded = expandInMemory(file);
    ASSERT_TRUE(expanded);
    EXPECT_EQ(*expanded, Bytes(11, 'X')); // 7 from the tree's byte, then 4 of the last byte's 8
    EXPECT_EQ(reference::expand(file, true)->bytes, *expanded);
}

TEST(CompressedFile, EndRuleAppliesInTheTreeByteWhenItIsTheLast) {
    // Tree a/b (19 bits) leaves 5 bits in its byte: codes "1" "0" for "ab" and three fill bits that
    // would decode to more bytes; n = 2 drops them.
    Bytes file = {headerCheckByte(2, 0), 0};
    // 19 + 2 + 3 = 24 bits end with the tree's third byte, so expandInMemory has no block left for
    // take() and the end rule must work on the byte given to takeTreeByte().
    Bytes bits = packBits("0" + leafBits('a') + leafBits('b') + "10" + "111");
    file.insert(file.end(), bits.begin(), bits.end());
    EXPECT_EQ(expandInMemory(file), bytesOf("ab"));
}

TEST(CompressedFile, WriteFailureStopsTheDecoder) {
    auto packed = pressling::compress(Bytes(100000, 'q'), 'E');
    CodeTree tree;
    ASSERT_EQ(readCodeTree(packed.data() + 2, packed.size() - 2, tree), TreeStatus::Complete);
    int writes = 0;
    // The sink accepts the first write and refuses the second. The count staying at 2 shows that
    // nothing more is written after a refusal, even by finish().
    CodeDecoder decoder(tree, packed[0] & 7, [&](const std::uint8_t*, std::size_t) { return ++writes < 2; });
    // The code bits in the tree's last byte are left out here, which does no harm because the test
    // looks at the number of writes and not at the decoded bytes.
    decoder.take(packed.data() + 2 + tree.bytesUsed, packed.size() - 2 - tree.bytesUsed);
    EXPECT_FALSE(decoder.finish());
    EXPECT_EQ(writes, 2);
}

struct StoredNameCase {
    const char* rowName;
    std::string name, stored;
    char replacement;
};

class StoredNames : public ::testing::TestWithParam<StoredNameCase> {};

TEST_P(StoredNames, StoredNamesExpandToTheUpperCaseName) {
    const StoredNameCase& c = GetParam();
    auto stored = pressling::storedNameFor(c.name);
    ASSERT_TRUE(stored) << c.name;
    EXPECT_EQ(stored->name, c.stored);
    EXPECT_EQ(stored->replacement, std::uint8_t(c.replacement));
    // Only a to z are raised, so the byte 0xFC in the umlaut row stays as it is, just as in the
    // stored name.
    std::string upper = c.name;
    for (auto& ch : upper)
        if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    // The last character of the name moves into `replacement` and expandedPath puts it back: "a"
    // is stored as "#" with 'A' and comes back as "A".
    EXPECT_EQ(expandedPath(stored->name, stored->replacement), upper);
}

INSTANTIATE_TEST_SUITE_P(Rows, StoredNames,
                         ::testing::Values(StoredNameCase{"ProgramFile", "KOLIBANT.EXE", "KOLIBANT.EX#", 'E'},
                                           StoredNameCase{"NoExtension", "README", "READM#", 'E'},
                                           StoredNameCase{"LowerCase", "kolibant.exe", "KOLIBANT.EX#", 'E'},
                                           StoredNameCase{"OneCharacter", "a", "#", 'A'},
                                           StoredNameCase{"EndsInTheMark", "NOTE#", "NOTE#", '#'},
                                           StoredNameCase{"Umlaut",
                                                          "b\xFC"
                                                          "ro.txt",
                                                          "B\xFCRO.TX#", 'T'}),
                         [](const ::testing::TestParamInfo<StoredNameCase>& info) { return info.param.rowName; });

// There is no last character that the mark could replace.
TEST(CompressedFile, AnEmptyNameHasNoStoredName) { EXPECT_FALSE(pressling::storedNameFor("")); }
