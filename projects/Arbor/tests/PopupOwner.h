#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PopUpDlg.h"

// The owner of popups as the trees are: a registry that owns each popup by its id, and a log of
// what the popups reported, in order.
struct PopupOwner : INodeState {
    std::map<int, std::unique_ptr<CPopUpDlg>> registry;
    std::vector<std::string> log;

    template <typename T>
    T* Open(std::unique_ptr<T> popup, uikit::Point at = {100, 100}, uikit::HTREEITEM item = nullptr)
    {
        T* raw = popup.get();
        registry[raw->GetPopupId()] = std::move(popup);
        raw->SetOwner(this);
        raw->SetItem(item);
        raw->SetPosition(at.x, at.y);
        raw->Create(nullptr);
        return raw;
    }
    int ApplyCheckState(uikit::HTREEITEM, int state) override
    {
        log.push_back("apply " + std::to_string(state));
        return 1;
    }
    void ReleasePopup(int id) override
    {
        log.push_back("release " + std::to_string(id));
        registry.erase(id);
    }
    bool Has(int id) const { return registry.count(id) != 0; }
};
