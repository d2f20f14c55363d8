#pragma once

// The fonts' configuration of this program's drawing: the system's font folders and caches with only
// the rules its PDFs rely on (below). Set before the first drawing; a FONTCONFIG_FILE of the caller's
// is left to take effect.
void UseBatchFontConfiguration();
