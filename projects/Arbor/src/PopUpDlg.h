#pragma once

#include "Arbor/TreeInterfaces.h"
#include "uikit/Popup.h"

// The base of the popups that open beside a tree item: placed at a screen point (kept on the screen),
// dragged by its client area, closed when it loses activation. When its window is gone it reports a
// check state for its item to the owner (kinds 1 and 2) and asks the owner to release it.
class CPopUpDlg : public uikit::Popup {
public:
    explicit CPopUpDlg(int templateId);
    ~CPopUpDlg() override;

    // Set by the creator before Create.
    void SetOwner(INodeState* owner) { m_owner = owner; }
    void SetItem(uikit::HTREEITEM item) { m_item = item; }
    void SetPosition(int x, int y)
    {
        m_x = x;
        m_y = y;
    }
    int GetPopupId() const { return m_popupId; }
    uikit::HTREEITEM GetItem() const { return m_item; }
    // Creates the window modeless as a child of the parent at the position, and shows it.
    void Create(uikit::Window* parent);

    // 0: shows information only and reports nothing; 1 or 2: reports a check state for its item.
    virtual int GetPopupKind() { return 0; }
    // Stores what the user did; nonzero when the popup may close, 0 when it must stay open.
    virtual int SaveState() { return 0; }
    // 1 unchecked, 2 partly checked, 3 checked.
    virtual int GetCheckState() { return 0; }

protected:
    // Esc and the close on deactivation: saves (its message boxes do not close it) and, when the
    // save allows, destroys the window; the object lives on until the owner releases it.
    void OnCancel() override;
    void PostNcDestroy() override;

private:
    int m_x = 0;
    int m_y = 0;
    uikit::HTREEITEM m_item = nullptr;
    INodeState* m_owner = nullptr;
    int m_popupId;
    bool m_destroyed = false;
};
