#pragma once

#include "uikit/BitmapButton.h"

namespace uikit {

// A small picture button lying in the free right end of a tab window's strip. The tab window
// places it in its AdjustTabs.
class KVX_API TabButton : public BitmapButton {
public:
    using BitmapButton::BitmapButton;
};

}  // namespace uikit
