#pragma once

#include <utility>

#include "HoopsPicDlg.h"
#include "QXTreeBase.h"
#include "SelectionFilters.h"

// The cost tree (tab "造价"): projects with their bid sections, single items, cost unit projects and
// their discipline parts; a project's click lists its cost unit projects, a part's click opens its
// sub-tree popup, and a cost unit project with a 3-D model shows the picture button beside it.
class CQXZJTree : public CQXTreeBase {
public:
    CQXZJTree();
    ~CQXZJTree() override;

    bool Create(uikit::TabWindow& tabWnd, uikit::ImageList& images, uikit::ImageList& stateImages);

    void OnItemResponse(int flag) override;
    uikit::HTREEITEM InsertNode(TavrelQX_Tree::NodeInfo* node, uikit::HTREEITEM parent) override;

    void GetCheckedCostNodes(std::vector<StCostNode>& out);
    void GetCheckedCostModels(std::vector<ZJUnitProjSel>& out);

    static int ImageOf(const TavrelQX_Tree::NodeInfo& node);
    bool IsPictureShown() const { return m_picShown; }
    CHoopsPicDlg* GetPicture() const { return m_pic.get(); }
    void DropWidget() override;

private:
    // Shows the 3-D picture button beside a selected cost unit project with a model, else hides it.
    void UpdatePicture(uikit::HTREEITEM item);
    void HidePicture();
    // Opens the popup of a project or a discipline part.
    void OpenItemPopup(uikit::HTREEITEM item, uikit::Point position);

    // A child of the widget, made the first time a model is shown.
    std::unique_ptr<CHoopsPicDlg> m_pic;
    bool m_picShown = false;
};
