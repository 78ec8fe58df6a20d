// The accelerator table "KOLIBANT". Character entries fire on the typed character: Ctrl+M and
// Enter both type 13, Ctrl+H and Backspace both type 8.
#include "Commands.h"
#include "DiaryResources.h"

#include <array>

namespace resources {
namespace {

using platform::Accelerator;
using Kind = platform::Accelerator::Kind;

// Takes the command before the modifiers, whereas Accelerator stores it last, so the order changes
// on the way through. Modifiers that are left out stay false: key(VK_F4, DiaryPrintDay) is plain
// F4, and the same key with the fifth argument true is Alt+F4.
constexpr Accelerator key(int virtualKey, int command, bool shift = false, bool control = false, bool alt = false) {
    return Accelerator{Kind::VirtualKey, virtualKey, shift, control, alt, command};
}
// Leaves all three modifier flags false, because a Ctrl combination is already part of the code: 5
// is the character that Ctrl+E types. A letter entry holds the capital's code, so 'A' is stored as
// 65, not as the 97 of a small a.
constexpr Accelerator character(int code, int command) {
    return Accelerator{Kind::Character, code, false, false, false, command};
}

// The 42 has to follow the number of rows: one row too many does not compile, while one too few
// leaves an empty entry at the end. F1 to F4 stand here several times and differ only in their
// modifiers; F1 alone opens the help contents, with Shift the daily horoscope and with Ctrl the
// archive.
const std::array<Accelerator, 42> Table = {
    key(platform::VK_F4, Command::ProgramEnd, false, false, true),
    key(platform::VK_F1, Command::HelpContents),
    key(platform::VK_F2, Command::DiaryEntry),
    key(platform::VK_F3, Command::DiaryList),
    key(platform::VK_F4, Command::DiaryPrintDay),
    key(platform::VK_F5, Command::DiaryMonthChart),
    key(platform::VK_F6, Command::DiaryYearChart),
    character(5, Command::PointsEntry),
    character(1, Command::PointsList),
    character(3, Command::PointsPrintDay),
    character(10, Command::PointsYearChart),
    character(7, Command::PointsMonthTotal),
    character(2, Command::PointsMonthBeruf),
    character(6, Command::PointsMonthFinanzen),
    character(13, Command::PointsMonthFamilie),
    character(12, Command::PointsMonthLiebe),
    character(8, Command::PointsMonthHobby),
    character(11, Command::PointsMonthKultur),
    character(19, Command::PointsMonthSport),
    character(14, Command::PointsMonthEssen),
    character(20, Command::PointsMonthTrinken),
    character(4, Command::PointsMonthGesundheit),
    key(platform::VK_F1, Command::DailyHoroscope, true),
    key(platform::VK_F2, Command::MonthlyHoroscope, true),
    key(platform::VK_F3, Command::YearlyHoroscope, true),
    key(platform::VK_F4, Command::ZodiacSign, true),
    key(platform::VK_F5, Command::Addresses, true),
    key(platform::VK_F6, Command::AddressOverview, true),
    key(platform::VK_F7, Command::AddressPrint, true),
    key(platform::VK_F8, Command::MergeFile, true),
    key(platform::VK_F9, Command::MergeFields, true),
    key(platform::VK_F10, Command::SpecialDays, true),
    key(platform::VK_F1, Command::Archive, false, true),
    key(platform::VK_F2, Command::Restore, false, true),
    character('A', Command::ChooseDay),
    character('Y', Command::SystemDate),
    character('P', Command::ChangePassword),
    character('S', Command::StandardPassword),
    character('N', Command::ChangeName),
    character('D', Command::PrintLayout),
    character('G', Command::ChartLayout),
    character('H', Command::Background),
};

} // namespace

// Hands out a view of Table, not a copy. Table has static storage, so the span stays valid for as
// long as the program runs.
std::span<const Accelerator> DiaryAccelerators() { return Table; }

} // namespace resources
