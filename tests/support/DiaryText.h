// Puts a text into DiaryTextBuffer as the editor does: the buffer emptied first, then the text.
#pragma once
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "diary/DiaryMonthFiles.h"

// Returns the text's length, the length that the month-file operations take. A text that leaves no
// room for the terminating zero throws, so the test fails instead of writing past the buffer.
inline int PutDiaryText(std::string_view text) {
    if (text.size() >= size_t(DiaryTextBufferSize))
        throw std::length_error("a diary text of " + std::to_string(text.size()) + " bytes does not fit the buffer");
    ResetDiaryTextBuffer();
    std::memcpy(DiaryTextBuffer, text.data(), text.size());
    return int(text.size());
}
