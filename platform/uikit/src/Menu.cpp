/*
 * Builds and edits a tree of menu items in which a popup item owns its submenu, and hands the tree
 * to the current prompter to be shown. Edits look an item up by id, the menu's own level before
 * its submenus.
 */
#include "uikit/Menu.h"

#include "uikit/Prompter.h"

namespace uikit {

void Menu::AppendMenu(unsigned flags, int id, const CString& text)
{
    Item item;
    item.id = id;
    item.text = text;
    item.separator = (flags & MF_SEPARATOR) != 0;
    item.checked = (flags & MF_CHECKED) != 0;
    item.enabled = (flags & MF_GRAYED) == 0;
    m_items.push_back(std::move(item));
}

Menu* Menu::AppendPopup(const CString& text)
{
    Item item;
    item.text = text;
    item.popup = std::make_unique<Menu>();
    // Taken before the move; the submenu lives on the heap, so the returned pointer stays good
    // when m_items grows.
    Menu* sub = item.popup.get();
    m_items.push_back(std::move(item));
    return sub;
}

Menu::Item* Menu::FindItem(int id)
{
    for (auto& item : m_items) {
        // Separators and popup items are passed over, since their id is no command: AppendPopup,
        // for one, sets none.
        if (!item.separator && !item.popup && item.id == id) return &item;
    }
    for (auto& item : m_items) {
        if (item.popup) {
            if (Item* found = item.popup->FindItem(id)) return found;
        }
    }
    return nullptr;
}

bool Menu::ModifyMenu(int id, unsigned flags, int newId, const CString& text)
{
    Item* item = FindItem(id);
    if (!item) return false;
    item->id = newId;
    item->text = text;
    item->separator = (flags & MF_SEPARATOR) != 0;
    item->checked = (flags & MF_CHECKED) != 0;
    return true;
}

bool Menu::RemoveMenu(int id)
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (!it->separator && !it->popup && it->id == id) {
            m_items.erase(it);
            return true;
        }
    }
    for (auto& item : m_items) {
        if (item.popup && item.popup->RemoveMenu(id)) return true;
    }
    return false;
}

bool Menu::SetItemBitmap(int id, const CString& path)
{
    Item* item = FindItem(id);
    if (!item) return false;
    item->bitmapPath = path;
    return true;
}

int Menu::Track(Point screen) { return GetPrompter().TrackPopupMenu(*this, screen); }

}  // namespace uikit
