#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "Arbor/TreeWidgets.h"
#include "PopUpDlg.h"
#include "Reservoir/IProjTreeData.h"
#include "TreeStateStore.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "uikit/Prompter.h"

// The owner of popups as the trees are: a registry that owns each popup by its id, and a log of
// what the popups reported, in order.
struct PopupOwner : INodeState {
    std::map<int, std::unique_ptr<CPopUpDlg>> registry;
    std::vector<std::string> log;

    template <typename T>
    T* Open(std::unique_ptr<T> popup, uikit::Point at = {100, 100}, uikit::HTREEITEM item = nullptr,
            uikit::Window* parent = nullptr)
    {
        T* raw = popup.get();
        registry[raw->GetPopupId()] = std::move(popup);
        raw->SetOwner(this);
        raw->SetItem(item);
        raw->SetPosition(at.x, at.y);
        raw->Create(parent);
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

// Node trees of one node class, given as an outline of (depth, name) lines; by default "全部" > 甲,
// 乙 (乙 > 乙一, 乙二). Keys are the prefix and the name; the nodes live as long as this object.
class Nodes {
public:
    using Outline = std::vector<std::pair<int, const wchar_t*>>;
    template <typename Node>
    TavrelQX_Tree::NodeTree Make(const wchar_t* prefix,
                                 const Outline& outline = {
                                     {0, L"全部"}, {1, L"甲"}, {1, L"乙"}, {2, L"乙一"}, {2, L"乙二"}})
    {
        std::vector<TavrelQX_Tree::NodeTree> open;  // the last component of each depth
        for (const auto& line : outline) {
            auto node = std::make_unique<Node>();
            node->strName = line.second;
            node->strKey = CString(prefix) + line.second;
            node->strCode = L"7&" + node->strKey;
            auto c = std::make_shared<TavrelQX_Tree::CNodeComponent>(node.get());
            m_nodes.push_back(std::move(node));
            open.resize(static_cast<size_t>(line.first) + 1);
            if (line.first > 0) open[static_cast<size_t>(line.first) - 1]->AddChild(c);
            open[static_cast<size_t>(line.first)] = c;
        }
        return open.empty() ? nullptr : open[0];
    }

private:
    std::vector<std::unique_ptr<TavrelQX_Tree::BaseNode>> m_nodes;
};

// Popups of a test keep their state files in a user folder of the test's own process (test programs
// run side by side), emptied before each test; the popups left open are released at the end.
struct PopupStateFiles : ::testing::Test {
    PopupOwner owner;
    void SetUp() override
    {
        GetWaypointsInit()->SetServerName(CString::Formatted(L"arbor-popups-%d", static_cast<int>(getpid())));
        for (const wchar_t* f : {L"AZTree.xml", L"TJTree.xml", L"GJTree.xml", L"ZJTree.xml"})
            os::DeleteFile(GetWaypoints()->GetUserDataDir() + f);
    }
    void TearDown() override
    {
        owner.registry.clear();
        os::DeleteTree(GetWaypoints()->GetServerDataDir());
        GetWaypointsInit()->SetServerName(L"");
    }
};

// 1 nothing, 2 the first item below the root, 3 everything checked.
inline void Choose(CCheckTree& tree, int state)
{
    uikit::HTREEITEM root = tree.GetRootItem();
    if (!root) return;
    tree.SetCheckState(root, uikit::IndexToStateImageMask(state == 3 ? 3 : 1), uikit::TVIS_STATEIMAGEMASK, true);
    if (state == 2)
        tree.SetCheckState(tree.GetChildItem(root), uikit::IndexToStateImageMask(3), uikit::TVIS_STATEIMAGEMASK, true);
}

// Each item as "text index" (with "+" when expanded), depth first.
inline void Checks(uikit::TreeCtrl& tree, uikit::HTREEITEM item, std::vector<std::wstring>& out)
{
    for (; item; item = tree.GetNextSiblingItem(item)) {
        out.push_back(std::wstring(tree.GetItemText(item)) + L" " + std::to_wstring(tree.GetStateImageIndex(item)) +
                      (tree.GetItemState(item, uikit::TVIS_EXPANDED) ? L"+" : L""));
        Checks(tree, tree.GetChildItem(item), out);
    }
}
inline std::vector<std::wstring> Checks(uikit::TreeCtrl& tree)
{
    std::vector<std::wstring> out;
    Checks(tree, tree.GetRootItem(), out);
    return out;
}

// Closes the popup with Esc, answering the one box expected (none when empty); the log of the
// owner afterwards.
inline std::vector<std::string> Close(CPopUpDlg* popup, PopupOwner& owner, const wchar_t* box)
{
    uikit::ScriptedPrompter prompter;
    if (box) prompter.ExpectBox(box, uikit::IDOK, uikit::MB_OK | uikit::MB_ICONWARNING);
    popup->SendMessage(uikit::WM_CLOSE);
    EXPECT_TRUE(prompter.AllAnswered()) << (box ? "box" : "no box");
    EXPECT_TRUE(prompter.Failures().empty()) << (box ? "box" : "no box");
    return owner.log;
}

inline std::vector<std::string> Closed(int state, int id)
{
    return {"apply " + std::to_string(state), "release " + std::to_string(id)};
}
