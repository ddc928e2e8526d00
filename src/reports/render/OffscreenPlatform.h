// OffscreenPlatform: programs that draw pages without showing them (the
// command line, tests) need Qt Gui even where no display is; Qt's
// offscreen platform serves them then.
#pragma once

namespace tavrel::reports::render {

// Asks Qt for its offscreen platform unless a platform was chosen or a
// display is at hand. Call before the QGuiApplication is made.
void UseOffscreenWithoutDisplay();

}  // namespace tavrel::reports::render
