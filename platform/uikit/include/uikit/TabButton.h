#pragma once

#include "uikit/Controls.h"
#include "uikit/ImageList.h"

namespace uikit {

// A small picture button lying in the free right end of a tab window's strip: picture, tooltip and
// hand cursor as plain state; a click sends its id as a command up the parent chain. The tab window
// places it in its AdjustTabs.
class KVX_API TabButton : public Button {
public:
    explicit TabButton(int id = 0);
    void SetPicture(const Picture& picture);
    const Picture& GetPicture() const { return m_picture; }
    void SetTooltip(const CString& tooltip);
    CString GetTooltip() const { return m_tooltip; }
    void SetHandCursor(bool hand);
    bool HasHandCursor() const { return m_hand; }

protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;

private:
    Picture m_picture;
    CString m_tooltip;
    bool m_hand = false;
};

}  // namespace uikit
