#pragma once

#include "uikit/TreeCtrl.h"

// The style of the project trees' check-box trees, as the tests build them.
constexpr unsigned kCheckStyle =
    uikit::TVS_HASBUTTONS | uikit::TVS_HASLINES | uikit::TVS_LINESATROOT | uikit::TVS_CHECKBOXES;
