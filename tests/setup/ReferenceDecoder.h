// The expansion of a compressed file written plainly from the format's description, bit by bit,
// independent of the setup program's decoder. `mended` adds the two rules the description leaves
// open (a tree that is a single leaf, a tree that ends in the file's last byte); without it the
// decoder is the description's literal one and must only see well-formed files.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace reference {

struct Expansion {
    std::uint8_t replacement = 0;
    std::vector<std::uint8_t> bytes;
};

// Nothing when the header check fails, the file is shorter than its header or the tree is not
// whole (or has more than 256 leaves).
inline std::optional<Expansion> expand(const std::vector<std::uint8_t>& file, bool mended) {
    if (file.size() < 2) return std::nullopt;
    std::uint8_t b0 = file[0], b1 = file[1];
    std::uint8_t n = b0 & 7;
    if ((b1 + n) % 32 != (b0 >> 3)) return std::nullopt;

    struct Node {
        int value = 0, parent = -1, first = -1, second = -1;
    };
    std::vector<Node> tree;
    std::size_t consumed = 2;
    int position = 0;
    std::uint8_t byte = 0;
    bool exhausted = false;
    auto nextByte = [&]() -> std::uint8_t {
        if (consumed == file.size()) {
            exhausted = true;
            return 0;
        }
        return file[consumed++];
    };
    auto readBit = [&]() {
        if (position == 0) byte = nextByte();
        ++position;
        int bit = (byte >> (8 - position)) & 1;
        if (position == 8) position = 0;
        return bit;
    };
    auto read8 = [&]() -> int {
        if (position == 0) {
            byte = nextByte();
            return byte;
        }
        int value = ((byte << position) & 0xFF);
        byte = nextByte();
        return value | (byte >> (8 - position));
    };

    int current = -1;
    do {
        if (tree.size() == 511) return std::nullopt;
        Node node;
        node.parent = current;
        tree.push_back(node);
        int index = int(tree.size()) - 1;
        if (current >= 0) {
            if (tree[current].first < 0) tree[current].first = index;
            else tree[current].second = index;
        }
        current = index;
        if (readBit() == 1) {
            tree[current].value = read8();
            current = tree[current].parent;
            while (current >= 0 && tree[current].second >= 0) current = tree[current].parent;
        }
        if (exhausted) return std::nullopt;
    } while (current >= 0);
    if (!mended && tree[0].first < 0) return std::nullopt;

    Expansion result;
    result.replacement = b1;
    int node = 0;
    bool lastByte = false;
    auto decode = [&](std::uint8_t b, int p) {
        int bit = (b >> (8 - p)) & 1;
        int leaf = -1;
        if (tree[0].first < 0) {
            leaf = 0;
        } else {
            node = bit ? tree[node].first : tree[node].second;
            if (tree[node].first < 0) leaf = node;
        }
        if (leaf < 0) return;
        if (!(lastByte && result.bytes.size() % 8 == n)) result.bytes.push_back(std::uint8_t(tree[leaf].value));
        node = 0;
    };
    if (mended && consumed == file.size()) lastByte = true;
    if (position != 0)
        for (int p = position + 1; p <= 8; ++p) decode(byte, p);
    while (consumed < file.size()) {
        std::uint8_t b = file[consumed++];
        if (consumed == file.size()) lastByte = true;
        for (int p = 1; p <= 8; ++p) decode(b, p);
    }
    return result;
}

} // namespace reference
