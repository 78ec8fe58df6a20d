// Font faces the programs can offer, in the platform's forms.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct FontFace {
    std::string name;                       // ANSI face name
    bool scalable = true;                   // outline face (listed as "Name (TrueType)")
    std::vector<std::pair<int, int>> sizes; // raster faces: the fixed (height, width) pairs
};

// Scalable faces of the period (mapped to installed fonts) and the raster faces "System",
// "Terminal" and "Courier" with their fixed sizes; sorted by name.
std::vector<FontFace> EnumerateFonts();

// The installed family a period face is drawn with ("Arial" -> "Liberation Sans").
std::string MappedFontFamily(const std::string& face);

} // namespace platform
