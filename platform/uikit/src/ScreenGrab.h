#pragma once

#include <vector>

namespace uikit {

// The pixels of the screen area (x, y, width, height) as RGB bytes, row by row, read from the X
// display (the toolkit's, as a void* so that this header pulls in no X names). False without one,
// or for an area not wholly on the screen.
bool GrabScreenRgb(void* x11Display, int x, int y, int width, int height, std::vector<unsigned char>& rgb);

}  // namespace uikit
