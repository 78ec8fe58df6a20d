// The accelerator table "KOLIBANT". Character entries fire on the typed character: Ctrl+M and
// Enter both type 13, Ctrl+H and Backspace both type 8.
#include "DiaryResources.h"

#include <array>

namespace resources {
namespace {

using platform::Accelerator;
using Kind = platform::Accelerator::Kind;

constexpr Accelerator key(int virtualKey, int command, bool shift = false, bool control = false, bool alt = false) {
    return Accelerator{Kind::VirtualKey, virtualKey, shift, control, alt, command};
}
constexpr Accelerator character(int code, int command) { return Accelerator{Kind::Character, code, false, false, false, command}; }

const std::array<Accelerator, 42> Table = {
    key(platform::VK_F4, 1700, false, false, true),
    key(platform::VK_F1, 5200),
    key(platform::VK_F2, 1100),
    key(platform::VK_F3, 1200),
    key(platform::VK_F4, 1350),
    key(platform::VK_F5, 1450),
    key(platform::VK_F6, 1500),
    character(5, 2100),
    character(1, 2150),
    character(3, 2300),
    character(10, 2400),
    character(7, 2450),
    character(2, 2500),
    character(6, 2550),
    character(13, 2600),
    character(12, 2650),
    character(8, 2700),
    character(11, 2750),
    character(19, 2800),
    character(14, 2850),
    character(20, 2900),
    character(4, 2950),
    key(platform::VK_F1, 3100, true),
    key(platform::VK_F2, 3200, true),
    key(platform::VK_F3, 3300, true),
    key(platform::VK_F4, 3350, true),
    key(platform::VK_F5, 3510, true),
    key(platform::VK_F6, 3520, true),
    key(platform::VK_F7, 3530, true),
    key(platform::VK_F8, 3540, true),
    key(platform::VK_F9, 3545, true),
    key(platform::VK_F10, 3550, true),
    key(platform::VK_F1, 3610, false, true),
    key(platform::VK_F2, 3620, false, true),
    character('A', 4100),
    character('Y', 4150),
    character('P', 4250),
    character('S', 4300),
    character('N', 4400),
    character('D', 4500),
    character('G', 4550),
    character('H', 4600),
};

} // namespace

std::span<const Accelerator> DiaryAccelerators() { return Table; }

} // namespace resources
