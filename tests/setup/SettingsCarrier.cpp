// A program file that carries a settings block in its own section, as the diary's does.
#include <array>
#include <cstdio>

__attribute__((section(".lorimak_settings"), used)) std::array<unsigned char, 406> SettingsBlockOfTheCarrier{1, 2, 3};

int main() { return SettingsBlockOfTheCarrier[0] == 1 ? 0 : 1; }
