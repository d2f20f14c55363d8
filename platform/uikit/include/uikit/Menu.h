#pragma once

#include <memory>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"
#include "uikit/Types.h"

namespace uikit {

// A popup menu: entries with a command id and text, separators and sub-menus. Shown through the
// prompter (Prompter::TrackPopupMenu).
class KVX_API Menu {
public:
    struct Item {
        int id = 0;
        CString text;
        bool separator = false;
        bool checked = false;
        bool enabled = true;
        CString bitmapPath;  // shown beside the entry, empty for none
        std::unique_ptr<Menu> popup;
    };

    void AppendMenu(unsigned flags, int id, const CString& text);
    void AppendSeparator() { AppendMenu(MF_SEPARATOR, 0, L""); }
    Menu* AppendPopup(const CString& text);  // the new sub-menu, owned by this menu
    // Finds the entry by command id, here and in sub-menus; null when none.
    Item* FindItem(int id);
    // Gives the entry new flags, id and text (by command id); false when no entry has the id.
    bool ModifyMenu(int id, unsigned flags, int newId, const CString& text);
    // Removes the entry with the id; false when none.
    bool RemoveMenu(int id);
    bool SetItemBitmap(int id, const CString& path);
    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    const Item& GetItem(int index) const { return m_items[static_cast<size_t>(index)]; }
    const std::vector<Item>& Items() const { return m_items; }
    void Clear() { m_items.clear(); }

    // Shows the menu at the screen point through the prompter; the chosen id or 0.
    int Track(Point screen);

private:
    std::vector<Item> m_items;
};

}  // namespace uikit
