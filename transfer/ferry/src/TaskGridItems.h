#pragma once

#include "TransferRecords/ProjXUnit.h"
#include "os/CString.h"
#include "uikit/GridItems.h"
#include "uikit/ImageList.h"

namespace Ferry {

// The kind text a record's ProjType shows as (exact comparison; other values as they are).
CString ProjectKindText(const CString& projType);
// The status icon of a record: 3 paused; 4 or 5 failure; otherwise active upload or download.
int StatusIconIndex(const BaseProjXUnit& record);
// A speed in bytes per second as the speed cell shows it ("" for 0 and other negatives).
CString SpeedText(int bytesPerSecond);
// A size in bytes as the size cell shows it ("" for 0).
CString SizeText(int bytes);

// The four status images: bitmap 147's three, then bitmap 133's, with RGB(192,192,192) transparent.
// Empty when the pictures are missing.
uikit::ImageList CreateStatusImages();

// The status cell: its own copy of the status images and the task's icon.
class CIconGridItem : public uikit::GridIconItem {
public:
    CIconGridItem(const uikit::ImageList& images, int index) : uikit::GridIconItem(images, index) {}
};

// The progress cell: a percentage out of 100.
class CProgressItem : public uikit::GridProgressItem {
public:
    explicit CProgressItem(int percent = 0) : uikit::GridProgressItem(percent, 100) {}
};

// The speed cell: bytes per second, shown by SpeedText.
class CDlSpeedItem : public uikit::GridItem {
public:
    explicit CDlSpeedItem(int bytesPerSecond = 0) : uikit::GridItem(uikit::GridValue(bytesPerSecond)) {}
    CString GetLabel() const override { return SpeedText(GetValue().GetInt()); }
    uikit::InPlaceEdit OnCreateInPlaceEdit() override { return {}; }
};

// The size cell: bytes, shown by SizeText.
class CProjSizeItem : public uikit::GridItem {
public:
    explicit CProjSizeItem(int bytes = 0) : uikit::GridItem(uikit::GridValue(bytes)) {}
    CString GetLabel() const override { return SizeText(GetValue().GetInt()); }
    uikit::InPlaceEdit OnCreateInPlaceEdit() override { return {}; }
};

}  // namespace Ferry
