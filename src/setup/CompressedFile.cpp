#include "CompressedFile.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace setup {

std::optional<CompressedHeader> readCompressedHeader(std::uint8_t first, std::uint8_t second) {
    std::uint8_t n = first & 7;
    if ((second + n) % 32 != (first >> 3)) return std::nullopt;
    return CompressedHeader{n, second};
}

std::uint8_t headerCheckByte(std::uint8_t lengthModulo8, std::uint8_t replacement) {
    return static_cast<std::uint8_t>((((replacement + lengthModulo8) % 32) << 3) | (lengthModulo8 & 7));
}

bool isFileNameCharacter(std::uint8_t character) {
    if (character < 0x20 || character == 0x7F) return false;
    return std::strchr("\"*/:<>?\\|", character) == nullptr;
}

std::optional<std::string> expandedPath(std::string_view storedPath, std::uint8_t replacement) {
    std::string path(storedPath);
    if (replacement != 0) {
        if (path.empty() || !isFileNameCharacter(replacement)) return std::nullopt;
        path.back() = static_cast<char>(replacement);
    } else {
        while (!path.empty() && path.back() == '#') path.pop_back();
        if (!path.empty() && path.back() == '.') path.pop_back();
    }
    auto separator = path.find_last_of("\\/");
    std::string_view name = std::string_view(path).substr(separator == std::string::npos ? 0 : separator + 1);
    if (name.find_first_not_of('.') == std::string_view::npos) return std::nullopt;
    return path;
}

namespace {

// Eight bytes as one number, the first byte its most significant.
std::uint64_t bigEndianWord(const std::uint8_t* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    return word;
}

// The bit reader of the tree: `position` counts the bits taken from the byte last read (0 to 8,
// 0 meaning the next bit needs a new byte).
class TreeBitReader {
public:
    TreeBitReader(const std::uint8_t* bits, std::size_t size) : bits_(bits), size_(size) {}

    bool readBit(int& bit) {
        if (position_ == 0) {
            if (!nextByte()) return false;
        }
        ++position_;
        bit = (current_ >> (8 - position_)) & 1;
        if (position_ == 8) position_ = 0;
        return true;
    }

    bool readByte(std::uint8_t& value) {
        if (position_ == 0) {
            if (!nextByte()) return false;
            value = current_;
            return true;
        }
        std::uint8_t high = static_cast<std::uint8_t>(current_ << position_);
        if (!nextByte()) return false;
        value = static_cast<std::uint8_t>(high | (current_ >> (8 - position_)));
        return true;
    }

    std::size_t consumed() const { return consumed_; }
    int position() const { return position_; }

private:
    bool nextByte() {
        if (consumed_ == size_) return false;
        current_ = bits_[consumed_++];
        return true;
    }

    const std::uint8_t* bits_;
    std::size_t size_;
    std::size_t consumed_ = 0;
    int position_ = 0;
    std::uint8_t current_ = 0;
};

} // namespace

TreeStatus readCodeTree(const std::uint8_t* bits, std::size_t size, CodeTree& tree) {
    tree.nodes.clear();
    TreeBitReader reader(bits, size);
    int current = -1;
    do {
        if (tree.nodes.size() == MaximumNodes) return TreeStatus::TooLarge;
        auto index = static_cast<std::int16_t>(tree.nodes.size());
        CodeNode node;
        node.parent = static_cast<std::int16_t>(current);
        tree.nodes.push_back(node);
        if (current >= 0) {
            auto& parent = tree.nodes[current];
            (parent.first < 0 ? parent.first : parent.second) = index;
        }
        current = index;
        int bit = 0;
        if (!reader.readBit(bit)) return TreeStatus::Truncated;
        if (bit == 1) {
            if (!reader.readByte(tree.nodes[current].value)) return TreeStatus::Truncated;
            // Climb past every node whose two subtrees are complete; beyond the root the tree ends.
            current = tree.nodes[current].parent;
            while (current >= 0 && tree.nodes[current].second >= 0) current = tree.nodes[current].parent;
        }
    } while (current >= 0);
    tree.bytesUsed = reader.consumed();
    tree.bitPosition = reader.position();
    return TreeStatus::Complete;
}

CodeDecoder::CodeDecoder(const CodeTree& tree, std::uint8_t lengthModulo8, BlockWriter write)
    : nodes_(tree.nodes), lengthModulo8_(lengthModulo8 & 7), write_(std::move(write)),
      // One byte beyond a full block: a look-up may give two bytes when one is missing to a full block.
      output_(ExpansionBufferSize + 1) {
    if (nodes_.empty()) nodes_.push_back(CodeNode{});
    buildTable();
}

// The codes that the given TableBits bits hold from the root: at most two whole ones, else the inner
// node that all of them reach. A root that is itself a leaf gives its byte for every bit.
CodeDecoder::TableEntry CodeDecoder::tableEntry(unsigned bits) const {
    TableEntry entry{{0, 0}, 0, 0, 0};
    if (nodes_[0].isLeaf()) return {{nodes_[0].value, nodes_[0].value}, 2, 2, 0};
    int node = 0;
    for (int k = 0; k < TableBits; ++k) {
        const int bit = (bits >> (TableBits - 1 - k)) & 1;
        node = bit ? nodes_[node].first : nodes_[node].second;
        if (!nodes_[node].isLeaf()) continue;
        entry.values[entry.count++] = nodes_[node].value;
        entry.length = static_cast<std::uint8_t>(k + 1);
        if (entry.count == 2) return entry;
        node = 0;
    }
    if (entry.count == 0) {
        entry.length = TableBits;
        entry.node = static_cast<std::uint16_t>(node);
    }
    return entry;
}

void CodeDecoder::buildTable() {
    table_.resize(std::size_t(1) << TableBits);
    for (std::size_t index = 0; index < table_.size(); ++index) table_[index] = tableEntry(unsigned(index));
}

// Writes a full block; a byte beyond it starts the next block.
void CodeDecoder::flushOutput() {
    const std::size_t block = std::min(outputFill_, ExpansionBufferSize);
    if (block > 0 && !failed_ && !write_(output_.data(), block)) failed_ = true;
    outputFill_ -= block;
    if (outputFill_ > 0) output_[0] = output_[block];
}

inline void CodeDecoder::emit(std::uint8_t value) {
    output_[outputFill_++] = value;
    ++emitted_;
    if (outputFill_ >= ExpansionBufferSize) flushOutput();
}

void CodeDecoder::decodeBit(int bit, bool lastByte) {
    int leaf;
    if (nodes_[node_].isLeaf()) {
        leaf = node_; // only a root that is itself a leaf: each bit stands for its byte
    } else {
        node_ = bit ? nodes_[node_].first : nodes_[node_].second;
        if (!nodes_[node_].isLeaf()) return;
        leaf = node_;
    }
    if (!(lastByte && emitted_ % 8 == lengthModulo8_)) emit(nodes_[leaf].value);
    node_ = 0;
}

void CodeDecoder::pushBits(std::uint32_t bits, int count) {
    held_ |= std::uint64_t(bits) << (64 - heldCount_ - count);
    heldCount_ += count;
}

// Decodes held bits while a whole table look-up is possible (or, with drainAll, every held bit).
// Afterwards fewer than TableBits bits are held.
void CodeDecoder::decodeHeldBits(bool drainAll) {
    while (!failed_) {
        if (node_ != 0 || heldCount_ < TableBits) {
            if (heldCount_ == 0 || (node_ == 0 && !drainAll)) return;
            int bit = static_cast<int>(held_ >> 63);
            held_ <<= 1;
            --heldCount_;
            decodeBit(bit, false);
            continue;
        }
        const TableEntry entry = table_[held_ >> (64 - TableBits)];
        held_ <<= entry.length;
        heldCount_ -= entry.length;
        if (entry.count == 0) node_ = entry.node;
        for (int k = 0; k < entry.count; ++k) emit(entry.values[k]);
    }
}

// The bulk of the decoding: eight bytes of input at a time into the held bits, then as many table
// look-ups as they allow, with the state kept in registers. Stops when fewer than eight bytes are
// left before `end`, returning the first byte not yet taken in.
const std::uint8_t* CodeDecoder::decodeWords(const std::uint8_t* next, const std::uint8_t* end) {
    std::uint64_t held = held_;
    int count = heldCount_;
    std::uint8_t* const output = output_.data();
    std::size_t fill = outputFill_;
    std::uint64_t emitted = emitted_;
    int node = node_;
    const TableEntry* const table = table_.data();
    while (end - next >= 8 && !failed_) {
        // Fill the held bits to 56 or more. The bits of a byte taken only in part are the stream's own
        // bits, so taking them again with that byte later changes nothing.
        const std::uint64_t word = bigEndianWord(next);
        held |= word >> count;
        next += (63 - count) >> 3;
        count |= 56;
        if (node != 0) {
            // Inside a code longer than the table: its bits one at a time.
            while (count > 0 && node != 0) {
                const int bit = static_cast<int>(held >> 63);
                held <<= 1;
                --count;
                node = bit ? nodes_[node].first : nodes_[node].second;
                if (nodes_[node].isLeaf()) {
                    output[fill++] = nodes_[node].value;
                    ++emitted;
                    node = 0;
                }
            }
        } else {
            // Five look-ups take at most 55 bits.
            for (int lookUp = 0; lookUp < 5 && node == 0; ++lookUp) {
                const TableEntry entry = table[held >> (64 - TableBits)];
                output[fill] = entry.values[0];
                output[fill + 1] = entry.values[1];
                fill += entry.count;
                emitted += entry.count;
                held <<= entry.length;
                count -= entry.length;
                node = entry.node;
                if (fill >= ExpansionBufferSize) {
                    outputFill_ = fill;
                    flushOutput();
                    fill = outputFill_;
                    if (failed_) break;
                }
            }
        }
        if (fill >= ExpansionBufferSize) {
            outputFill_ = fill;
            flushOutput();
            fill = outputFill_;
        }
    }
    // Only whole bytes' bits stay held: those of a byte taken in part are taken again with it.
    node_ = node;
    held_ = count == 0 ? 0 : held & ~(~std::uint64_t(0) >> count);
    heldCount_ = count;
    outputFill_ = fill;
    emitted_ = emitted;
    return next;
}

void CodeDecoder::takeTreeByte(std::uint8_t byte, int firstBit) {
    if (firstBit < 1 || firstBit > 8) return;
    pending_ = true;
    pendingByte_ = byte;
    pendingFirstBit_ = firstBit;
}

void CodeDecoder::take(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || failed_) return;
    // The newest byte is held back: only at the end is it known whether it is the file's last.
    if (pending_) {
        decodeHeldBits(false);
        int count = 9 - pendingFirstBit_;
        pushBits(pendingByte_ & ((1u << count) - 1), count);
    }
    const std::uint8_t* next = data;
    const std::uint8_t* end = data + size - 1;
    next = decodeWords(next, end);
    while (!failed_) {
        decodeHeldBits(false);
        while (heldCount_ <= 56 && next < end) {
            held_ |= std::uint64_t(*next++) << (56 - heldCount_);
            heldCount_ += 8;
        }
        if (next == end) break;
    }
    pending_ = true;
    pendingByte_ = *end;
    pendingFirstBit_ = 1;
}

bool CodeDecoder::finish() {
    decodeHeldBits(true);
    if (pending_ && !failed_) {
        for (int position = pendingFirstBit_; position <= 8 && !failed_; ++position)
            decodeBit((pendingByte_ >> (8 - position)) & 1, true);
        pending_ = false;
    }
    flushOutput();
    return !failed_;
}

} // namespace setup
