#pragma once

#include <memory>
#include <string>
#include <vector>

#include "os/Export.h"
#include "uikit/TreeCtrl.h"

namespace QVIMViewer {
namespace View {
class HBaseView;
}

namespace Model {

// A node of the loaded model's tree (floor, component type, component).
class KVX_API IHoopsModelTree {
public:
    virtual ~IHoopsModelTree() = default;
    virtual std::vector<IHoopsModelTree*> GetChildren() const = 0;
    virtual long GetSegmentKey() const = 0;  // 0 for none
    virtual std::wstring GetName() const = 0;
};

}  // namespace Model

namespace Operation {

// The component tree: a check-box tree of floors, component types and components of the view's
// model. A user's check or uncheck hides or shows the node through HideNode.
class KVX_API CUIShowTree {
public:
    explicit CUIShowTree(View::HBaseView* view);
    virtual ~CUIShowTree();
    CUIShowTree(const CUIShowTree&) = delete;
    CUIShowTree& operator=(const CUIShowTree&) = delete;

    // Makes the tree control inside the parent.
    bool CreateTree(uikit::Window* parent);
    // Fills the tree from the loaded model ("/include library/model/<floor>/<type>/<component>"),
    // everything checked. False without a tree or a model.
    bool Initial();
    // Hides (or shows) a node of the model; the plain tree sets the node's visibility texts.
    virtual void HideNode(Model::IHoopsModelTree* node, bool hide);

    uikit::TreeCtrl* GetTreeCtrl() const;
    Model::IHoopsModelTree* GetNode(uikit::HTREEITEM item) const;
    uikit::HTREEITEM FindItem(const std::wstring& path) const;  // "floor/type/component"
    View::HBaseView* GetHoopsView() const { return m_view; }

private:
    class Tree;
    class Node;
    void OnCheck(uikit::HTREEITEM item);
    View::HBaseView* m_view;
    std::unique_ptr<Tree> m_tree;
    std::vector<std::unique_ptr<Node>> m_nodes;
};

}  // namespace Operation
}  // namespace QVIMViewer
