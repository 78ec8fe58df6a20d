/*
 * Translates the face names used by the program into font families to draw with, and builds the
 * list of faces on offer. The list joins a fixed set of faces with the installed scalable families
 * and is sorted by name. Its entries keep their own names; MappedFontFamily is a separate step
 * that turns such a name into a family.
 */
#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>
#include <cctype>

namespace platform {
namespace {

std::string lowered(std::string text) {
    // The cast matters: tolower is undefined for negative char values.
    for (auto& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::string MappedFontFamily(const std::string& face) {
    std::string key = lowered(face);
    if (key == "arial" || key == "helv" || key == "helvetica" || key == "ms sans serif" || key == "swiss" ||
        key == "system" || key.empty())
        return "Liberation Sans";
    if (key == "roman" || key == "times new roman" || key == "tms rmn" || key == "times" || key == "ms serif")
        return "Liberation Serif";
    // Modern is a proportional stroke face; the fixed-pitch faces map to a monospaced one.
    if (key == "modern") return "Liberation Sans";
    if (key == "courier" || key == "courier new" || key == "terminal" || key == "fixedsys") return "Liberation Mono";
    // An unknown face goes back as given, with its case kept, not as the lowered key.
    return face;
}

std::vector<FontFace> EnumerateFonts() {
    std::vector<FontFace> faces = {
        {"Arial", true, {}},
        {"Courier New", true, {}},
        {"Roman", true, {}},
        {"Times New Roman", true, {}},
        {"Modern", true, {}},
        {"System", false, {{16, 7}, {20, 9}, {24, 11}}},
        {"Terminal", false, {{8, 8}, {12, 8}, {18, 10}}},
        {"Courier", false, {{10, 8}, {13, 8}, {16, 9}}},
    };
    // Installed scalable families beyond the period faces.
    for (const QString& family : QFontDatabase::families()) {
        if (!QFontDatabase::isSmoothlyScalable(family)) continue;
        std::string name = family.toStdString();
        // Bytes of UTF-8 sequences fail this test whether char is signed or not.
        bool plainAscii = std::all_of(name.begin(), name.end(), [](char c) { return c > 31 && c < 127; });
        if (!plainAscii || name.size() > 30) continue;
        // Keeps an installed family from being listed twice when a fixed entry already has exactly
        // that name.
        if (std::none_of(faces.begin(), faces.end(), [&](const FontFace& f) { return f.name == name; }))
            faces.push_back({name, true, {}});
    }
    std::sort(faces.begin(), faces.end(), [](const FontFace& a, const FontFace& b) { return a.name < b.name; });
    return faces;
}

} // namespace platform
