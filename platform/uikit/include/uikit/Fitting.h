#pragma once

#include "os/Export.h"
#include "uikit/Types.h"

namespace uikit {

class Window;

// The size a control needs to show all of itself, as the toolkit measures it on screen (a check box its
// box, its text and the spacing between them, in the kit's style). Without a window on screen: its
// text's extent, with room for the box of a check box or radio button. For windows placed by code,
// which no sizer fits.
KVX_API Size FittingSizeOf(const Window& window);

}  // namespace uikit
