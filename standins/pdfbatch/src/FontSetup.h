#pragma once

// The fonts' configuration of this program's drawing: the folder of the drawings' text face alone, with
// the system's rules its PDFs rely on (src/FontSetup.cpp). Set before the first drawing; a
// FONTCONFIG_FILE of the caller's is left to take effect, and without the text face the system's
// configuration stays.
void UseBatchFontConfiguration();
