// Control ids of "ABOUT", the program's about box: its template, its procedure and the tests name
// them from here.
#pragma once

namespace AboutControl {
enum : int {
    BackButton = 1, // the layer's IDOK
};
} // namespace AboutControl
