// Control ids of the installation dialog "SETUP".
#pragma once

namespace SetupControl {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Text = 101;
inline constexpr int Progress = 102;
inline constexpr int Directory = 103;
} // namespace SetupControl
