// The print layout and fonts dialog "DRUMENU", and the font list entries it shares with the diary
// editor's face list.
#pragma once
#include <cstdint>

#include "platform/Fonts.h"
#include "platform/Window.h"

intptr_t DRUMENUMSGPROC(platform::Window& dialog, const platform::Message& message);

// Adds the entries of a face to the face list of the asking dialog (the diary editor's list while
// CurrentPrintKind is 101, else this dialog's): "Name (TrueType)" for an outline face, one entry per
// size for a raster face (through FONTFUNC2). Entries the 40-byte face field cannot hold are left out.
void FONTFUNC1(platform::Window& dialog, const platform::FontFace& face);
// One raster size: "Name,height,width".
void FONTFUNC2(platform::Window& dialog, const platform::FontFace& face, int height, int width);
