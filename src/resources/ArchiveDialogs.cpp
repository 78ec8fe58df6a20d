// Templates of the archive dialog and the drive dialog (places in dialog units).
#include "DiaryDialogs.h"
#include "controls/ArchiveControls.h"

#include <vector>

namespace resources {

using namespace platform;
using K = ControlKind;

// Gives both dialogs as a view of a list with static lifetime, which RegisterDiaryResources()
// passes on to the registration.
std::span<const DialogTemplate> ArchiveTemplates() {
    // Some controls start hidden and need code to show them. In "ARCHIV" the progress frame and
    // its text have a strip of their own from 167 to 183, between the check box and the buttons.
    // In "LAUFWERK" the waiting frame covers 6 to 144 and 98 to 116, the very place of the three
    // buttons, so these have to be hidden while it is shown. Each BottomRightMark ends at its
    // dialog's size, 299 + 1 = 300 and 213 + 1 = 214 for "ARCHIV", and must move when the size
    // changes.
    static const std::vector<DialogTemplate> all = {
        {"ARCHIV",
         "Archivierung...",
         0,
         0,
         300,
         214,
         Caption | SystemMenu | ModalFrame,
         {
             {ArchiveControl::DiaryListCaption, K::Edit, "", 8, 8, 138, 12, Disabled | Border},
             {ArchiveControl::PointsListCaption, K::Edit, "", 154, 8, 138, 12, Disabled | Border},
             {ArchiveControl::DiaryFileList, K::ListBox, "", 8, 20, 138, 110,
              Sorted | MultipleSel | VScroll | Border | TabStop},
             {ArchiveControl::PointsFileList, K::ListBox, "", 154, 20, 138, 110,
              Sorted | MultipleSel | VScroll | Border | TabStop},
             {ArchiveControl::SelectAllDiaryButton, K::PushButton, "Alle &TB auswählen", 8, 134, 68, 14, TabStop},
             {ArchiveControl::ClearSelectionButton, K::PushButton, "Auswahl aufhe&ben", 78, 134, 68, 14, TabStop},
             {ArchiveControl::SelectAllPointsButton, K::PushButton, "Alle &PS auswählen", 154, 134, 68, 14, TabStop},
             {ArchiveControl::DeleteAfterArchiving, K::CheckBox, "Löschen bei Archivieren...", 8, 154, 138, 10,
              TabStop},
             {ArchiveControl::ProgressFrame, K::BlackFrame, "", 6, 167, 288, 16, Hidden},
             {ArchiveControl::ProgressText, K::Edit, "", 8, 169, 284, 12, Hidden | ReadOnly},
             {ArchiveControl::RunButton, K::PushButton, "Archi&vieren", 8, 188, 60, 20, TabStop},
             {ArchiveControl::LabelButton, K::PushButton, "&Etikett...", 72, 188, 50, 20, TabStop},
             {ArchiveControl::HelpButton, K::PushButton, "&Hilfe", 204, 194, 40, 14, TabStop},
             {ArchiveControl::BackButton, K::PushButton, "&Zurück", 248, 194, 44, 14, TabStop},
             {ArchiveControl::TopLeftMark, K::Edit, "", 0, 0, 1, 1, Disabled | Hidden},
             {ArchiveControl::BottomRightMark, K::Edit, "", 299, 213, 1, 1, Disabled | Hidden},
         }},
        {"LAUFWERK",
         "Archivierung...",
         0,
         0,
         150,
         122,
         Caption | SystemMenu | ModalFrame,
         {
             {DriveControl::DriveCaption, K::Static, "", 8, 8, 134, 12},
             {DriveControl::DriveList, K::ListBox, "", 8, 20, 134, 72, Sorted | VScroll | Border | TabStop},
             {DriveControl::OkButton, K::DefPushButton, "&OK", 8, 100, 40, 14, TabStop},
             {DriveControl::HelpButton, K::PushButton, "&Hilfe", 52, 100, 40, 14, TabStop},
             {DriveControl::BackButton, K::PushButton, "&Zurück", 96, 100, 46, 14, TabStop},
             {DriveControl::WaitFrame, K::BlackFrame, "", 6, 98, 138, 18, Hidden},
             {DriveControl::WaitText, K::Static, "Bitte Warten ...", 8, 101, 134, 12, Hidden | Centre},
             {DriveControl::TopLeftMark, K::Static, "Text", 0, 0, 1, 1, Hidden | Disabled},
             {DriveControl::BottomRightMark, K::Static, "Text", 149, 121, 1, 1, Hidden | Disabled},
         }},
    };
    // The span refers to the static list, so it remains usable after the return; a list local to
    // the call would be destroyed here.
    return all;
}

} // namespace resources
