// The format of files made by the compressor Pressling: a two-byte header, a byte-wise Huffman
// code tree in pre-order, then the codes, most significant bit first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

inline constexpr std::size_t ExpansionBufferSize = 12288;
// 256 byte values give at most 256 leaves and 511 nodes.
inline constexpr std::size_t MaximumLeaves = 256;
inline constexpr std::size_t MaximumNodes = 2 * MaximumLeaves - 1;
// Header and the largest tree: 16 + 10 * 256 - 1 bits.
inline constexpr std::size_t MaximumPreambleBytes = 2 + (10 * MaximumLeaves - 1 + 7) / 8;

struct CompressedHeader {
    std::uint8_t lengthModulo8; // n: bytes of the expanded file modulo 8
    std::uint8_t replacement;   // r: replaces the last character of the stored name, or 0
};

// The header of the first two bytes when its check value c = (r + n) mod 32 holds.
std::optional<CompressedHeader> readCompressedHeader(std::uint8_t first, std::uint8_t second);
std::uint8_t headerCheckByte(std::uint8_t lengthModulo8, std::uint8_t replacement);

// A replacement character that can stand in a file name (not a separator, wildcard, control
// character or other character that names cannot hold).
bool isFileNameCharacter(std::uint8_t character);

// The expanded path of a stored path (either separator may end its directory part): with r the
// last character replaced by r; with r = 0 the trailing "#" removed, then one trailing ".". Nothing
// when the result has no usable name (empty, "." or ".." only, or r not a name character), so that
// an expanded file always lands in the stored file's own directory.
std::optional<std::string> expandedPath(std::string_view storedPath, std::uint8_t replacement);

struct CodeNode {
    std::int16_t first = -1;  // child for a 1 bit; -1 in a leaf
    std::int16_t second = -1; // child for a 0 bit
    std::int16_t parent = -1;
    std::uint8_t value = 0;
    bool isLeaf() const { return first < 0; }
};

// The code tree as read from the bits after the header. Node 0 is the root.
struct CodeTree {
    std::vector<CodeNode> nodes;
    std::size_t bytesUsed = 0; // bytes of the tree's bit stream touched, the last one partly
    int bitPosition = 0;       // bits of that last byte taken (1 to 7), 0 when the tree ended on a byte end
};

enum class TreeStatus { Complete, Truncated, TooLarge };

// Reads the tree from `bits` (the bytes after the header). A stream that ends inside the tree is
// Truncated; a tree of more than 256 leaves is TooLarge.
TreeStatus readCodeTree(const std::uint8_t* bits, std::size_t size, CodeTree& tree);

// Turns the code bits after the tree into bytes. Every bit of every byte is decoded; in the last
// byte of the file a decoded byte is dropped once the count of bytes emitted is congruent to n
// modulo 8. A tree of a single leaf gives its byte for every bit.
class CodeDecoder {
public:
    // `write` receives full output blocks and the rest at finish(); it returns false when writing failed.
    using BlockWriter = std::function<bool(const std::uint8_t* data, std::size_t size)>;

    CodeDecoder(const CodeTree& tree, std::uint8_t lengthModulo8, BlockWriter write);

    // Bits `firstBit` to 8 (1 = most significant) of the byte in which the tree ended.
    void takeTreeByte(std::uint8_t byte, int firstBit);
    // Further bytes of the file, in order.
    void take(const std::uint8_t* data, std::size_t size);
    // Decodes what is held back (the file's last byte under the end rule) and writes the rest of the
    // output. Returns false when a write failed.
    bool finish();

    bool failed() const { return failed_; }
    std::uint64_t emitted() const { return emitted_; }

private:
    // What the next TableBits bits decode to from the root: one or two whole codes, or (count 0) the
    // start of a longer code, which reaches `node` after all TableBits bits.
    struct TableEntry {
        std::uint8_t values[2];
        std::uint8_t count;  // codes that end within TableBits bits, 0 to 2
        std::uint8_t length; // bits they take; TableBits when count is 0
        std::uint16_t node;
    };
    static constexpr int TableBits = 11;

    void buildTable();
    TableEntry tableEntry(unsigned bits) const;
    void emit(std::uint8_t value);
    void flushOutput();
    void pushBits(std::uint32_t bits, int count);
    void decodeHeldBits(bool drainAll);
    void decodeBit(int bit, bool lastByte);
    const std::uint8_t* decodeWords(const std::uint8_t* next, const std::uint8_t* end);

    std::vector<CodeNode> nodes_;
    std::uint8_t lengthModulo8_;
    BlockWriter write_;
    std::vector<TableEntry> table_;
    std::vector<std::uint8_t> output_;
    std::size_t outputFill_ = 0;
    std::uint64_t emitted_ = 0;
    std::uint64_t held_ = 0; // bits not yet decoded, left-aligned
    int heldCount_ = 0;
    int node_ = 0; // node reached by the bits decoded so far
    bool pending_ = false;
    std::uint8_t pendingByte_ = 0;
    int pendingFirstBit_ = 1;
    bool failed_ = false;
};

} // namespace setup
