// Dialog templates of the diary program (places in dialog units).
#include "DiaryDialogs.h"
#include "DiaryResources.h"

#include <array>
#include <string>
#include <vector>

namespace resources {
namespace {

using namespace platform;
using K = ControlKind;

std::vector<ControlTemplate> zeitraumControls() {
    static const char* const Days[31] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11",
                                         "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22",
                                         "23", "24", "25", "26", "27", "28", "29", "30", "31"};
    static const char* const Months[12] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                           "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    static const char* const Years[10] = {"1990", "1991", "1992", "1993", "1994",
                                          "1995", "1996", "1997", "1998", "1999"};
    std::vector<ControlTemplate> c = {
        {-1, K::GroupBox, "Tag...", 8, 4, 148, 78},
        {102, K::GroupBox, "Monat...", 162, 4, 148, 78},
        {-1, K::GroupBox, "Jahr...", 8, 86, 154, 44},
    };
    for (int i = 0; i < 31; ++i)
        c.push_back({201 + i, K::RadioButton, Days[i], 14 + (i % 7) * 20, 16 + (i / 7) * 13, 19, 10,
                     uint32_t(i == 0 ? Group | TabStop : 0)});
    for (int i = 0; i < 12; ++i)
        c.push_back({301 + i, K::RadioButton, Months[i], 167 + (i / 4) * 47, 17 + (i % 4) * 15, 45, 10,
                     uint32_t(i == 0 ? Group | TabStop : 0)});
    for (int i = 0; i < 10; ++i)
        c.push_back({400 + i, K::RadioButton, Years[i], 13 + (i % 5) * 29, 98 + (i / 5) * 14, 28, 10,
                     uint32_t(i == 0 ? Group | TabStop : 0)});
    std::vector<ControlTemplate> rest = {
        {-1, K::Static, "TT", 170, 92, 10, 9, Group},
        {104, K::Edit, "", 182, 90, 18, 12, TabStop | Border, 2},
        {-1, K::Static, "MM", 206, 92, 13, 9},
        {105, K::Edit, "", 221, 90, 18, 12, TabStop | Border, 2},
        {-1, K::Static, "JJ", 246, 92, 9, 9},
        {106, K::Edit, "", 257, 90, 18, 12, TabStop | Border, 2},
        {1, K::DefPushButton, "&neu einstellen", 168, 112, 62, 16, TabStop},
        {111, K::PushButton, "&Hilfe", 234, 112, 34, 16, TabStop},
        {107, K::PushButton, "&Zurück", 272, 112, 38, 16, TabStop},
    };
    c.insert(c.end(), rest.begin(), rest.end());
    return c;
}

std::vector<ControlTemplate> hintergrundControls() {
    std::vector<ControlTemplate> c;
    // The pictures' radio buttons are placed when the dialog paints.
    for (int id = 101; id <= 112; ++id) c.push_back({id, K::RadioButton, "", 0, 0, 10, 9, uint32_t(id == 101 ? Group | TabStop : 0)});
    c.push_back({1, K::DefPushButton, "&neu einstellen", 8, 138, 62, 16, Group | TabStop});
    c.push_back({113, K::PushButton, "&Hilfe", 76, 138, 38, 16, TabStop});
    c.push_back({2, K::PushButton, "&Zurück", 120, 138, 42, 16, TabStop});
    return c;
}

} // namespace

std::span<const DialogTemplate> ShellTemplates() {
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
             {1, K::DefPushButton, "&Zurück", 55, 88, 50, 16, TabStop},
         }},
        {"PASSWORD",
         "Passwort",
         0,
         0,
         200,
         98,
         Caption | SystemMenu | ModalFrame,
         {
             {108, K::GreyRect, "", 8, 8, 184, 58},
             {105, K::Static, "", 14, 13, 172, 9},
             {107, K::Edit, "", 14, 23, 172, 12, Password | AutoHScroll | Border | TabStop},
             {106, K::Static, "", 14, 39, 172, 9},
             {104, K::Edit, "", 14, 49, 172, 12, Password | AutoHScroll | Border | TabStop},
             {1, K::DefPushButton, "&neu einstellen", 8, 74, 70, 16, TabStop},
             {102, K::PushButton, "&Hilfe", 84, 74, 40, 16, TabStop},
             {103, K::PushButton, "&Zurück", 130, 74, 62, 16, TabStop},
         }},
        {"PWABFRAG",
         "Passwort abfragen...",
         0,
         0,
         180,
         82,
         Caption | ModalFrame,
         {
             {103, K::GreyRect, "", 8, 8, 164, 42},
             {-1, K::Static, "Bitte geben Sie Ihr Passwort ein", 14, 14, 152, 9},
             {402, K::Edit, "", 14, 28, 152, 12, Password | AutoHScroll | Border | TabStop},
             {1, K::DefPushButton, "&OK", 8, 58, 60, 16, TabStop},
             {401, K::PushButton, "&Programmende", 100, 58, 72, 16, TabStop},
         }},
        {"HINGRUND", "Hintergrund auswählen...", 0, 0, 170, 160, Caption | SystemMenu | ModalFrame,
         hintergrundControls()},
        {"ZEITRAUM", "Aktuellen Tag auswählen...", 0, 0, 318, 136, Caption | SystemMenu | ModalFrame,
         zeitraumControls()},
    };
    return all;
}

extern const platform::MenuTemplate DiaryMenu;
extern const std::array<platform::StringTemplate, 45> DiaryStrings;

void RegisterDiaryResources() {
    RegisterDialogTemplates(ShellTemplates());
    RegisterDialogTemplates(DiaryEditorTemplates());
    RegisterDialogTemplates(DiaryListTemplates());
    RegisterMenu(DiaryMenu);
    RegisterStrings(DiaryStrings);
}

} // namespace resources
