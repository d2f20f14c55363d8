#pragma once

#include <memory>
#include <set>
#include <vector>

#include "Reservoir/IProjTreeData.h"
#include "Reservoir/TreeNodes.h"
#include "UploadDialogs.h"
#include "uikit/GridItems.h"
#include "uikit/ImageList.h"
#include "uikit/TreeCtrl.h"

// Where the project goes: the organisation tree; the result is a project department, possibly with
// a node below it.
class CUploadSiteDlg : public CBaseULDlg {
public:
    enum { IDD = 3003, IDC_TREE = 3018, IDC_OK = 3027, IDC_CANCEL = 3028 };
    // mode 1: quantity projects, 0: cost projects.
    explicit CUploadSiteDlg(int mode);
    int DeptID = -1, NodeID = -1, NodeKind = -1;
    CString Name;

    uikit::TreeCtrl& Tree() { return *m_tree; }
    bool IsOkEnabled() const;
    // The tree item showing the node of that kind and id; null when none.
    uikit::HTREEITEM FindNode(int kind, int id) const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    class SiteTree;
    void Insert(const TavrelQX_Tree::NodeTree& component, uikit::HTREEITEM parent);
    void UpdateOk();
    const TavrelQX_Tree::NodeInfo* NodeOf(uikit::HTREEITEM item) const;
    int m_mode;
    TavrelQX_Tree::NodeTree m_root;
    uikit::ImageList m_images{uikit::Size{16, 16}};
    std::vector<std::unique_ptr<uikit::Window>> m_controls;
    uikit::TreeCtrl* m_tree;
    uikit::Button* m_ok;
};

// The users grid: a header click ticks every box while some are unticked (images 0 and 1) and unticks
// all but the fixed users' when all are ticked (image 2); the header image is recomputed after it.
class CAuthUsrGridCtrl : public uikit::HeaderSelGridCtrl {
public:
    explicit CAuthUsrGridCtrl(int id) : HeaderSelGridCtrl(id) {}

protected:
    void OnLButtonUp(unsigned keys, uikit::Point point) override;
};

// Who may see the uploaded project: the department's users with a check each, uploaders marked
// "上传人".
class CUploadAuthDlg : public CBaseULDlg, public uikit::ISelAll {
public:
    enum { IDD = 3006, IDC_FRAME = 3024, IDC_GRID = 8011, IDC_OK = 3022, IDC_CANCEL = 3023 };
    CUploadAuthDlg();
    AuthUserList Chosen, DeptUsers, Uploaders;
    std::set<int> Fixed;

    CAuthUsrGridCtrl& Grid() { return *m_grid; }
    int SelectAll() override;
    int UnSelectAll() override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::vector<std::unique_ptr<uikit::Window>> m_controls;
    CAuthUsrGridCtrl* m_grid;
    uikit::ImageList m_headerImages{uikit::Size{12, 12}};
};
