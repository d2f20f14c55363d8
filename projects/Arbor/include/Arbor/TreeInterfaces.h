#pragma once

#include "os/Export.h"
#include "uikit/TreeCtrl.h"

// What the tree widgets tell their owner, the project panel. No destructor: the owner is never
// deleted through it.
class KVX_API ITreeResponse {
public:
    // 0 after a click on an item's label or icon; 2 after a click on its button, a scroll or a resize.
    virtual void OnItemResponse(int code) = 0;
    // A click on the item's document link icon.
    virtual void OnDocLinkClick(uikit::HTREEITEM item) = 0;
    // A click on the item's cockpit link icon.
    virtual void OnVedivovLinkClick(uikit::HTREEITEM item) = 0;

protected:
    ~ITreeResponse() = default;
};

// The owner of the tree popups: a closing popup reports its check state, then asks to be released.
class KVX_API INodeState {
public:
    virtual ~INodeState() = default;
    virtual int ApplyCheckState(uikit::HTREEITEM item, int checkState) = 0;
    // The owner drops and deletes the popup; nothing of it may be touched afterwards.
    virtual void ReleasePopup(int popupId) = 0;
};

// What the popups and the tab window ask the panel.
class KVX_API ITreePopupDlgMng {
public:
    virtual ~ITreePopupDlgMng() = default;
    // True exactly when the cost tab (index 1) is active.
    virtual bool IsCostTabActive() = 0;
};
