/*
 * Lets the user set the print font of five text kinds, plus margins, line and label counts and the
 * letter format. Choices of face, size and style gather in one shared selection, which the sample
 * shows; a set button copies it into the settings record of its text kind. The save button writes
 * the list values and hands everything, fonts included, to PersistSettings. The face list is
 * filled from the default printer through FONTFUNC1 and FONTFUNC2, which also serve the diary
 * editor's list.
 */
#include "PrintLayout.h"

#include <array>
#include <charconv>
#include <string>

#include "PrintJob.h"
#include "core/DrawingHelpers.h"
#include "core/Help.h"
#include "core/ProgramState.h"
#include "core/Settings.h"
#include "core/SharedObjects.h"
#include "platform/Ansi.h"
#include "platform/Printer.h"
#include "resources/controls/PrintLayoutControls.h"

using namespace PrintLayoutControl;
using platform::ansi;

namespace {

// FONTFUNC1 appends this mark and onFaceChosen looks for it to tell outline faces from raster
// ones. It is also stored as part of the face name, so a changed mark would no longer match the
// fonts already in the settings.
constexpr std::string_view ScalableMark = " (TrueType)";
constexpr int DiaryEditorFaceList = 108;
constexpr int TextKindCount = 5;
// Row and size differ by SmallestSize in the size list: size 15 is row 11.
constexpr int SmallestSize = 4, LargestSize = 50, ChosenSize = 15;

// The selection the dialog shows and its sample is drawn in.
struct WorkingFont {
    std::string face; // as listed
    int height = 0;
    // Zero stands for an outline face with a free size; any other width means a raster face whose
    // size is already part of its list entry. The description, the sample and the size list all go
    // by this.
    int width = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
};
// Lives longer than the dialog, so onInit resets it each time.
WorkingFont working;

// The records lie back to back, one per text kind, with the normal text as kind 0.
int recordOf(int kind) { return settings::PrintFonts + FontRecord::Size * kind; }

WorkingFont storedFont(int kind) {
    int record = recordOf(kind);
    return {ReadSettingText(record, FontRecord::FaceSize),    ReadSettingInt(record + FontRecord::Height),
            ReadSettingInt(record + FontRecord::Width),       ReadSettingInt(record + FontRecord::Weight),
            ReadSettingInt(record + FontRecord::Italic) != 0, ReadSettingInt(record + FontRecord::Underline) != 0};
}

// Changes the settings only; PersistSettings is left to onSaveAll.
void storeFont(int kind, const WorkingFont& font) {
    int record = recordOf(kind);
    WriteSettingText(record, FontRecord::FaceSize, font.face);
    WriteSettingInt(record + FontRecord::Height, int16_t(font.height));
    WriteSettingInt(record + FontRecord::Width, int16_t(font.width));
    WriteSettingInt(record + FontRecord::Weight, int16_t(font.weight));
    WriteSettingInt(record + FontRecord::Italic, font.italic);
    WriteSettingInt(record + FontRecord::Underline, font.underline);
}

// The index is the text kind. SetButtons and settings::DefaultPrintFonts are read with the same
// index, so all of them must keep one order.
constexpr std::array<int, TextKindCount> Descriptions = {NormalDescription, HeadingDescription, SubheadingDescription,
                                                         CoordinatesDescription, LabelsDescription};
constexpr std::array<int, TextKindCount> SetButtons = {
    SetNormalFontButton, SetHeadingFontButton, SetSubheadingFontButton, SetCoordinatesFontButton, SetLabelsFontButton};

// The height is added only for outline faces: "Arial (TrueType)" at 15, bold and italic, gives
// "Arial (TrueType),15,F,K", while "Courier,13,8" already names its size and stays as it is.
std::string description(const WorkingFont& font) {
    std::string text = font.face;
    if (font.width == 0) text += "," + std::to_string(font.height);
    if (font.weight == 700) text += ",F";
    if (font.italic) text += ",K";
    if (font.underline) text += ",U";
    return text;
}

void showDescriptions(platform::Window& dialog) {
    for (int kind = 0; kind < TextKindCount; ++kind)
        dialog.SetDlgItemText(Descriptions[size_t(kind)], description(storedFont(kind)));
}

// One number list of the dialog and the setting behind it. Both bounds are included, and a value's
// row is the value less `first`: 60 lines per page is row 40 in the list from 20 to 99.
struct LayoutList {
    int id;
    int offset;
    int first, last;
};
const LayoutList LayoutLists[] = {
    {LinesPerPageList, settings::LinesPerPage, 20, 99}, {LabelCountList, settings::LabelCount, 1, 500},
    {LabelLengthList, settings::LabelLength, 5, 100},   {LeftMarginList, settings::LeftMargin, 0, 100},
    {TopMarginList, settings::TopMargin, 0, 100},
};

void fillSizeList(platform::Window& dialog) {
    dialog.ComboResetContent(SizeList);
    for (int size = SmallestSize; size <= LargestSize; ++size) dialog.ComboAddString(SizeList, std::to_string(size));
}

// A height outside the list leaves it without a selection.
void selectSize(platform::Window& dialog, int height) {
    dialog.ComboSetCurSel(SizeList, height >= SmallestSize && height <= LargestSize ? height - SmallestSize : -1);
}

void updateSample(platform::Window& dialog) {
    platform::FontSpec font;
    // Reduces the list entry to the bare face name: "Arial (TrueType)" is cut at the mark,
    // "Courier,13,8" at its first comma. When neither is found, substr takes the whole name.
    size_t cut = working.width == 0 ? working.face.find(ScalableMark) : working.face.find(',');
    font.face = working.face.substr(0, cut);
    font.height = working.height;
    font.width = working.width;
    font.weight = working.weight;
    font.italic = working.italic;
    font.underline = working.underline;
    dialog.SetControlFont(SampleText, font);
}

// The printer's faces into the face list.
void listPrinterFonts(platform::Window& dialog) {
    // PrinterDC is the context that print jobs use as well. It is made here just for listing the
    // faces and released at once; without a printer nothing is added to the list.
    if (CreatePrinterContext() != 0) return;
    for (const auto& face : platform::EnumPrinterFonts(*PrinterDC)) FONTFUNC1(dialog, face);
    PrinterDC.reset();
}

void paintLabels(platform::Window& dialog) {
    const std::pair<int, const char*> labels[] = {
        {NormalLabel, "Normaler Text"},       {HeadingLabel, "Überschrift"},      {SubheadingLabel, "Teil-Überschrift"},
        {CoordinatesLabel, "Koordinaten"},    {LabelsLabel, "Etiketten"},         {LinesPerPageLabel, "Druckzeilen"},
        {LeftMarginLabel, "Rand links"},      {TopMarginLabel, "Rand oben"},      {LabelCountLabel, "Etikettenanzahl"},
        {LabelLengthLabel, "Etikettenlänge"}, {LetterFormatLabel, "Briefformat"},
    };
    for (const auto& [id, text] : labels)
        DrawCaptionBar(dialog, id, ansi(text), platform::RGB(255, 255, 0), SharedBrushes[BrushBand], FontArial15);
}

void onInit(platform::Window& dialog) {
    working = {};
    // The faces must be listed before ComboSelectString below can find the stored one.
    listPrinterFonts(dialog);
    WorkingFont normal = storedFont(0);
    // A raster face brings its own size, so the size list stays empty and disabled until an
    // outline face is chosen.
    if (normal.width != 0) {
        dialog.EnableWindow(SizeList, false);
    } else {
        fillSizeList(dialog);
        selectSize(dialog, normal.height);
    }
    dialog.ComboSelectString(FaceList, normal.face);
    dialog.CheckDlgButton(BoldBox, normal.weight == 700);
    dialog.CheckDlgButton(ItalicBox, normal.italic);
    dialog.CheckDlgButton(UnderlineBox, normal.underline);
    working = normal;
    showDescriptions(dialog);
    for (const LayoutList& list : LayoutLists) {
        for (int value = list.first; value <= list.last; ++value) dialog.ComboAddString(list.id, std::to_string(value));
        int current = ReadSettingInt(list.offset);
        // A stored value outside the list's range selects nothing, and onSaveAll then leaves that
        // setting alone.
        dialog.ComboSetCurSel(list.id, current >= list.first && current <= list.last ? current - list.first : -1);
    }
    dialog.ComboAddString(LetterFormatList, "C4");
    dialog.ComboAddString(LetterFormatList, "A5");
    dialog.ComboSetCurSel(LetterFormatList, ReadSettingInt(settings::LetterFormat) == 1 ? 1 : 0);
    paintLabels(dialog);
}

void onFaceChosen(platform::Window& dialog) {
    int index = dialog.ComboGetCurSel(FaceList);
    if (index < 0) return;
    std::string entry = dialog.ComboGetText(FaceList, index);
    // Without the mark the entry is a raster size, and height and width are read from the text
    // after its commas: "Courier,13,8" gives 13 and 8.
    if (entry.find(ScalableMark) == std::string::npos) {
        dialog.EnableWindow(SizeList, false);
        working.face = entry;
        size_t first = entry.find(','), second = first == std::string::npos ? first : entry.find(',', first + 1);
        // from_chars leaves its target unchanged when it finds no number, so both start from zero
        // and not from the previous face's values.
        working.height = working.width = 0;
        if (second != std::string::npos) {
            std::from_chars(entry.data() + first + 1, entry.data() + second, working.height);
            std::from_chars(entry.data() + second + 1, entry.data() + entry.size(), working.width);
        }
    } else {
        // The list is emptied and filled again, so switching between outline faces adds no
        // duplicate sizes. Each such choice starts at ChosenSize, whatever size was set before.
        fillSizeList(dialog);
        dialog.EnableWindow(SizeList, true);
        selectSize(dialog, ChosenSize);
        working.face = entry;
        working.height = ChosenSize;
        working.width = 0;
    }
    updateSample(dialog);
}

void onSizeChosen(platform::Window& dialog) {
    int index = dialog.ComboGetCurSel(SizeList);
    if (index < 0) return;
    working.height = std::atoi(dialog.ComboGetText(SizeList, index).c_str());
    updateSample(dialog);
}

// Reads all three boxes whichever was clicked, so the selection always matches what they show. A
// stored weight other than 700 turns into 400 here unless the bold box is checked.
void onStyleClicked(platform::Window& dialog) {
    working.weight = dialog.IsDlgButtonChecked(BoldBox) ? 700 : 400;
    working.italic = dialog.IsDlgButtonChecked(ItalicBox) != 0;
    working.underline = dialog.IsDlgButtonChecked(UnderlineBox) != 0;
    updateSample(dialog);
}

// Overwrites all five records in the settings but leaves the current selection and the sample
// alone. As with the set buttons, only onSaveAll persists the result.
void onStandardFonts(platform::Window& dialog) {
    for (int kind = 0; kind < TextKindCount; ++kind) {
        const auto& font = settings::DefaultPrintFonts[kind];
        storeFont(kind, {std::string(font.face), font.height, font.width, font.weight, font.italic != 0,
                         font.underline != 0});
    }
    showDescriptions(dialog);
    if (ReadSettingInt(settings::ShowConfirmations) == 1) ShowInfoBox(&dialog, LoadText(925));
}

void onSaveAll(platform::Window& dialog) {
    // A list without a selection keeps its value.
    for (const LayoutList& list : LayoutLists) {
        int index = dialog.ComboGetCurSel(list.id);
        if (index >= 0) WriteSettingInt(list.offset, int16_t(std::atoi(dialog.ComboGetText(list.id, index).c_str())));
    }
    int letter = dialog.ComboGetCurSel(LetterFormatList);
    // Goes by the entry's text and not its row: an entry beginning with "C4" is stored as 0, the
    // other as 1.
    if (letter >= 0)
        WriteSettingInt(settings::LetterFormat,
                        dialog.ComboGetText(LetterFormatList, letter).rfind("C4", 0) == 0 ? 0 : 1);
    // The numbers are byte counts: 2 for each 16-bit value. The five font records go out as one
    // block, which works because recordOf places them without gaps.
    PersistSettings({{EntryLinesPerPage, 2},
                     {EntryLabelCount, 2},
                     {EntryLabelLength, 2},
                     {EntryLeftMargin, 2},
                     {EntryTopMargin, 2},
                     {EntryLetterFormat, 2},
                     {EntryPrintFonts, TextKindCount * FontRecord::Size}});
    if (ReadSettingInt(settings::ShowConfirmations) == 1) ShowInfoBox(&dialog, LoadText(922));
    dialog.EndDialog(1);
}

void onCommand(platform::Window& dialog, int id, int notification) {
    for (int kind = 0; kind < TextKindCount; ++kind)
        if (id == SetButtons[size_t(kind)]) {
            storeFont(kind, working);
            // Read back from the settings, so the line shows what was really stored.
            dialog.SetDlgItemText(Descriptions[size_t(kind)], description(storedFont(kind)));
            return;
        }
    switch (id) {
    case FaceList:
        // Combo boxes send other notifications too; only a changed selection may alter the font.
        if (notification == platform::CBN_SELCHANGE) onFaceChosen(dialog);
        break;
    case SizeList:
        if (notification == platform::CBN_SELCHANGE) onSizeChosen(dialog);
        break;
    case BoldBox:
    case ItalicBox:
    case UnderlineBox:
        onStyleClicked(dialog);
        break;
    case StandardFontsButton:
        onStandardFonts(dialog);
        break;
    case SaveAllButton:
        onSaveAll(dialog);
        break;
    case HelpButton:
        LastHelpContext = 606;
        ShowHelpTopic(&dialog, 606);
        break;
    case BackButton:
        // Skips PersistSettings but does not undo fonts already put into the settings by the set
        // buttons.
        dialog.EndDialog(0);
        break;
    default:
        break;
    }
}

} // namespace

void FONTFUNC2(platform::Window& dialog, const platform::FontFace& face, int height, int width) {
    std::string entry = face.name + "," + std::to_string(height) + "," + std::to_string(width);
    // The target list depends on CurrentPrintKind alone, not on the dialog passed in, so it must
    // be right before faces are listed.
    int list = CurrentPrintKind == PrintKind::DiaryEntry ? DiaryEditorFaceList : FaceList;
    // Strictly smaller, to leave room for a terminator: a field of 40 bytes takes at most 39
    // characters.
    if (entry.size() < size_t(FontRecord::FaceSize)) dialog.ComboAddString(list, entry);
}

void FONTFUNC1(platform::Window& dialog, const platform::FontFace& face) {
    if (!face.scalable) {
        for (const auto& [height, width] : face.sizes) FONTFUNC2(dialog, face, height, width);
        return;
    }
    std::string entry = face.name + std::string(ScalableMark);
    int list = CurrentPrintKind == PrintKind::DiaryEntry ? DiaryEditorFaceList : FaceList;
    if (entry.size() < size_t(FontRecord::FaceSize)) dialog.ComboAddString(list, entry);
}

intptr_t DRUMENUMSGPROC(platform::Window& dialog, const platform::Message& message) {
    switch (message.kind) {
    case platform::MessageKind::Init:
        onInit(dialog);
        return 1;
    case platform::MessageKind::Paint:
        // A paint message without a device context counts as handled but draws nothing.
        if (message.dc) {
            DrawPanelFrame(dialog, *message.dc, 3);
            DrawTitleBand(dialog, *message.dc, ansi("Druckereinstellung, Schriftarten, Schriftgrößen..."), 15);
        }
        return 1;
    case platform::MessageKind::Command:
        onCommand(dialog, message.id, message.notification);
        return 1;
    default:
        return 0;
    }
}
