#include "storage/RecordCodec.h"

#include <cstring>

void encodeRecord(uint8_t* buffer, int n) {
    // From the last byte down: pair i lands at 2i and 2i + 1, at or after every plain byte still unread.
    for (int i = n - 1; i >= 0; --i) {
        const int tag = i % TagCycle;
        const uint8_t plain = buffer[i];
        buffer[2 * i] = uint8_t(tag);
        buffer[2 * i + 1] = uint8_t(plain + TagOffsetTable[tag]);
    }
}

namespace {

// What the decoder subtracts under each of the 256 possible tags, and which tags yield a byte at all;
// looked up without branches, since every block of every listed month file passes through here.
struct DecodingTable {
    uint8_t offset[256] = {};
    bool known[256] = {};
    constexpr DecodingTable() {
        for (int tag = 0; tag < TagCycle; ++tag) {
            offset[tag] = TagOffsetTable[tag];
            known[tag] = true;
        }
        known[UnshiftedTag] = true;
    }
};
constexpr DecodingTable Decoding;

} // namespace

void decodeRecord(uint8_t* buffer, int len) {
    if (len <= 0) return;
    const int pairs = len / 2;
    // From the first pair up: output byte k never lies after pair k, which is read before it is written.
    bool allKnown = true;
    for (int k = 0; k < pairs; ++k) allKnown &= Decoding.known[buffer[2 * k]];
    if (allKnown) {
        for (int k = 0; k < pairs; ++k) buffer[k] = uint8_t(buffer[2 * k + 1] - Decoding.offset[buffer[2 * k]]);
    } else {
        for (int k = 0; k < pairs; ++k) {
            const uint8_t tag = buffer[2 * k];
            if (Decoding.known[tag]) buffer[k] = uint8_t(buffer[2 * k + 1] - Decoding.offset[tag]);
        }
    }
    std::memset(buffer + pairs, 0, size_t(len - pairs));
}
