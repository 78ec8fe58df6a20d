// The byte scrambling of the diary and points month files: every plain byte is stored as a pair
// (tag, value + TagOffsetTable[tag]), so any slice that starts on a pair boundary decodes by itself.
#pragma once
#include <cstdint>

// The offset added to a plain byte under each tag 0 to 19. These 20 values are part of the file
// format forever: every month file ever written can only be read back with exactly this table.
inline constexpr uint8_t TagOffsetTable[20] = {
    0x5B, 0xC7, 0x1E, 0x93, 0x2A, 0xE4, 0x71, 0x08, 0xB6, 0x4D,
    0xF2, 0x39, 0x86, 0x60, 0xD5, 0x17, 0xAB, 0x7C, 0x03, 0xCE,
};
inline constexpr int TagCycle = 20;
// A pair with this tag holds its plain byte unchanged. Accepted when reading, never written.
inline constexpr uint8_t UnshiftedTag = 100;

// The buffer holds n plain bytes and has room for 2n; on return it holds the 2n stored bytes.
// The tags restart at 0 with every call.
void encodeRecord(uint8_t* buffer, int n);
// The buffer holds len stored bytes; on return the first len/2 bytes are the plain bytes and the
// rest of the len bytes are zero. A pair with an unknown tag leaves its output byte as it was.
void decodeRecord(uint8_t* buffer, int len);

inline void encodeRecord(char* buffer, int n) { encodeRecord(reinterpret_cast<uint8_t*>(buffer), n); }
inline void decodeRecord(char* buffer, int len) { decodeRecord(reinterpret_cast<uint8_t*>(buffer), len); }
