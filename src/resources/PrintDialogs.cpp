// Templates of the printing dialogs (places in dialog units).
#include "DiaryDialogs.h"
#include "controls/PrintLayoutControls.h"
#include "controls/PrintProgressControls.h"

#include <vector>

namespace resources {

using namespace platform;
using K = ControlKind;

namespace {

// Describes the print progress dialog and the larger print layout dialog. The layout controls
// start as a fixed list, to which two loops append the rows for layout values and text kinds from
// parallel arrays. The finished list is returned by value and stored in a static table, of which
// callers receive a read-only view. The progress dialog is small enough to be written directly in
// that table.
std::vector<ControlTemplate> printLayoutControls() {
    using namespace PrintLayoutControl;
    std::vector<ControlTemplate> controls = {
        {LayoutFrame, K::BlackFrame, "", 8, 20, 142, 100},
        {FaceList, K::ComboDropDownList, "", 14, 136, 130, 100, Sorted | VScroll | TabStop},
        {SizeList, K::ComboDropDownList, "", 148, 136, 30, 100, VScroll | TabStop},
        {BoldBox, K::CheckBox, "Fett", 14, 152, 34, 10, TabStop},
        {ItalicBox, K::CheckBox, "Kursiv", 50, 152, 40, 10, TabStop},
        {UnderlineBox, K::CheckBox, "Unterstrichen", 92, 152, 60, 10, TabStop},
        {SampleFrame, K::BlackFrame, "", 14, 166, 164, 46},
        {SampleText, K::Static, "Beispieltext", 18, 170, 156, 38, NoPrefix},
        {SetNormalFontButton, K::PushButton, "&Normalen Text einstellen", 184, 136, 112, 14, TabStop},
        {SetHeadingFontButton, K::PushButton, "Ü&berschrift einstellen", 184, 151, 112, 14, TabStop},
        {SetSubheadingFontButton, K::PushButton, "&Teil-Überschrift einstellen", 184, 166, 112, 14, TabStop},
        {SetCoordinatesFontButton, K::PushButton, "&Koordinaten einstellen ", 184, 181, 112, 14, TabStop},
        {SetLabelsFontButton, K::PushButton, "&Etiketten einstellen", 184, 196, 112, 14, TabStop},
        {SaveAllButton, K::DefPushButton, "Alles &Sichern", 8, 222, 60, 14, TabStop},
        {StandardFontsButton, K::PushButton, "Standard-F&onts für alle Textarten einstellen", 70, 222, 150, 14,
         TabStop},
        {HelpButton, K::PushButton, "&Hilfe", 222, 222, 38, 14, TabStop},
        {BackButton, K::PushButton, "&Zurück", 262, 222, 40, 14, TabStop},
        {-1, K::GroupBox, "Schriftart einstellen...", 8, 124, 294, 94},
        {FirstSentinel, K::Static, "", 0, 0, 1, 1, Hidden | Disabled},
        {SecondSentinel, K::Static, "", 309, 239, 1, 1, Hidden | Disabled},
    };
    // The six layout values, one row each inside the frame.
    const int layoutLabels[] = {LinesPerPageLabel, LeftMarginLabel,  TopMarginLabel,
                                LabelCountLabel,   LabelLengthLabel, LetterFormatLabel};
    // The three layout arrays are matched by index: row 1 joins LeftMarginLabel, "Rand links" and
    // LeftMarginList. Their order must change together, or a caption would stand beside another
    // value's list.
    const char* const layoutTexts[] = {"Druckzeilen",      "Rand links",      "Rand oben",
                                       "Etiketten-Anzahl", "Etiketten-Länge", "Brief-Format"};
    const int layoutLists[] = {LinesPerPageList, LeftMarginList,  TopMarginList,
                               LabelCountList,   LabelLengthList, LetterFormatList};
    // The bound is written out, so a new row needs an entry in each array and a higher bound. Six
    // rows fit: the last starts at 26 + 15 * 5 = 101 and ends at 113, inside the frame's lower
    // edge at 120. A seventh would end at 128 and run into the group box at 124.
    for (int row = 0; row < 6; ++row) {
        controls.push_back({layoutLabels[row], K::Static, layoutTexts[row], 14, 26 + 15 * row, 72, 12, NoPrefix});
        controls.push_back({layoutLists[row], K::ComboDropDownList, "", 92, 26 + 15 * row, 52, 80, VScroll | TabStop});
    }
    // The five text kinds with the description of their fonts.
    const int kindLabels[] = {NormalLabel, HeadingLabel, SubheadingLabel, CoordinatesLabel, LabelsLabel};
    const char* const kindTexts[] = {"Normaler Text", "Überschrift", "Teil-Überschrift", "Koordinaten", "Etiketten"};
    const int descriptions[] = {NormalDescription, HeadingDescription, SubheadingDescription, CoordinatesDescription,
                                LabelsDescription};
    // Each description stands on a line of its own below its text kind, wide enough for a long face
    // name with its size and styles.
    for (int row = 0; row < 5; ++row) {
        // The step of 19 is the label's height of 10 plus the description's 9. Row 0 has its label
        // at 24 and its description at 34, which ends at 43, where the next label begins.
        controls.push_back({kindLabels[row], K::Static, kindTexts[row], 156, 24 + 19 * row, 146, 10, NoPrefix});
        controls.push_back({descriptions[row], K::Static, "", 160, 34 + 19 * row, 142, 9, NoPrefix});
    }
    return controls;
}

} // namespace

std::span<const DialogTemplate> PrintTemplates() {
    // DRUCKEN is centred by its numbers: the texts leave 8 units on both sides of 176 in a width
    // of 192, and the button leaves 71 on both sides of 50. It has a caption but no system menu,
    // so the cancel button is its visible way to stop.
    static const std::vector<DialogTemplate> all = {
        {"DRUCKEN",
         "Drucken...",
         0,
         0,
         192,
         72,
         Caption | ModalFrame,
         {
             {PrintProgressControl::ProgressText, K::Static, "", 8, 10, 176, 10, Centre | NoPrefix},
             {PrintProgressControl::PrinterText, K::Static, "", 8, 24, 176, 10, Centre | NoPrefix},
             {PrintProgressControl::CancelButton, K::DefPushButton, "&Abbrechen", 71, 46, 50, 16, TabStop},
         }},
        {"DRUMENU", "Druck-Layout gestalten ...", 0, 0, 310, 240, Caption | SystemMenu | ModalFrame,
         printLayoutControls()},
    };
    return all;
}

} // namespace resources
