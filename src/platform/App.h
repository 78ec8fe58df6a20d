// The application object: created once by each program's main and by GUI tests.
#pragma once

namespace platform {

// Creates the toolkit's application object (idempotent). Call before any window is made.
void InitApplication(int& argc, char** argv);
// Delivers the events already waiting, without waiting for more (tests use it to let paints and
// timers happen; a long job uses it to see a click on its cancel button).
void ProcessEvents();
// Lets the windows repaint and answer the window system during a long piece of work, without user
// input (which could start other work in the middle of it). Cheap enough to call often.
void KeepResponsive();

} // namespace platform
