#include "Compressor.h"

#include "setup/CompressedFile.h"

#include <algorithm>
#include <array>
#include <queue>

namespace pressling {
namespace {

struct Node {
    int first = -1; // reached by a 1 bit
    int second = -1;
    std::uint8_t value = 0;
    std::uint64_t weight = 0;
    bool isLeaf() const { return first < 0; }
};

struct Tree {
    std::vector<Node> nodes;
    int root = -1;
};

class BitWriter {
public:
    void put(std::uint64_t bits, int count) { // count <= 57
        held_ = (held_ << count) | (bits & ((std::uint64_t(1) << count) - 1));
        heldCount_ += count;
        total_ += std::uint64_t(count);
        while (heldCount_ >= 8) {
            heldCount_ -= 8;
            bytes_.push_back(static_cast<std::uint8_t>(held_ >> heldCount_));
        }
    }
    // Fill bits: zeros up to the end of the byte.
    void fill() {
        if (heldCount_ > 0) put(0, 8 - heldCount_);
    }
    std::uint64_t total() const { return total_; }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t held_ = 0;
    int heldCount_ = 0;
    std::uint64_t total_ = 0;
};

std::vector<std::uint8_t> unusedValues(const std::array<std::uint64_t, 256>& counts, std::size_t wanted) {
    std::vector<std::uint8_t> values;
    for (int value = 0; value < 256 && values.size() < wanted; ++value)
        if (counts[value] == 0) values.push_back(static_cast<std::uint8_t>(value));
    return values;
}

// Huffman tree over the used byte values; at least two leaves (unused values fill up).
Tree huffmanTree(const std::array<std::uint64_t, 256>& counts) {
    Tree tree;
    using Item = std::pair<std::uint64_t, int>; // weight, node; ties go to the older node
    std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
    for (int value = 0; value < 256; ++value) {
        if (counts[value] == 0) continue;
        tree.nodes.push_back({-1, -1, static_cast<std::uint8_t>(value), counts[value]});
        queue.push({counts[value], int(tree.nodes.size()) - 1});
    }
    for (auto value : unusedValues(counts, queue.size() < 2 ? 2 - queue.size() : 0)) {
        tree.nodes.push_back({-1, -1, value, 0});
        queue.push({0, int(tree.nodes.size()) - 1});
    }
    while (queue.size() > 1) {
        auto [firstWeight, first] = queue.top();
        queue.pop();
        auto [secondWeight, second] = queue.top();
        queue.pop();
        tree.nodes.push_back({first, second, 0, firstWeight + secondWeight});
        queue.push({firstWeight + secondWeight, int(tree.nodes.size()) - 1});
    }
    tree.root = queue.top().second;
    return tree;
}

// A chain: each inner node has a leaf as first child and the rest of the chain as second. With nine
// leaves the path of zeros from the root is eight bits long, so up to seven zero fill bits never
// reach a leaf.
Tree chainTree(const std::array<std::uint64_t, 256>& counts) {
    constexpr std::size_t ChainLeaves = 9;
    std::vector<std::uint8_t> values;
    for (int value = 0; value < 256; ++value)
        if (counts[value] > 0) values.push_back(static_cast<std::uint8_t>(value));
    std::stable_sort(values.begin(), values.end(), [&](auto a, auto b) { return counts[a] > counts[b]; });
    auto dummies = unusedValues(counts, ChainLeaves > values.size() ? ChainLeaves - values.size() : 0);
    values.insert(values.end(), dummies.begin(), dummies.end());

    Tree tree;
    int below = -1;
    for (std::size_t i = values.size(); i-- > 0;) {
        tree.nodes.push_back({-1, -1, values[i], 0});
        int leaf = int(tree.nodes.size()) - 1;
        if (below < 0) {
            below = leaf;
            continue;
        }
        tree.nodes.push_back({leaf, below, 0, 0});
        below = int(tree.nodes.size()) - 1;
    }
    tree.root = below;
    return tree;
}

struct Code {
    std::vector<std::uint8_t> bits; // path from the root, 1 = first child
};

void collectCodes(const Tree& tree, int node, std::vector<std::uint8_t>& path, std::array<Code, 256>& codes) {
    const Node& current = tree.nodes[node];
    if (current.isLeaf()) {
        codes[current.value].bits = path;
        return;
    }
    path.push_back(1);
    collectCodes(tree, current.first, path, codes);
    path.back() = 0;
    collectCodes(tree, current.second, path, codes);
    path.pop_back();
}

void writeTree(const Tree& tree, int node, BitWriter& out, std::size_t& leaves) {
    const Node& current = tree.nodes[node];
    if (current.isLeaf()) {
        out.put(1, 1);
        out.put(current.value, 8);
        ++leaves;
        return;
    }
    out.put(0, 1);
    writeTree(tree, current.first, out, leaves);
    writeTree(tree, current.second, out, leaves);
}

std::size_t leafCount(const Tree& tree) {
    return std::count_if(tree.nodes.begin(), tree.nodes.end(), [](const Node& n) { return n.isLeaf(); });
}

std::uint64_t codeBits(const std::array<std::uint64_t, 256>& counts, const std::array<Code, 256>& codes) {
    std::uint64_t total = 0;
    for (int value = 0; value < 256; ++value) total += counts[value] * codes[value].bits.size();
    return total;
}

} // namespace

std::optional<StoredName> storedNameFor(std::string_view name) {
    if (name.empty()) return std::nullopt;
    std::string stored(name);
    for (auto& c : stored)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    StoredName result{stored, static_cast<std::uint8_t>(stored.back())};
    // The setup program refuses to restore a character that a file name cannot hold; such a
    // file could not be installed.
    if (!setup::isFileNameCharacter(result.replacement)) return std::nullopt;
    result.name.back() = '#';
    return result;
}

std::vector<std::uint8_t> compress(std::span<const std::uint8_t> data, std::uint8_t replacement) {
    std::array<std::uint64_t, 256> counts{};
    for (auto byte : data) ++counts[byte];

    std::array<Code, 256> codes;
    std::vector<std::uint8_t> path;
    Tree tree = huffmanTree(counts);
    collectCodes(tree, tree.root, path, codes);

    // The decoder applies its end rule only to bytes after the tree's last byte, and decodes every
    // bit of that byte. When the codes would end inside it, a chain tree is used whose zero fill
    // bits cannot complete a code.
    std::uint64_t treeEnd = 16 + 10 * leafCount(tree) - 1;
    std::uint64_t freeInTreeByte = (8 - treeEnd % 8) % 8;
    if (codeBits(counts, codes) <= freeInTreeByte) {
        tree = chainTree(counts);
        codes = {};
        collectCodes(tree, tree.root, path, codes);
    }

    BitWriter out;
    auto lengthModulo8 = static_cast<std::uint8_t>(data.size() % 8);
    out.put(setup::headerCheckByte(lengthModulo8, replacement), 8);
    out.put(replacement, 8);
    std::size_t leaves = 0;
    writeTree(tree, tree.root, out, leaves);

    // Codes as numbers where they fit (always, for files below many terabytes).
    std::array<std::uint64_t, 256> packed{};
    for (int value = 0; value < 256; ++value)
        for (auto bit : codes[value].bits) packed[value] = (packed[value] << 1) | bit;

    // Where the last eight codes ended: eight codes ending in the file's last byte would meet the
    // end rule, which drops the first of them.
    std::array<std::uint64_t, 8> lastEnds{};
    std::size_t codesWritten = 0;
    for (auto byte : data) {
        const auto& code = codes[byte].bits;
        if (code.size() <= 57) {
            out.put(packed[byte], int(code.size()));
        } else {
            for (auto bit : code) out.put(bit, 1);
        }
        lastEnds[codesWritten++ % 8] = out.total();
    }
    bool endsOnByte = out.total() % 8 == 0;
    out.fill();
    if (endsOnByte && codesWritten >= 8) {
        std::uint64_t lastByteStart = out.total() - 8;
        bool eightInLastByte =
            std::all_of(lastEnds.begin(), lastEnds.end(), [&](auto end) { return end > lastByteStart; });
        if (eightInLastByte) out.put(0, 8); // a byte of fill bits only; its codes all meet the end rule
    }
    return std::move(out.bytes());
}

} // namespace pressling
