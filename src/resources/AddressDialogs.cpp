// Templates of the address book's dialogs (places in dialog units).
#include "DiaryDialogs.h"
#include "controls/AddressEditorControls.h"
#include "controls/AddressOverviewControls.h"
#include "controls/AddressPrintControls.h"
#include "controls/SpecialDaysControls.h"

#include <vector>

namespace resources {

using namespace platform;
using K = ControlKind;

namespace {

// The views point at string literals, which last for the whole program, so a template may keep
// such a view without owning the text. A text put together inside the loop below would be gone
// after each pass.
constexpr std::string_view LetterTexts[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                              "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};

// The row of "A" to "Z" buttons from (x, y), each `width` wide.
void addLetterButtons(std::vector<ControlTemplate>& controls, int x, int y, int width, int height) {
    // The position in the alphabet gives the id, the text and the place together, so LetterTexts
    // must stay in alphabetical order. The buttons touch without a gap: with x = 9 and width = 12,
    // "A" starts at 9 and "Z" at 9 + 25 * 12 = 309, ending at 321. A caller therefore needs 26 *
    // width units of room.
    for (int i = 0; i < 26; ++i)
        controls.push_back({LetterButtons::idOf(char('A' + i)), K::PushButton, LetterTexts[i], x + i * width, y, width,
                            height, TabStop});
}

// Builds the list in three stages: the fixed controls, the five event rows and the letter buttons.
// The stages only append, so the vector's order is the order of the code and BottomRightMark is
// not its last element.
std::vector<ControlTemplate> editorControls() {
    using namespace AddressEditorControl;
    // Shared by the one-line edit fields, including those of the event rows. AutoHScroll lets a
    // text run on beyond the visible width. The Bemerkung field does not use it, since it wraps
    // its lines and scrolls vertically instead.
    constexpr uint32_t field = AutoHScroll | Border | TabStop;
    // For the Anrede list and the day, month and year lists. VScroll makes entries reachable that
    // do not fit in the opened list. The heights of 80 and 90 given with it include that opened
    // part, as is usual for Windows drop-down boxes, which is why they exceed the 12 of the fields
    // beside them.
    constexpr uint32_t dropDown = VScroll | TabStop;
    // Rows are 13 units apart, 12 for the control and 1 for the gap, so a row that is added or
    // removed shifts everything below it, separators included. Fields in the left half end at 162:
    // Name spans 56 + 106, while Plz ends at 82 and Ort runs from 83 for 79. BottomRightMark ends
    // at 329 + 2 = 331 and 244 + 4 = 248, exactly the size given for "ADRESS", so the two have to
    // change together.
    std::vector<ControlTemplate> c = {
        {AnredeCaption, K::Static, " Anrede", 5, 20, 50, 12},
        {AnredeList, K::ComboDropDownList, "", 56, 20, 70, 80, dropDown},
        {NameCaption, K::Static, " Name/ Fa.", 5, 33, 50, 12},
        {NameField, K::Edit, "", 56, 33, 106, 12, field, 25},
        {ZusatzOneCaption, K::Static, " Zusatz 1", 5, 46, 50, 12},
        {ZusatzOneField, K::Edit, "", 56, 46, 106, 12, field, 25},
        {ZusatzTwoCaption, K::Static, " Zusatz 2", 5, 59, 50, 12},
        {ZusatzTwoField, K::Edit, "", 56, 59, 106, 12, field, 25},
        {StrasseCaption, K::Static, " Straße", 5, 72, 50, 12},
        {StrasseField, K::Edit, "", 56, 72, 106, 12, field, 25},
        {PlzOrtCaption, K::Static, " Plz/ Ort", 5, 85, 50, 12},
        {PlzField, K::Edit, "", 56, 85, 26, 12, field, 5},
        {OrtField, K::Edit, "", 83, 85, 79, 12, field, 25},
        {LandCaption, K::Static, " Land", 5, 98, 50, 12},
        {LandField, K::Edit, "", 56, 98, 70, 12, field, 15},
        {TelefonCaption, K::Static, " Telefon", 168, 20, 50, 12},
        {TelefonField, K::Edit, "", 219, 20, 107, 12, field, 20},
        {TelefaxCaption, K::Static, " Telefax", 168, 33, 50, 12},
        {TelefaxField, K::Edit, "", 219, 33, 107, 12, field, 20},
        {BtxCaption, K::Static, " BTX", 168, 46, 50, 12},
        {BtxField, K::Edit, "", 219, 46, 107, 12, field, 20},
        {BemerkungCaption, K::Static, " Bemerkung", 168, 59, 158, 12},
        {BemerkungField, K::Edit, "", 168, 72, 158, 38, MultiLine | WordWrap | VScroll | Border | TabStop, 200},
        {SeparatorOne, K::BlackFrame, "", 5, 112, 321, 1},
        {NameListCaption, K::Static, " Name...", 196, 115, 65, 12},
        {NameList, K::ListBox, "", 196, 127, 65, 54, Sorted | UseTabStops | Notify | VScroll | Border | TabStop},
        {OrtListCaption, K::Static, " Ort...", 262, 115, 64, 12},
        {OrtList, K::ListBox, "", 262, 127, 64, 54, Sorted | UseTabStops | Notify | VScroll | Border | TabStop},
        {SeparatorTwo, K::BlackFrame, "", 5, 183, 321, 1},
        {FirstButton, K::PushButton, "<<", 5, 187, 20, 14, TabStop},
        {PreviousButton, K::PushButton, " <", 26, 187, 20, 14, TabStop},
        {NextButton, K::PushButton, " >", 47, 187, 20, 14, TabStop},
        {LastButton, K::PushButton, ">>", 68, 187, 20, 14, TabStop},
        {NewButton, K::PushButton, "&NEU", 92, 187, 30, 14, TabStop},
        {SaveButton, K::PushButton, "&Sichern", 124, 187, 38, 14, TabStop},
        {DeleteButton, K::PushButton, "&Löschen", 163, 187, 38, 14, TabStop},
        {PrintButton, K::PushButton, "&Drucken", 205, 187, 38, 14, TabStop},
        {LabelButton, K::PushButton, "Eti&kett", 244, 187, 38, 14, TabStop},
        {EnvelopeButton, K::PushButton, "&Umschlag", 283, 187, 43, 14, TabStop},
        {ClearButton, K::PushButton, "Eingabe l&öschen", 5, 203, 62, 13, TabStop},
        {SearchButton, K::PushButton, "S&uchen", 68, 203, 40, 13, TabStop},
        {PasteButton, K::PushButton, "Eingabe h&olen", 109, 203, 58, 13, TabStop},
        {CopyButton, K::PushButton, "Eingabe ko&pieren", 168, 203, 66, 13, TabStop},
        {HelpButton, K::PushButton, "&Hilfe", 258, 203, 32, 13, TabStop},
        {BackButton, K::PushButton, "&Zurück", 292, 203, 34, 13, TabStop},
        {SeparatorThree, K::BlackFrame, "", 5, 219, 321, 1},
        {SeparatorFour, K::BlackFrame, "", 5, 243, 321, 1},
        {TopLeftMark, K::Edit, "", 0, 0, 1, 2, Disabled | Hidden},
        {BottomRightMark, K::Edit, "", 329, 244, 2, 4, Disabled | Hidden},
    };
    // Each of the four columns takes its ids by adding the row to its first id. The five ids from
    // each such first id must therefore be consecutive and free of other controls.
    for (int row = 0; row < 5; ++row) {
        // Keeps the 13-unit step of the fields above. The rows start at 115, just under
        // SeparatorOne at 112; the last one starts at 115 + 13 * 4 = 167 and ends at 179, above
        // SeparatorTwo at 183. A sixth row would end at 192 and cross that line.
        int y = 115 + 13 * row;
        // Covers 5 to 87, leaving two units before the day list at 89.
        c.push_back({EventTextFirst + row, K::Edit, "", 5, y, 82, 12, field, 20});
        // The list gets no entries from the template, so day, month and year have to be filled in
        // at run time before anything can be chosen.
        c.push_back({EventDayFirst + row, K::ComboDropDownList, "", 89, y, 28, 90, dropDown});
        c.push_back({EventMonthFirst + row, K::ComboDropDownList, "", 118, y, 28, 90, dropDown});
        // Ends at 147 + 40 = 187, which keeps the row clear of the name list that begins at 196.
        // Widening a column means moving the ones to its right within these nine units.
        c.push_back({EventYearFirst + row, K::ComboDropDownList, "", 147, y, 40, 90, dropDown});
    }
    // Fills the strip between SeparatorThree at 219 and SeparatorFour at 243: the buttons reach
    // from 225 to 239 and from 9 to 321, inside the separators' span of 5 to 326.
    addLetterButtons(c, 9, 225, 12, 14);
    return c;
}

// Works like editorControls(), but without repeated rows: a fixed list, then the letter buttons,
// which lie on the grey area at the top together with the sort buttons.
std::vector<ControlTemplate> overviewControls() {
    using namespace AddressOverviewControl;
    // SortByName starts out disabled while the other two sort buttons can be pressed, so code that
    // changes the sorting has to switch the three states itself. The column captions are empty
    // here and get their texts at run time. Their widths 119 + 121 + 111 add up to the 351 of the
    // table below, so a wider column must take its units from another. BottomRightMark ends at 361
    // and 245, the size of "ADRUEB".
    std::vector<ControlTemplate> c = {
        {ButtonBackground, K::GreyRect, "", 5, 18, 351, 36},
        {SortByName, K::PushButton, "Sortieren nach &Name ...", 9, 37, 110, 14, TabStop | Disabled},
        {SortByPlzOrt, K::PushButton, "Sortieren nach &Plz/ Ort ...", 125, 37, 110, 14, TabStop},
        {SortByStrasse, K::PushButton, "Sortieren nach S&traße ...", 241, 37, 110, 14, TabStop},
        {CaptionFirst, K::Static, "", 5, 57, 119, 12},
        {CaptionSecond, K::Static, "", 124, 57, 121, 12},
        {CaptionThird, K::Static, "", 245, 57, 111, 12},
        {Table, K::ListBox, "", 5, 69, 351, 144, Sorted | UseTabStops | Notify | VScroll | Border | TabStop},
        {EditButton, K::DefPushButton, "&Bearbeiten", 5, 219, 50, 21, TabStop},
        {ListPrintButton, K::PushButton, "&Liste...", 57, 219, 40, 21, TabStop},
        {SheetButton, K::PushButton, "Einzeln...", 99, 219, 40, 21, TabStop},
        {LabelButton, K::PushButton, "Etiket&t", 141, 219, 40, 21, TabStop},
        {EnvelopeButton, K::PushButton, "&Umschlag", 183, 219, 40, 21, TabStop},
        {SearchButton, K::PushButton, "S&uchen", 225, 219, 40, 21, TabStop},
        {HelpButton, K::PushButton, "&Hilfe", 286, 229, 32, 11, TabStop},
        {BackButton, K::PushButton, "&Zurück", 320, 229, 36, 11, TabStop},
        {TopLeftMark, K::Edit, "", 0, 0, 1, 1, Disabled | Hidden},
        {BottomRightMark, K::Edit, "", 360, 244, 1, 1, Disabled | Hidden},
    };
    // The row runs from 11 to 11 + 26 * 13 = 349 and from 21 to 35. That stays inside
    // ButtonBackground, which spans 5 to 356 and 18 to 54, and ends two units above the sort
    // buttons at 37.
    addLetterButtons(c, 11, 21, 13, 14);
    return c;
}

} // namespace

// Returns a view of a list that lives until the program ends, so a caller may keep the span. Each
// template pairs a name, such as "ADRESS", with title, place, size, style and controls.
std::span<const DialogTemplate> AddressTemplates() {
    // Built on the first call and reused afterwards, so editorControls() and overviewControls()
    // run once. In "PERSDAT" and "DRUADAR" the captions share out the list's width of 298 (48 + 36
    // + 117 + 97, and 148 + 150), and BottomRightMark ends at the dialog's own size, for instance
    // 307 + 1 = 308 and 220 + 2 = 222. The list in "DRUADAR" allows several rows to be selected.
    // In "SERBRIEF" LandBox comes last in the order although it stands at the foot of the left
    // column.
    static const std::vector<DialogTemplate> all = {
        {"ADRESS", "Adressen verwalten...", 0, 0, 331, 248, Caption | SystemMenu | ModalFrame, editorControls()},
        {"ADRUEB", "Adressenübersicht...", 0, 0, 361, 245, Caption | SystemMenu | ModalFrame, overviewControls()},
        {"PERSDAT",
         "Besondere Tage ...",
         0,
         0,
         308,
         222,
         Caption | SystemMenu | ModalFrame,
         {
             {SpecialDaysControl::TomorrowButton, K::PushButton, "&Morgen", 5, 19, 40, 14, TabStop},
             {SpecialDaysControl::YesterdayButton, K::PushButton, "&Gestern", 46, 19, 40, 14, TabStop},
             {SpecialDaysControl::TodayButton, K::PushButton, "He&ute", 87, 19, 40, 14, TabStop},
             {SpecialDaysControl::DayButton, K::PushButton, "&Tag...", 128, 19, 40, 14, TabStop},
             {SpecialDaysControl::CaptionBackground, K::GreyRect, "", 5, 37, 298, 12},
             {SpecialDaysControl::DateCaption, K::Static, " Datum", 5, 37, 48, 12},
             {SpecialDaysControl::CountCaption, K::Static, " Anzahl", 53, 37, 36, 12},
             {SpecialDaysControl::NameCaption, K::Static, " Name", 89, 37, 117, 12},
             {SpecialDaysControl::EventCaption, K::Static, " Ereignis", 206, 37, 97, 12},
             {SpecialDaysControl::EventList, K::ListBox, "", 5, 49, 298, 120,
              Sorted | UseTabStops | Notify | VScroll | Border | TabStop},
             {SpecialDaysControl::CountBackground, K::GreyRect, "", 5, 171, 298, 12},
             {SpecialDaysControl::CountPanel, K::Static, "", 5, 171, 298, 12},
             {SpecialDaysControl::EditButton, K::PushButton, "&Bearbeiten", 5, 187, 48, 21, TabStop},
             {SpecialDaysControl::PrintButton, K::PushButton, "&Drucken", 55, 187, 44, 21, TabStop},
             {SpecialDaysControl::AllButton, K::PushButton, "&Alles Insgesamt", 101, 187, 62, 21, TabStop},
             {SpecialDaysControl::MonthButton, K::PushButton, "Alles im aktuellen Mo&nat", 165, 187, 88, 21, TabStop},
             {SpecialDaysControl::HelpButton, K::PushButton, "&Hilfe", 255, 187, 48, 10, TabStop},
             {SpecialDaysControl::BackButton, K::PushButton, "&Zurück", 255, 198, 48, 10, TabStop},
             {SpecialDaysControl::TopLeftMark, K::Edit, "", 0, 0, 1, 1, Disabled | Hidden},
             {SpecialDaysControl::BottomRightMark, K::Edit, "", 307, 220, 1, 2, Disabled | Hidden},
         }},
        {"DRUADAR",
         "",
         0,
         0,
         308,
         247,
         Caption | SystemMenu | ModalFrame,
         {
             {AddressPrintControl::FieldsButton, K::PushButton, "&Feldauswahl für SB", 5, 20, 80, 14, TabStop},
             {AddressPrintControl::SelectAllButton, K::PushButton, "Alles &auswählen", 160, 20, 70, 14, TabStop},
             {AddressPrintControl::DeselectAllButton, K::PushButton, "Auswahl aufhe&ben", 232, 20, 71, 14, TabStop},
             {AddressPrintControl::CaptionBackground, K::GreyRect, "", 5, 38, 298, 12},
             {AddressPrintControl::NameCaption, K::Static, " Name/ Firma", 5, 38, 148, 12},
             {AddressPrintControl::PlzOrtCaption, K::Static, " Plz/ Ort", 153, 38, 150, 12},
             {AddressPrintControl::AddressList, K::ListBox, "", 5, 50, 298, 160,
              Sorted | MultipleSel | UseTabStops | Notify | VScroll | Border | TabStop},
             {AddressPrintControl::LabelsButton, K::PushButton, "&Etiketten...", 5, 217, 46, 21, TabStop},
             {AddressPrintControl::EnvelopesButton, K::PushButton, "&Umschlag", 53, 217, 44, 21, TabStop},
             {AddressPrintControl::TableButton, K::PushButton, "&Tabelle", 99, 217, 44, 21, TabStop},
             {AddressPrintControl::SheetsButton, K::PushButton, "&GesamtInfo", 145, 217, 46, 21, TabStop},
             {AddressPrintControl::MergeButton, K::PushButton, "&Serienbrief", 193, 217, 46, 21, TabStop},
             {AddressPrintControl::HelpButton, K::PushButton, "&Hilfe", 245, 227, 28, 11, TabStop},
             {AddressPrintControl::BackButton, K::PushButton, "&Zurück", 275, 227, 28, 11, TabStop},
             {AddressPrintControl::TopLeftMark, K::Edit, "", 0, 0, 1, 1, Disabled | Hidden},
             {AddressPrintControl::BottomRightMark, K::Edit, "", 306, 246, 2, 1, Disabled | Hidden},
             {AddressPrintControl::UnusedFirst, K::Static, "Text", 0, 246, 1, 1, Disabled | Hidden},
             {AddressPrintControl::UnusedSecond, K::Static, "Text", 307, 0, 1, 1, Disabled | Hidden},
         }},
        {"SERBRIEF",
         "Feldauswahl für Serienbrief...",
         0,
         0,
         165,
         144,
         Caption | SystemMenu | ModalFrame,
         {
             {MergeFieldsControl::Frame, K::GreyRect, "", 8, 8, 149, 100},
             {MergeFieldsControl::AnredeBox, K::CheckBox, "&Anrede", 14, 13, 64, 12, TabStop | Group},
             {MergeFieldsControl::NameBox, K::CheckBox, "&Name", 14, 29, 64, 12, TabStop},
             {MergeFieldsControl::ZusatzOneBox, K::CheckBox, "Zusatz &1", 14, 45, 64, 12, TabStop},
             {MergeFieldsControl::ZusatzTwoBox, K::CheckBox, "Zusatz &2", 14, 61, 64, 12, TabStop},
             {MergeFieldsControl::PlzBox, K::CheckBox, "&Plz", 14, 77, 64, 12, TabStop},
             {MergeFieldsControl::OrtBox, K::CheckBox, "&Ort", 86, 13, 64, 12, TabStop},
             {MergeFieldsControl::StrasseBox, K::CheckBox, "&Strasse", 86, 29, 64, 12, TabStop},
             {MergeFieldsControl::TelefonBox, K::CheckBox, "&Telefon", 86, 45, 64, 12, TabStop},
             {MergeFieldsControl::TelefaxBox, K::CheckBox, "Telefa&x", 86, 61, 64, 12, TabStop},
             {MergeFieldsControl::BtxBox, K::CheckBox, "&BTX", 86, 77, 64, 12, TabStop},
             {MergeFieldsControl::LandBox, K::CheckBox, "&Land", 14, 93, 64, 12, TabStop},
             {MergeFieldsControl::SaveButton, K::DefPushButton, "&Sichern", 8, 116, 44, 21, TabStop},
             {MergeFieldsControl::HelpButton, K::PushButton, "&Hilfe", 88, 126, 32, 11, TabStop},
             {MergeFieldsControl::BackButton, K::PushButton, "&Zurück", 122, 126, 35, 11, TabStop},
         }},
    };
    // The vector is never changed after its construction, so spans from different calls show the
    // same elements at the same addresses.
    return all;
}

} // namespace resources
