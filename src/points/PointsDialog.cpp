#include "points/PointsDialog.h"

#include <algorithm>
#include <set>
#include <string>

#include "charts/ChartDrawing.h"
#include "core/DialogRegistry.h"
#include "core/DrawingHelpers.h"
#include "core/Help.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "core/SharedObjects.h"
#include "diary/DiaryEditor.h"
#include "diary/EntryList.h"
#include "horoscope/Horoscope.h"
#include "platform/Ansi.h"
#include "platform/MessageBox.h"
#include "points/PointsMonthFiles.h"
#include "printing/PrintJob.h"
#include "resources/controls/PointsControls.h"
#include "storage/Calendar.h"

using platform::Window;

namespace {

using namespace PointsControl;

constexpr int BarDepth = 10;
constexpr int PictureX = 25, PictureWidth = 80, RowHeight = 30;
constexpr int FieldX = 105, FieldSize = 30;
constexpr int BarX = 135;

// The dialog's state while it is open.
int16_t mode = PrintKind::PointsEntry;
bool modified = false;
bool sentenceShown = false;
// Set while the program itself puts values into the fields, so that only typing counts as a change.
bool loadingFields = false;
// The month files already reported as damaged in this run.
std::set<std::string> damagedFilesTold;

bool horoscopeMode() { return mode == PrintKind::DailyHoroscope; }
bool confirmationsOn() { return DisplayOption(settings::ShowConfirmations); }

int askYesNo(Window& dialog, int stringId) {
    return platform::MessageBox(&dialog, LoadText(stringId), QueryCaption,
                                platform::MB_YESNO | platform::MB_ICONQUESTION);
}

int valueField(int category) { return FirstValueField + category; }

// A score is shown as the file holds it, also outside 1 to 9 (a damaged file), so that saving refuses
// it like a typed one instead of storing a changed value without a word. A field takes one digit
// unless it shows more; three digits take a smaller font to fit the field.
void putValuesIntoFields(Window& dialog) {
    loadingFields = true;
    for (int i = 0; i < CategoryCount; ++i) {
        const std::string shown = std::to_string(StoredScore(i));
        dialog.SetControlFont(valueField(i), SharedFont(shown.size() > 2 ? FontArial15 : FontArial25Bold));
        dialog.LimitText(valueField(i), int(shown.size()));
        dialog.SetDlgItemText(valueField(i), shown);
    }
    loadingFields = false;
    modified = false;
}

// The first field takes the next digit typed, in the points mode.
void focusFirstField(Window& dialog) {
    if (horoscopeMode()) return;
    dialog.SetFocus(FirstValueField);
    dialog.SetSel(FirstValueField, 0, -1);
}

// ---- Painting -----------------------------------------------------------------------------------

// The top of row i: (i + 2.5) x h, cut toward zero.
int rowTop(int row, int rowHeight) { return (2 * row + 5) * rowHeight / 2; }

void paintRows(Window& dialog, platform::Dc& dc, platform::Rect client) {
    const int h = (client.bottom - 60) / 12;
    dc.SelectBrush(SharedBrushes[BrushWhite]);
    dc.RoundRect(15, 5 * h / 2 - 5, client.right - 15, 25 * h / 2 + 5, 20, 20);
    for (int i = 0; i < CategoryCount; ++i) {
        int y = rowTop(i, h);
        dc.DrawBitmap(CategoryTable[i].bitmap, PictureX, y, PictureWidth, RowHeight);
        dialog.MoveWindow(valueField(i), {FieldX, y, FieldX + FieldSize, y + FieldSize});
    }
    const int unit = (client.right - 120) / 10;
    platform::Brush previous = dc.SelectBrush(SharedBrushes[BrushPointsBar]);
    for (int i = 0; i < CategoryCount; ++i) {
        int y = rowTop(i, h);
        // A damaged record may hold any byte; its bar is cut to the scale so it stays on the panel.
        int value = std::clamp(StoredScore(i), 0, 9);
        DrawBarShape(dc, int16_t(BarX), int16_t(y), int16_t(BarX + value * unit), int16_t(y + RowHeight), BarDepth,
                     BarDepth);
    }
    dc.SelectBrush(previous);
}

void paintStatistics(platform::Dc& dc, platform::Rect client) {
    dc.SelectBrush(SharedBrushes[BrushStatistics]);
    dc.Rectangle(client.left, client.top + 36, client.right, client.top + 61);
    PointsStatistics statistics = CurrentPointsStatistics();
    const int y = client.top + 41;
    const platform::Colour black = platform::RGB(0, 0, 0);
    DrawTextAt(dc, statistics.maximum, 15, y, FontArial15, false, 0, black, black);
    DrawTextAt(dc, statistics.minimum, 105, y, FontArial15, false, 0, black, black);
    DrawTextAt(dc, statistics.sum, 195, y, FontArial15, false, 0, black, black);
    DrawTextAt(dc, statistics.mean, 325, y, FontArial15, false, 0, black, black);
}

void paintDialog(Window& dialog, platform::Dc& dc) {
    platform::Rect client = dialog.GetClientRect();
    dc.SelectPen(platform::Pen{platform::Pen::Style::Null});
    dc.SelectBrush(SharedBrushes[BrushBand]);
    dc.Rectangle(client.left, client.top, client.right, client.bottom);
    dc.SelectPen(platform::Pen{});
    paintRows(dialog, dc, client);
    DrawTitleBand(dialog, dc, DiaryEditorDateText(), 15);
    dc.SelectPen(platform::Pen{});
    paintStatistics(dc, client);
}

// ---- The horoscope sentence ---------------------------------------------------------------------

void drawSentence(Window& dialog) {
    platform::Rect client = dialog.GetClientRect();
    const int middle = client.bottom / 2;
    auto dc = dialog.GetDC();
    dc->SelectBrush(SharedBrushes[BrushGrey]);
    dc->Ellipse(10, middle - 60, client.right - 10, middle + 60);
    dc->SelectBrush(SharedBrushes[BrushLightCyan]);
    dc->Ellipse(20, middle - 50, client.right - 20, middle + 50);
    char sentence[HoroscopeSentenceLength + 1];
    HoroscopeText(sentence);
    const platform::Colour red = platform::RGB(255, 0, 0);
    DrawTextAt(*dc, sentence, 30, middle - 5, FontRoman19Bold, false, 0, red, red);
}

void hideSentence(Window& dialog) {
    dialog.SetDlgItemText(SaveButton, "Text ein");
    sentenceShown = false;
}

void toggleSentence(Window& dialog) {
    if (!sentenceShown) {
        dialog.SetDlgItemText(SaveButton, "Text aus");
        sentenceShown = true;
        drawSentence(dialog);
    } else {
        hideSentence(dialog);
        dialog.InvalidateRect(true);
    }
}

// ---- Saving and deleting ------------------------------------------------------------------------

enum class SaveResult { Saved, Refused, Failed };

// Saves the ten fields as the current day's record. A field without a digit from 1 to 9 refuses the
// whole input (324); a month file that cannot be changed is reported and the input stays unsaved.
SaveResult saveValues(Window& dialog) {
    BuildMonthFileNames();
    int8_t values[CategoryCount];
    for (int i = 0; i < CategoryCount; ++i) {
        unsigned value = dialog.GetDlgItemInt(valueField(i)).value_or(0);
        if (value == 0 || value > 9) {
            ShowInfoBox(&dialog, LoadText(324));
            return SaveResult::Refused;
        }
        values[i] = int8_t(value);
    }
    if (savePointsEntry(values) != 0) {
        ShowNoticeBox(&dialog, platform::ansi("Punkteskalaeintrag konnte nicht gesichert werden!"));
        return SaveResult::Failed;
    }
    dialog.InvalidateRect(true);
    if (confirmationsOn()) ShowInfoBox(&dialog, LoadText(321));
    modified = false;
    return SaveResult::Saved;
}

void deleteValues(Window& dialog) {
    if (askYesNo(dialog, 802) != platform::IDYES) {
        ShowInfoBox(&dialog, LoadText(803));
        return;
    }
    BuildMonthFileNames();
    if (deletePointsEntry() != 0) {
        ShowNoticeBox(&dialog, platform::ansi("Punkteskalaeintrag konnte nicht gelöscht werden!"));
        return;
    }
    if (confirmationsOn()) ShowInfoBox(&dialog, LoadText(322));
    std::fill(std::begin(CurrentPointsEntry), std::end(CurrentPointsEntry), int8_t(0));
    putValuesIntoFields(dialog);
    dialog.InvalidateRect(true);
    focusFirstField(dialog);
}

// ---- Days ---------------------------------------------------------------------------------------

// Tells once per month file and run that the file holds damaged records; they are kept as stored.
void tellWhenDamaged(Window& dialog) {
    if (damagedFilesTold.count(PointsFileName) != 0 || !pointsMonthDamaged(PointsFileName)) return;
    damagedFilesTold.insert(PointsFileName);
    ShowNoticeBox(&dialog, platform::ansi("Die Datei ") + PointsFileName +
                               platform::ansi(" ist beschädigt. Was nicht gelesen werden kann, bleibt beim "
                                              "Sichern unverändert erhalten."));
}

void readCurrentDay(Window& dialog) {
    if (horoscopeMode()) {
        HoroscopeScores();
    } else {
        BuildMonthFileNames();
        readPointsEntry();
        tellWhenDamaged(dialog);
    }
}

void changeDay(Window& dialog, int button) {
    if (!horoscopeMode() && modified && askYesNo(dialog, 804) == platform::IDYES &&
        saveValues(dialog) != SaveResult::Saved)
        return; // the day stays with the typed values, so nothing is lost
    modified = false;
    switch (button) {
    case NextDayButton:
        NextDay();
        break;
    case PreviousDayButton:
        PreviousDay();
        break;
    case TodayButton:
        GoToToday();
        break;
    case ChooseDayButton:
        CurrentPrintKind = PrintKind::ChooseDay;
        OpenDialogBox("ZEITRAUM", &dialog);
        CurrentPrintKind = mode;
        break;
    }
    readCurrentDay(dialog);
    putValuesIntoFields(dialog);
    dialog.InvalidateRect(true);
    if (horoscopeMode() && sentenceShown) hideSentence(dialog);
    focusFirstField(dialog);
}

void print(Window& dialog) {
    RunPrintJob(&dialog);
    if (horoscopeMode() && sentenceShown) {
        hideSentence(dialog);
        dialog.InvalidateRect(true);
    }
}

// ---- Opening and commands -----------------------------------------------------------------------

void openDialog(Window& dialog) {
    mode = CurrentPrintKind == PrintKind::DailyHoroscope ? PrintKind::DailyHoroscope : PrintKind::PointsEntry;
    modified = false;
    sentenceShown = false;
    readCurrentDay(dialog);
    putValuesIntoFields(dialog);
    dialog.SetDlgItemText(SaveButton, horoscopeMode() ? "Text ein" : "&Sichern");
    dialog.ShowWindow(DeleteButton, !horoscopeMode());
    for (int i = 0; i < CategoryCount; ++i) {
        // The horoscope's scores are its content: shown in black, not greyed, but not to be typed over.
        dialog.EnableWindow(valueField(i), true);
        dialog.SetReadOnly(valueField(i), horoscopeMode());
        // A click into a field selects its value as Tab does, so that the next digit replaces it.
        dialog.SelectAllOnClick(valueField(i));
    }
    focusFirstField(dialog);
}

// Typing a value moves on to the next field (after the last back to the first), its text selected,
// so that ten digits typed in a row fill the ten categories.
void valueChanged(Window& dialog, int field) {
    if (loadingFields) return;
    modified = true;
    int next = field == LastValueField ? FirstValueField : field + 1;
    dialog.SetFocus(next);
    dialog.SetSel(next, 0, -1);
}

bool command(Window& dialog, int id, int notification) {
    if (id >= FirstValueField && id <= LastValueField) {
        if (notification == platform::EN_CHANGE) valueChanged(dialog, id);
        return true;
    }
    if (notification != platform::BN_CLICKED) return false;
    switch (id) {
    case SaveButton:
        if (horoscopeMode()) toggleSentence(dialog);
        else saveValues(dialog);
        return true;
    case DeleteButton:
        if (!horoscopeMode()) deleteValues(dialog);
        return true;
    case PrintButton:
        print(dialog);
        return true;
    case NextDayButton:
    case PreviousDayButton:
    case TodayButton:
    case ChooseDayButton:
        changeDay(dialog, id);
        return true;
    case HelpButton:
        ShowHelpTopic(&dialog, uint32_t(mode));
        return true;
    case CloseButton:
    case platform::IDCANCEL:
        // Unsaved values are not asked about.
        dialog.EndDialog(0);
        return true;
    default:
        return false;
    }
}

} // namespace

PointsStatistics CurrentPointsStatistics() {
    int sum = 0, maximum = 0, minimum = 0;
    for (int i = 0; i < CategoryCount; ++i) {
        const int value = StoredScore(i);
        sum += value;
        maximum = std::max(maximum, int(value));
        if (value != 0 && (minimum == 0 || value < minimum)) minimum = value;
    }
    PointsStatistics statistics{"Max: " + std::to_string(maximum), "Min: " + std::to_string(minimum),
                                "Summe: " + std::to_string(sum), "Mittel: "};
    formatTwoDecimals(sum / 10.0, statistics.mean);
    return statistics;
}

void ResetPointsDialogState() {
    mode = PrintKind::PointsEntry;
    modified = false;
    sentenceShown = false;
    loadingFields = false;
    damagedFilesTold.clear();
}

intptr_t PUSKALAMSGPROC(Window& dialog, const platform::Message& message) {
    switch (message.kind) {
    case platform::MessageKind::Init:
        openDialog(dialog);
        return 1;
    case platform::MessageKind::Paint:
        if (message.dc) paintDialog(dialog, *message.dc);
        return 1;
    case platform::MessageKind::Command:
        return command(dialog, message.id, message.notification) ? 1 : 0;
    default:
        return 0;
    }
}
