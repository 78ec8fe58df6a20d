// The brushes, pens and screen fonts that the main window creates and every dialog and report
// shares.
#pragma once
#include <array>

#include "platform/Dc.h"

// The shared brushes; their indexes are also the frame styles of DrawPanelFrame.
enum SharedBrushIndex : int {
    BrushMaroon = 0,     // 128, 0, 0
    BrushGreen = 1,      // 0, 128, 0: the outer ring of every panel frame
    BrushDarkRed = 2,    // 128, 0, 0
    BrushNavy = 3,       // 0, 0, 127
    BrushOlive = 4,      // 127, 127, 0
    BrushWhite = 5,      // 255, 255, 255
    BrushGrey = 6,       // 128, 128, 128: name and day bands, chart bars
    BrushPointsBar = 7,  // 127, 127, 0
    BrushTitleStrip = 8, // 0, 127, 127: the strip behind a dialog's title
    BrushStatistics = 9, // 27, 127, 128
    BrushBand = 10,      // 0, 128, 127: main window bands, caption bars, chart tables
    BrushLightCyan = 11, // 127, 255, 255
    SharedBrushCount = 12,
};
extern std::array<platform::Brush, SharedBrushCount> SharedBrushes;

enum SharedPenIndex {
    PenBlue,
    PenGreen,
    PenRed,
    PenDotted,
    PenDashed,
    PenBlack1,
    PenBlack2,
    PenBlack3,
    SharedPenCount
};
extern std::array<platform::Pen, SharedPenCount> SharedPens;

// The shared screen font of a FontSelector value (9 to 25); the temporary-font slot otherwise.
platform::FontSpec SharedFont(int selector);
extern platform::FontSpec TemporaryFont;

// Creates the brushes and pens in colour, or all white and black on a monochrome screen
// (ColourScreen false).
void CreateSharedObjects();
