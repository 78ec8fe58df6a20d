// Dialog templates of the diary program (places in dialog units).
#include "DiaryDialogs.h"
#include "DiaryResources.h"
#include "controls/AboutControls.h"
#include "controls/BackgroundControls.h"
#include "controls/DayDialogControls.h"
#include "controls/PasswordControls.h"
#include "controls/PasswordPromptControls.h"

#include <array>
#include <string>
#include <vector>

namespace resources {
namespace {

using namespace platform;
using K = ControlKind;

// The order of the stages matters: frames, days, months, years, then the remaining controls. A
// radio group on Windows runs from one control with Group to the next one, so moving a stage would
// change which choices belong together.
std::vector<ControlTemplate> zeitraumControls() {
    // The index ties text and id together: FirstDayChoice + i carries day i + 1.
    static const char* const Days[31] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11",
                                         "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22",
                                         "23", "24", "25", "26", "27", "28", "29", "30", "31"};
    static const char* const Months[12] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                           "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    // Choice i stands for the year 1990 + i. Another year needs a longer array, a higher loop
    // limit, a free id after the last choice and a place in the grid of five columns.
    static const char* const Years[10] = {"1990", "1991", "1992", "1993", "1994",
                                          "1995", "1996", "1997", "1998", "1999"};
    // Only the month frame has an id of its own. The controls with -1 share that number and cannot
    // be told apart by it.
    std::vector<ControlTemplate> c = {
        {-1, K::GroupBox, "Tag...", 8, 4, 148, 78},
        {DayDialogControl::MonthGroup, K::GroupBox, "Monat...", 162, 4, 148, 78},
        {-1, K::GroupBox, "Jahr...", 8, 86, 154, 44},
    };
    // Seven days to a row, filled from left to right. Day 31 has i = 30, column 2 and row 4, so it
    // stands at 14 + 40 = 54 and 16 + 52 = 68 and ends at 78, inside the frame that closes at 82.
    // Only the first day carries Group and TabStop.
    for (int i = 0; i < 31; ++i)
        c.push_back({DayDialogControl::FirstDayChoice + i, K::RadioButton, Days[i], 14 + (i % 7) * 20,
                     16 + (i / 7) * 13, 19, 10, uint32_t(i == 0 ? Group | TabStop : 0)});
    // Months run down the columns, four to each, so division and remainder swap roles compared
    // with the days. Juni has i = 5, column 1 and row 1, which gives 167 + 47 = 214 and 17 + 15 =
    // 32.
    for (int i = 0; i < 12; ++i)
        c.push_back({DayDialogControl::FirstMonthChoice + i, K::RadioButton, Months[i], 167 + (i / 4) * 47,
                     17 + (i % 4) * 15, 45, 10, uint32_t(i == 0 ? Group | TabStop : 0)});
    // Two rows of five, filled across: 1997 has i = 7, column 2 and row 1, so it stands at 13 + 58
    // = 71 and 98 + 14 = 112.
    for (int i = 0; i < 10; ++i)
        c.push_back({DayDialogControl::FirstYearChoice + i, K::RadioButton, Years[i], 13 + (i % 5) * 29,
                     98 + (i / 5) * 14, 28, 10, uint32_t(i == 0 ? Group | TabStop : 0)});
    // Group on the "TT" text closes the group of years, which would otherwise run on into these
    // controls.
    std::vector<ControlTemplate> rest = {
        {-1, K::Static, "TT", 170, 92, 10, 9, Group},
        {DayDialogControl::DayField, K::Edit, "", 182, 90, 18, 12, TabStop | Border, 2},
        {-1, K::Static, "MM", 206, 92, 13, 9},
        {DayDialogControl::MonthField, K::Edit, "", 221, 90, 18, 12, TabStop | Border, 2},
        {-1, K::Static, "JJ", 246, 92, 9, 9},
        {DayDialogControl::YearField, K::Edit, "", 257, 90, 18, 12, TabStop | Border, 2},
        {DayDialogControl::SetButton, K::DefPushButton, "&neu einstellen", 168, 112, 62, 16, TabStop},
        {DayDialogControl::HelpButton, K::PushButton, "&Hilfe", 234, 112, 34, 16, TabStop},
        {DayDialogControl::BackButton, K::PushButton, "&Zurück", 272, 112, 38, 16, TabStop},
    };
    // Appended only after the loops, so that "TT" directly follows the last year.
    c.insert(c.end(), rest.begin(), rest.end());
    return c;
}

// Creates one radio button for each id from FirstPictureChoice to LastPictureChoice, both
// included, so no other control of this dialog may use an id in that range.
std::vector<ControlTemplate> hintergrundControls() {
    std::vector<ControlTemplate> c;
    // The pictures' radio buttons are placed when the dialog paints.
    for (int id = BackgroundControl::FirstPictureChoice; id <= BackgroundControl::LastPictureChoice; ++id)
        c.push_back({id, K::RadioButton, "", 0, 0, 10, 9,
                     uint32_t(id == BackgroundControl::FirstPictureChoice ? Group | TabStop : 0)});
    // Group ends the run of picture buttons here, however many the id range yields.
    c.push_back({BackgroundControl::SetButton, K::DefPushButton, "&neu einstellen", 8, 138, 62, 16, Group | TabStop});
    c.push_back({BackgroundControl::HelpButton, K::PushButton, "&Hilfe", 76, 138, 38, 16, TabStop});
    c.push_back({BackgroundControl::BackButton, K::PushButton, "&Zurück", 120, 138, 42, 16, TabStop});
    return c;
}

} // namespace

std::span<const DialogTemplate> ShellTemplates() {
    // Built once, on the first call. "PWABFRAG" is the one dialog here without SystemMenu, so its
    // title bar offers no close box and its own buttons are OK and Programmende. The two labels in
    // "PASSWORD" are empty and need their texts at run time.
    static const std::vector<DialogTemplate> all = {
        {"ABOUT",
         "Über LORIMAK",
         0,
         0,
         160,
         118,
         Caption | SystemMenu | ModalFrame,
         {
             {-1, K::Icon, "KOLIBANT", 12, 10, 20, 20},
             {-1, K::Static, "LORIMAK", 40, 10, 108, 10, Centre},
             {-1, K::Static, "Version 3.0", 40, 22, 108, 10, Centre},
             {-1, K::GreyRect, "", 10, 38, 140, 1},
             {-1, K::Static, "Elektronisches Tagebuch", 10, 46, 140, 10, Centre},
             {-1, K::Static, "unter Windows", 10, 58, 140, 10, Centre},
             {-1, K::GreyRect, "", 10, 74, 140, 1},
             {AboutControl::BackButton, K::DefPushButton, "&Zurück", 55, 88, 50, 16, TabStop},
         }},
        {"PASSWORD",
         "Passwort",
         0,
         0,
         200,
         98,
         Caption | SystemMenu | ModalFrame,
         {
             {PasswordControl::FieldFrame, K::GreyRect, "", 8, 8, 184, 58},
             {PasswordControl::OldLabel, K::Static, "", 14, 13, 172, 9},
             {PasswordControl::OldField, K::Edit, "", 14, 23, 172, 12, Password | AutoHScroll | Border | TabStop},
             {PasswordControl::NewLabel, K::Static, "", 14, 39, 172, 9},
             {PasswordControl::NewField, K::Edit, "", 14, 49, 172, 12, Password | AutoHScroll | Border | TabStop},
             {PasswordControl::SetButton, K::DefPushButton, "&neu einstellen", 8, 74, 70, 16, TabStop},
             {PasswordControl::HelpButton, K::PushButton, "&Hilfe", 84, 74, 40, 16, TabStop},
             {PasswordControl::BackButton, K::PushButton, "&Zurück", 130, 74, 62, 16, TabStop},
         }},
        {"PWABFRAG",
         "Passwort abfragen...",
         0,
         0,
         180,
         82,
         Caption | ModalFrame,
         {
             {PasswordPromptControl::FieldFrame, K::GreyRect, "", 8, 8, 164, 42},
             {-1, K::Static, "Bitte geben Sie Ihr Passwort ein", 14, 14, 152, 9},
             {PasswordPromptControl::PasswordField, K::Edit, "", 14, 28, 152, 12,
              Password | AutoHScroll | Border | TabStop},
             {PasswordPromptControl::OkButton, K::DefPushButton, "&OK", 8, 58, 60, 16, TabStop},
             {PasswordPromptControl::ProgramEndButton, K::PushButton, "&Programmende", 100, 58, 72, 16, TabStop},
         }},
        {"HINGRUND", "Hintergrund auswählen...", 0, 0, 170, 160, Caption | SystemMenu | ModalFrame,
         hintergrundControls()},
        {"ZEITRAUM", "Aktuellen Tag auswählen...", 0, 0, 318, 136, Caption | SystemMenu | ModalFrame,
         zeitraumControls()},
    };
    return all;
}

// A const object at namespace scope is private to its source file by default; extern makes these
// two names refer to definitions with external linkage.
extern const platform::MenuTemplate DiaryMenu;
// The 45 is part of the type and has to change together with the definition whenever a string is
// added or removed.
extern const std::array<platform::StringTemplate, 45> DiaryStrings;

// Hands over eight sets of dialog templates, then the menu and the strings. A new set needs its
// own line here. The accelerator table is not registered but fetched through DiaryAccelerators().
void RegisterDiaryResources() {
    RegisterDialogTemplates(ShellTemplates());
    RegisterDialogTemplates(DiaryEditorTemplates());
    RegisterDialogTemplates(DiaryListTemplates());
    RegisterDialogTemplates(PointsTemplates());
    RegisterDialogTemplates(ArchiveTemplates());
    RegisterDialogTemplates(ChartTemplates());
    RegisterDialogTemplates(AddressTemplates());
    RegisterDialogTemplates(PrintTemplates());
    // Unlike the template lists, which are built when first asked for, DiaryMenu and DiaryStrings
    // are plain global objects. Calling this function from another global's constructor could
    // reach them before they are initialised.
    RegisterMenu(DiaryMenu);
    RegisterStrings(DiaryStrings);
}

} // namespace resources
