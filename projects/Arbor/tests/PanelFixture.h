/*
 * Builds small organisation trees in memory and puts a panel over them for the panel tests. The
 * fake makes fresh nodes on each fetch and counts fetches and clears, which lets a test see when
 * the panel goes back to its data. The fixture constructs the panel but does not create its
 * window, so a test can still adjust the data before calling Create. Its helpers look items up by
 * their shown text.
 */
#pragma once

// A stand-in for the data layer's tree object with a small organisation, and a panel over it in a
// state folder of the test process's own.

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CommonKit/SoapFault.h"
#include "ProjTreeShow.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "uikit/Prompter.h"

// Owns every node it has made until it is destroyed. The tree components are built on plain
// pointers to these nodes, so a tree from an earlier fetch keeps valid nodes after a later one.
class FakeOrgTreeData : public TavrelQX_Tree::IProjTreeData {
public:
    using Node = TavrelQX_Tree::NodeInfo;
    using NodeTree = TavrelQX_Tree::NodeTree;

    // Every fetch builds new nodes, as the data layer does after ClearTrees.
    NodeTree GetOrgTree(int mode, int) override
    {
        // Counts every request, even one for a mode that has no tree. Mode 1 is the cost tree and
        // mode 2 the quantity tree.
        ++fetches;
        if (mode == 1) return CostTree();
        if (mode == 2) return QuantityTree();
        return nullptr;
    }
    NodeTree GetOrgTreeById(int mode, int id) override
    {
        // Answers only for the quantity tree and only for ids a test has registered. The
        // registered function runs on each call, so it can build new nodes every time.
        if (mode != 2) return nullptr;
        auto it = reloaded.find(id);
        return it == reloaded.end() ? nullptr : it->second();
    }
    NodeTree GetStructTree(int kind, int) override
    {
        // Recorded before the answer is decided, so refused requests appear in the list too.
        structKinds.push_back(kind);
        if (!structAnswers) return nullptr;
        // The node class of the discipline, as the condition popups expect: "全部" with one floor.
        auto node = [kind]() -> std::unique_ptr<TavrelQX_Tree::BaseNode> {
            // Kinds up to 4 get the TJ class, 5 to 8 the AZ class and the rest the GJ class; kind
            // 5, for example, gives an AZTreeNode.
            if (kind <= 4) return std::make_unique<TavrelQX_Tree::TJTreeNode>();
            if (kind <= 8) return std::make_unique<TavrelQX_Tree::AZTreeNode>();
            return std::make_unique<TavrelQX_Tree::GJTreeNode>();
        };
        auto root = node(), floor = node();
        root->strName = L"全部";
        root->strKey = L"root";
        floor->strName = L"一层";
        floor->strKey = L"f1";
        auto top = std::make_shared<TavrelQX_Tree::CNodeComponent>(root.get());
        top->AddChild(std::make_shared<TavrelQX_Tree::CNodeComponent>(floor.get()));
        // Moving the owning pointers does not move the nodes, so the components built above still
        // point at them.
        m_structNodes.push_back(std::move(root));
        m_structNodes.push_back(std::move(floor));
        return top;
    }
    // Only counts the call. The nodes stay in place, since trees still held by the panel may refer
    // to them.
    void ClearTrees() override { ++cleared; }
    int GetTreeFilter() override { return 1; }
    bool GetUnitProjModelTreeGJ(const CString&, std::vector<ModelLevelItem>&) override { return false; }
    bool GetUnitProjModelTreeTJ(const CString&, std::vector<ModelLevelItem>&) override { return false; }
    bool GetUnitProjModelTreeAZFloor(const CString&, std::vector<CString>&) override { return false; }
    bool GetUnitProjModelTreeAZProf(const CString&, std::vector<ModelLevelItem>&) override { return false; }
    bool GetUnitProjModelTreeAZSys(const CString&, std::vector<ModelSysItem>&) override { return false; }
    int GetTreeMode() override { return mode; }
    void SetTreeMode(int m) override { mode = m; }
    void GetUnitProjsByOrg(int, std::vector<ProjectRecord*>&) override {}
    NodeTree GetDeptProxyProjects(int) override { return nullptr; }

    NodeTree Make(int type, const wchar_t* id, const wchar_t* name, const wchar_t* extra = L"",
                  const wchar_t* owner = L"", uint32_t flags = 0)
    {
        auto node = std::make_unique<Node>();
        node->nType = type;
        node->strId = id;
        node->strName = name;
        node->strExtra = extra;
        node->strOwner = owner;
        node->nFlags = flags;
        // Joins type and id, so type 8 with id 80 has the key 8_80. Nodes with the same type and
        // id therefore share a key.
        node->strKey = CString::Formatted(L"%d_%s", type, id);
        auto component = std::make_shared<TavrelQX_Tree::CNodeComponent>(node.get());
        m_nodes.push_back(std::move(node));
        return component;
    }
    // Returns the child, so that a tree can be written from the top down with each result serving
    // as the next parent.
    static NodeTree Add(const NodeTree& parent, NodeTree child)
    {
        parent->AddChild(child);
        return child;
    }

    // 公司 > 工程部 > 一号项目 > 一标段(B1) > 主楼 > 土建 (模型一, 模型二), 安装 (模型三); 二号项目 > 钢筋 > 模型四.
    NodeTree QuantityTree()
    {
        NodeTree root = Make(1, L"1", L"公司");
        NodeTree dept = Add(root, Make(2, L"2", L"工程部"));
        NodeTree p1 = Add(dept, Make(3, L"10", L"一号项目", L"", L"", TavrelQX_Tree::BaseNode::kFlagHasPlan));
        FillProject10(p1);
        NodeTree p2 = Add(dept, Make(3, L"11", L"二号项目"));
        NodeTree rebar = Add(p2, Make(7, L"72", L"钢筋", L"钢筋预算"));
        Add(rebar, Make(8, L"83", L"模型四", L"钢筋预算"));
        return root;
    }
    void FillProject10(const NodeTree& project)
    {
        NodeTree section = Add(project, Make(5, L"50", L"一标段", L"", L"B1"));
        NodeTree single = Add(section, Make(6, L"60", L"主楼"));
        // Two models under one parent: checking just one of them leaves 土建 partly checked, which
        // the refresh test relies on.
        NodeTree civil = Add(single, Make(7, L"70", L"土建", L"土建预算"));
        Add(civil, Make(8, L"80", L"模型一", L"土建预算", L"",
                        TavrelQX_Tree::BaseNode::kFlagHasPlan | TavrelQX_Tree::BaseNode::kFlagHasCockpit));
        Add(civil, Make(8, L"81", L"模型二", L"土建预算"));
        NodeTree install = Add(single, Make(7, L"71", L"安装", L"安装预算"));
        Add(install, Make(8, L"82", L"模型三", L"安装预算"));
    }
    // 公司 > 工程部 > 一号项目 > 标段 > 单项 > 造价一 (土建, 钢筋, 安装, 其他, 措施).
    NodeTree CostTree()
    {
        NodeTree root = Make(1, L"1", L"公司");
        NodeTree dept = Add(root, Make(2, L"2", L"工程部"));
        NodeTree p1 = Add(dept, Make(3, L"10", L"一号项目"));
        NodeTree section = Add(p1, Make(16, L"160", L"标段"));
        NodeTree single = Add(section, Make(17, L"170", L"单项"));
        NodeTree unit = Add(single, Make(18, L"90", L"造价一", L"造价工程"));
        // The five parts have the same type, id and owner, hence the same key 43_90, and differ
        // only in name. Code that tells them apart has to look at the name.
        for (const wchar_t* part : {L"土建", L"钢筋", L"安装", L"其他", L"措施"})
            Add(unit, Make(43, L"90", part, L"", L"90"));
        return root;
    }

    int mode = 0;
    int cleared = 0;
    int fetches = 0;
    // When false, structure requests return no tree, though their kinds are still recorded.
    bool structAnswers = true;
    std::vector<int> structKinds;
    // Maps a node id to the function that builds its subtree for GetOrgTreeById.
    std::map<int, std::function<NodeTree()>> reloaded;

private:
    std::vector<std::unique_ptr<Node>> m_nodes;
    std::vector<std::unique_ptr<TavrelQX_Tree::BaseNode>> m_structNodes;
};

// A panel over the fake data, its OrgTree.xml in a folder of this process, and the main window's
// messages recorded.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the server name gives each test process its own folder, so programs
        // running side by side do not share a state file.
        GetWaypointsInit()->SetServerName(CString::Formatted(L"arbor-panel-%d", static_cast<int>(getpid())));
        // A file left behind would restore old checks and an old tab into the new panel.
        os::DeleteFile(GetWaypoints()->GetUserDataDir() + L"OrgTree.xml");
        // The callback captures the fixture, so TearDown has to replace it before the fixture goes
        // away.
        TKVX_TOOLBOX::SetMainWindowNotifier(
            [this](unsigned message, uintptr_t, intptr_t) { posts.push_back(message); });
        parent.MoveWindow(uikit::Rect{0, 0, 300, 500});
        // The edit right is passed at construction, so changing canEdit afterwards has no effect
        // on this panel.
        panel = std::make_unique<CProjTreeShow>(&data, canEdit);
        panel->SetStateUser([] { return CString(L"tester"); });
    }
    void TearDown() override
    {
        // The panel goes first, while the data and the parent window it works with still exist.
        panel.reset();
        TKVX_TOOLBOX::SetMainWindowNotifier({});
        // Done before the server name is reset, as the name decides which folder this is.
        os::DeleteTree(GetWaypoints()->GetServerDataDir());
        GetWaypointsInit()->SetServerName(L"");
    }

    // Compares the shown text and returns the first match in tree order, or null if there is none.
    // A section with a code is shown as 一标段(B1), so it is not found by its bare name.
    uikit::HTREEITEM Find(CQXTreeBase& tree, const CString& name)
    {
        uikit::HTREEITEM found = nullptr;
        Visit(tree, tree.Tree().GetRootItem(), [&](uikit::HTREEITEM item) {
            if (!found && tree.Tree().GetItemText(item) == name) found = item;
        });
        return found;
    }
    // Visits the item, its descendants and then its following siblings, each parent before its
    // children. A null item ends the walk, so an empty tree is allowed.
    template <typename F>
    void Visit(CQXTreeBase& tree, uikit::HTREEITEM item, F&& f)
    {
        for (; item; item = tree.Tree().GetNextSiblingItem(item)) {
            f(item);
            Visit(tree, tree.Tree().GetChildItem(item), f);
        }
    }
    // The name must exist in the tree, because the result of Find is passed on unchecked.
    int Check(CQXTreeBase& tree, const CString& name) { return tree.Tree().GetCheckIndex(Find(tree, name)); }
    void SetCheck(CQXTreeBase& tree, const CString& name, int state)
    {
        tree.SetItemCheckState(Find(tree, name), state);
    }
    bool Expanded(CQXTreeBase& tree, const CString& name)
    {
        return tree.Tree().GetItemState(Find(tree, name), uikit::TVIS_EXPANDED) != 0;
    }

    bool canEdit = true;
    FakeOrgTreeData data;
    uikit::Window parent;
    std::unique_ptr<CProjTreeShow> panel;
    // Keeps only the message numbers, in the order they were posted, without their parameters.
    std::vector<unsigned> posts;
};
