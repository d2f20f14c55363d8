#pragma once

#include <vector>

#include "uikit/Types.h"

// The feedback dialog's geometry: control ids, the placement formulas, the picture strip's cells and
// the picture fits, apart from any window so that tests check them as numbers.
namespace feedback {

// Control ids of dialog 102.
enum ControlId {
    kIdScreenshot = 50,
    kIdAddPicture = 51,
    kIdSubmit = 52,
    kIdCancel = 53,
    kIdContact = 54,
    kIdTypeLabel = 100,
    kIdType = 101,
    kIdTypeWarning = 102,
    kIdContentWarning = 103,
    kIdContentLabel = 104,
    kIdContent = 105,
    kIdContactLabel = 106,
    kIdPictures = 107,
    kIdPictureClose = 987,
};

constexpr int kMaxShownPictures = 4;
constexpr int kStripInset = 4;
constexpr int kCloseButtonSize = 20;

struct Placement {
    int id = 0;
    uikit::Rect rect;
};

// x, y, width, height as a rectangle.
inline uikit::Rect XYWH(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

// The strip's height L: a quarter of the client width less 20 while it shows a picture, else 0.
int StripHeight(int clientWidth, bool showsPictures);
// Every control's rectangle for a client area of W x H.
std::vector<Placement> DialogLayout(int clientWidth, int clientHeight, bool showsPictures);
// The window's new outer height when the strip has become empty or not: shrinks or grows by
// int((Wo - 20) * 0.25).
int ResizedHeight(int outerWidth, int outerHeight, bool becameEmpty);

// Thumbnail i of the strip's client rectangle: cells of a quarter of its width, inset 4 pixels.
uikit::Rect StripCell(const uikit::Rect& client, int index);
// Where a picture of w x h is drawn in a thumbnail: fitted by height when portrait, else by width,
// centred the other way, one pixel inside.
uikit::Rect FitThumbnail(const uikit::Rect& client, int width, int height);
// Where the preview draws a picture of w x h: its natural size when it fits, else fitted by its
// longer side; centred.
uikit::Rect FitPreview(const uikit::Rect& client, int width, int height);

}  // namespace feedback
