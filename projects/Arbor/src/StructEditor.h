#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "Arbor/TreeWidgets.h"
#include "Reservoir/FunctionLog.h"
#include "Reservoir/IActionLog.h"
#include "Reservoir/ISLBDDXMng.h"
#include "SvcOrgan/OrganServices.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/ImageList.h"

// The project structure editor: one user at a time adds, renames, reorders and deletes the bid
// sections ("标段") and single items ("单项") below one project (a department on the server). Every
// change goes to the server at once through the data layer's ISLBDDXMng; the order only when the
// editor closes.

// The data layer's objects the editor and the edit command call; each unset one is the data layer's
// own (tests set their stand-ins).
struct StructEditServices {
    ISLBDDXMng* items = nullptr;
    IQXFunctionLogMgr* uses = nullptr;
    IActionLog* log = nullptr;

    ISLBDDXMng& Items() const { return items ? *items : *GetSLBDDXInterface(); }
    IQXFunctionLogMgr& Uses() const { return uses ? *uses : *GetFunctionLogMgrInterface(); }
    IActionLog& Log() const;
    // Records a function use of the module "项目结构" with the project as its only project id.
    void LogUse(const wchar_t* function, int projectId) const;
};

// Item levels of the structure records (the records' nNodeType); the project is the editor's own.
namespace structlevel {
constexpr int kProject = -1;
constexpr int kBidSection = 1;
constexpr int kSingleItem = 2;
constexpr int kUnit = 3;  // kept in the list, never shown
}  // namespace structlevel

// The name and code of a bid section or single item (dialog 40067), checked before it ends with IDOK.
class CBDDXDlg : public uikit::Dialog {
public:
    enum Mode { kAddSection = 1, kEditSection = 2, kAddItem = 3, kEditItem = 4 };
    enum { IDD = 40067, kNameEdit = 40010, kCodeEdit = 40055, kOkButton = 40060, kCancelButton = 40062 };
    using Pair = std::pair<CString, CString>;  // code, name

    CBDDXDlg();
    void SetMode(int mode) { m_mode = mode; }
    void SetValues(const CString& code, const CString& name) { m_values = {code, name}; }
    void SetSiblings(std::vector<Pair> siblings) { m_siblings = std::move(siblings); }
    Pair GetValues() const { return m_values; }

    // True when the text holds one of the nine characters no name or code may hold; a character the
    // ANSI code page (GBK) cannot hold counts as one, as it would be stored as a question mark.
    static bool HasForbiddenChar(const CString& text);

protected:
    bool OnInitDialog() override;
    void OnOK() override { OnConfirm(); }  // Enter confirms, with the same checks as "确定"
    void OnConfirm();

private:
    int m_mode = 0;
    Pair m_values;
    std::vector<Pair> m_siblings;
    uikit::Edit* m_name = nullptr;
    uikit::Edit* m_code = nullptr;
};

class CDeptEditDlg;

// The editor's tree: no check boxes; bid sections and single items show their code in grey.
class CDeptEdTreeCtrl : public CItemGapTree {
public:
    explicit CDeptEdTreeCtrl(CDeptEditDlg* owner);
    NORQ_WSNS::SLBDDXNode* GetRecord(uikit::HTREEITEM item) const
    {
        return item ? reinterpret_cast<NORQ_WSNS::SLBDDXNode*>(GetItemData(item)) : nullptr;
    }

protected:
    void OnSelChanged() override;
    void OnKillFocus() override;
    void OnItemPostPaint(uikit::HTREEITEM item, uikit::ItemPainter& painter) override;

private:
    CDeptEditDlg* m_owner;
    uikit::ImageList m_images;
    uikit::HTREEITEM m_lastSelected = nullptr;
};

// The editor dialog (40066), run modally by the edit command while it holds the structure's lock.
class CDeptEditDlg : public uikit::Dialog {
public:
    enum {
        IDD = 40066,
        kTree = 40053,
        kAddSection = 40020,
        kAddItem = 40024,
        kMoveUp = 40030,
        kMoveDown = 40040,
        kDelete = 40049,
        kEdit = 40051
    };

    explicit CDeptEditDlg(StructEditServices services = {});
    ~CDeptEditDlg() override;

    // Fetches the project's structure; false (nothing built) when the fetch failed.
    bool Load(int projectId, const CString& projectName);
    // Whether anything was added, renamed, deleted or moved.
    bool IsChanged() const { return m_changed; }

    CDeptEdTreeCtrl& GetTree() { return *m_tree; }
    // The tree's text of a record: the name, with "(code)" after a bid section's or single item's.
    static CString ItemText(const NORQ_WSNS::SLBDDXNode& record);
    void UpdateButtons();

protected:
    bool OnInitDialog() override;
    void OnOK() override {}    // Enter does not end the editor
    void OnCancel() override;  // the close box (and, on screen, Escape) closes it: the new order is sent

private:
    void LogUse(const wchar_t* function) const { m_services.LogUse(function, m_projectId); }
    void InsertChildren(uikit::HTREEITEM parent, int parentId, bool underProject);
    uikit::HTREEITEM Insert(NORQ_WSNS::SLBDDXNode* record, uikit::HTREEITEM parent, uikit::HTREEITEM after);
    std::vector<CBDDXDlg::Pair> Siblings(uikit::HTREEITEM parent, uikit::HTREEITEM except) const;

    void OnAdd(int level);
    void OnEdit();
    void OnDelete();
    void OnMove(bool up);
    uikit::HTREEITEM CopySubtree(uikit::HTREEITEM from, uikit::HTREEITEM parent, uikit::HTREEITEM after);
    void SendOrder();

    StructEditServices m_services;
    std::vector<std::unique_ptr<NORQ_WSNS::SLBDDXNode>> m_records;
    NORQ_WSNS::SLBDDXNode m_root;
    int m_projectId = 0;
    bool m_changed = false;
    CDeptEdTreeCtrl* m_tree = nullptr;
};
