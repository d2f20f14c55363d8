#pragma once

// The fonts' configuration of this program's drawing: only the faces its PDFs meet, with the rules they
// rely on (src/FontSetup.cpp). Set before the first drawing; a FONTCONFIG_FILE of the caller's is left to
// take effect, and without the text face's file the system's configuration stays.
void UseBatchFontConfiguration();
