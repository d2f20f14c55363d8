#pragma once

#include "os/Export.h"
#include "uikit/Types.h"

namespace uikit {

class Button;

// A flat push button of the design's skinned dialogs: its face, a one-pixel frame, another frame
// colour while the pointer is over it, and the text colour. Set before the button is on screen: it is
// then drawn by the kit (its click is the left button's release over it). Plain state headless.
struct ButtonLook {
    Colour face = Rgb(245, 245, 245);
    Colour frame = Rgb(191, 191, 191);
    Colour hoverFrame = Rgb(98, 135, 177);
    Colour text = Rgb(0, 0, 0);
};
KVX_API void SetButtonLook(Button& button, const ButtonLook& look);
// Null for a button without a look of its own.
KVX_API const ButtonLook* GetButtonLook(const Button& button);
// The pointer's entering and leaving (on screen the toolkit's enter and leave events).
KVX_API void ButtonMouseEnter(Button& button);
KVX_API void ButtonMouseLeave(Button& button);
KVX_API bool IsButtonHovered(const Button& button);
// The frame colour the button shows now (CLR_DEFAULT without a look).
KVX_API Colour GetShownFrameColour(const Button& button);

}  // namespace uikit
