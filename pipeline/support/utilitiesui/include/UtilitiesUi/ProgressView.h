#pragma once

#include "os/Export.h"

// Makes every progress box of Utilities (GetExProgress) made from now on draw itself as a pop-up
// box of the UI kit over its parent window. A program with a UI calls it once after InitUi.
KVX_API void InstallProgressView();
