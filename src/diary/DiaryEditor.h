// The diary entry editor "TBTEXT": reads and writes the diary text of CurrentDay, moves from day to
// day, chooses the text's font, searches, joins wrapped lines, imports a text file, prints and deletes.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "diary/DiaryMonthFiles.h"
#include "platform/Window.h"

// The selection of the text field when printing started. It survives from one opening of the
// editor to the next and is (0, 0) at program start; the caret returns there whenever the date
// band is drawn anew (opening, a change of day, the end of the key help).
struct TextSelection {
    int start = 0;
    int end = 0;
};
extern TextSelection RememberedSelection;

// Back to the program start: no remembered selection, no open editor's changes or key help (tests).
void ResetDiaryEditorState();

// The rows of the key help (UTF-8 in the source). A key is shown with at most 14 characters.
struct KeyHelpRow {
    std::string_view key;
    std::string_view description;
};
extern const std::array<KeyHelpRow, 15> KeyHelpTable;

// The date line of the band: "05.03.94, Samstag " for CurrentDay (the year modulo 100).
std::string DiaryEditorDateText();

// The editor's limits: the text field's characters, an imported file's bytes, a stored line's
// characters and the search text's characters.
inline constexpr int DiaryTextLimit = 10000;
inline constexpr int ImportFileLimit = 10000;
inline constexpr int StoredLineLimit = 128;
inline constexpr int SearchTextLimit = 99;
// The longest stored text the editor shows whole: a text that fills all the room readDiaryEntry has may
// have been cut there, and saving it would cut it for good.
inline constexpr int EditorWholeTextLimit = DiaryReadTextLimit - 1;

intptr_t TBTEXTMSGPROC(platform::Window& dialog, const platform::Message& message);
