#include "diary/RecordCodec.h"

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

void decodeRecord(uint8_t* buffer, int len) {
    if (len <= 0) return;
    // From the first pair up: output byte j/2 never lies after the pair being read.
    for (int j = 0; j + 1 < len; j += 2) {
        const uint8_t tag = buffer[j];
        const uint8_t value = buffer[j + 1];
        if (tag < TagCycle)
            buffer[j / 2] = uint8_t(value - TagOffsetTable[tag]);
        else if (tag == UnshiftedTag)
            buffer[j / 2] = value;
    }
    std::memset(buffer + len / 2, 0, size_t(len - len / 2));
}
