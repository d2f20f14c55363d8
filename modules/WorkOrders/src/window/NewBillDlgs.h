#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Arbor/TreeWidgets.h"
#include "Reservoir/IProjTreeData.h"
#include "WorkOrderData/WorkOrderData.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Grid.h"
#include "uikit/ImageList.h"
#include "uikit/ListCtrl.h"
#include "uikit/SearchEdit.h"

namespace WorkOrders {

// ---- task selection ----

// The task text of a checked structure tree ("、" between items, "；" between groups, "：" after a
// partly checked group), without the final "；".
CString BuildTaskText(const uikit::TreeCtrl& tree, uikit::HTREEITEM root);
// The analysis filter of the checked tree and the state to restore it from.
void BuildTaskFilter(const uikit::TreeCtrl& tree, uikit::HTREEITEM root, StDimFilter& filter,
                     std::vector<TavrelQX_Tree::TJTreeNode>& state);

// The task popup: the project's civil-works structure with check boxes.
class CTreeSelDlg : public uikit::Dialog {
public:
    static constexpr int kTemplateId = 15005;
    enum : int { IDC_TREE = 15001 };
    CTreeSelDlg(int projId, uikit::Point anchor, std::vector<TavrelQX_Tree::TJTreeNode> state);
    ~CTreeSelDlg() override;
    CCheckTree& Tree() { return *m_tree; }
    const StDimFilter& Filter() const { return m_filter; }
    const CString& TaskText() const { return m_taskText; }
    const std::vector<TavrelQX_Tree::TJTreeNode>& State() const { return m_state; }
    // Fills the tree from a structure tree (the data layer's, or a test's) and restores the state.
    void Fill(const TavrelQX_Tree::NodeTree& root);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillFrom(const TavrelQX_Tree::NodeTree& component, uikit::HTREEITEM parent);
    void Restore();

    int m_projId;
    uikit::Point m_anchor;
    std::vector<TavrelQX_Tree::TJTreeNode> m_state;
    TavrelQX_Tree::NodeTree m_root;
    bool m_filled = false;
    StDimFilter m_filter;
    CString m_taskText;
    uikit::ImageList m_stateImages;
    std::unique_ptr<CCheckTree> m_tree;
    std::unique_ptr<uikit::Button> m_ok, m_cancel;
};

// ---- bill-item selection ----

// The search box of the item selection: a plain edit in 宋体 13 with the clear button 15001 (bitmaps
// 15010 and 15011) at its inner right end; a cleared search posts 15000 to the dialog.
class CMySearchBox : public uikit::SearchEdit {
public:
    enum : int { IDC_CLEAR = 15001, IDB_CLEAR = 15010, IDB_CLEAR_HOT = 15011 };
    static constexpr unsigned WM_SEARCH_CLEARED = 15000;
    explicit CMySearchBox(int id);
    // The button over the box's right end; the box is on its parent at that rectangle.
    bool CreateClearButton(const uikit::Rect& boxRect);
};

// The candidates' grid of the item selection: it shows the dialog's candidates (which it does not own;
// item rows point into them), filtered by a search text, item rows silver while chosen, and with chapters
// shown a group row "A%d" for each chapter with a group row "B%d" under it for each section, the items
// under their section.
class CQDGridCtrl : public uikit::GridCtrl {
public:
    static constexpr uikit::Colour kChosen = uikit::Rgb(192, 192, 192);
    static constexpr uikit::Colour kNotChosen = uikit::Rgb(255, 255, 255);
    explicit CQDGridCtrl(int id);
    // The dialog's candidates; while null the grid shows nothing.
    void SetCandidates(const std::vector<StDispQDCandidate*>* candidates) { m_candidates = candidates; }
    // All candidates for an empty text; else, in list order, those whose code, or else name, contains it.
    std::vector<StDispQDCandidate*> FilterCandidates(const CString& text) const;
    // Rebuilds the grid from the candidates the text filters; numbers restart at 1.
    void Fill(bool chapters, const CString& text);
    // The background of every cell of an existing row.
    void SetRowColor(int row, uikit::Colour colour);
    // Every item row's candidate chosen (chapter rows have none).
    void MarkAllRows();
    // Every item row coloured by its candidate's state (silver chosen, white not), the rows as they are.
    void ColourItemRows();
    // The candidates the last fill showed.
    const std::vector<StDispQDCandidate*>& Shown() const { return m_shown; }
    // The candidates of a row: the item's own, or all of a chapter row's.
    std::vector<StDispQDCandidate*> RowCandidates(int row) const;
    bool IsChapterRow(int row) const;

protected:
    bool PreTranslateDblClk(int row, int column) override;

private:
    const std::vector<StDispQDCandidate*>* m_candidates = nullptr;
    std::vector<StDispQDCandidate*> m_shown;
    // Per row: the candidates it stands for (one for an item row), and whether it is a chapter row.
    std::vector<std::vector<StDispQDCandidate*>> m_rows;
    std::vector<bool> m_chapterRows;
};

// "清单选择": the candidates of the chosen tasks, the chosen codes beside them. The choice is
// remembered for the next opening in the process.
class CDispatchQDDlg : public uikit::Dialog {
public:
    static constexpr int kTemplateId = 15003;
    enum : int {
        IDC_SEARCH = 15012,
        IDC_FIND = 15013,
        IDC_ADD = 15015,
        IDC_REMOVE = 15016,
        IDC_ADDALL = 15017,
        IDC_REMOVEALL = 15006,
        IDC_CHAPTERS = 15011,
        IDC_LIST = 5018
    };
    CDispatchQDDlg(KVXWorkOrders::IDispatchCondition* condition, const StDimFilter& filter);
    ~CDispatchQDDlg() override;
    const std::vector<CString>& Codes() const { return m_codes; }
    CQDGridCtrl& Grid() { return *m_grid; }
    uikit::ListCtrl& List() { return *m_list; }
    CMySearchBox& Search() { return *m_search; }
    // The candidates shown after the search text (code, else name, contains it).
    const std::vector<StDispQDCandidate*>& Shown() const { return m_grid->Shown(); }
    // "显示分部": chapter rows ("A1", "B1", ...) above their items.
    void ShowChapters(bool on);
    uikit::CheckBox& ChaptersBox() { return *m_chapters; }
    // A double-click on a row: an item toggles; a chapter row toggles its items by its first one. The grid
    // keeps its rows (folds and scrolling stay): they are recoloured and unselected.
    void ToggleRow(int row);
    // ">": the current row a chapter row, every item below it; an item row, every selected item row.
    void ChooseFromGrid();
    void Choose(const CString& code, bool chosen);
    static void ForgetRememberedChoice();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ApplySearch();
    void Refill();
    void RefillList();

    KVXWorkOrders::IDispatchCondition* m_condition;
    StDimFilter m_filter;
    std::vector<StDispQDCandidate*> m_candidates;
    // The text of the last search (typing alone searches nothing).
    CString m_searchText;
    std::vector<CString> m_codes;
    std::unique_ptr<uikit::GroupBox> m_candidateBox, m_chosenBox;
    std::unique_ptr<uikit::CheckBox> m_chapters;
    std::unique_ptr<CMySearchBox> m_search;
    std::unique_ptr<uikit::Button> m_find;
    std::unique_ptr<CQDGridCtrl> m_grid;
    std::unique_ptr<uikit::ListCtrl> m_list;
    std::unique_ptr<uikit::Button> m_add, m_remove, m_addAll, m_removeAll, m_ok, m_cancel;
};

// ---- the new bill ----

class CNewListDlg : public uikit::Dialog {
public:
    static constexpr int kTemplateId = 15004;
    enum : int {
        IDC_TASKS = 15002,
        IDC_TEAM = 15020,
        IDC_TASKTEXT = 15021,
        IDC_CODES = 15022,
        IDC_REMARK = 15023,
        IDC_ITEMS = 15024
    };
    CNewListDlg(std::function<void()> logUse);
    ~CNewListDlg() override;
    void SetTeamName(const CString& name) { m_team = name; }
    void SetCondition(KVXWorkOrders::IDispatchCondition* condition) { m_condition = condition; }
    void GetResult(std::vector<StDimFilter>& filters, std::vector<CString>& codes, CString& team, CString& remark,
                   CString& taskText) const;
    uikit::ComboBox& Team() { return *m_teamBox; }
    uikit::Edit& Remark() { return *m_remark; }
    uikit::Edit& CodesEdit() { return *m_codesEdit; }
    uikit::Edit& TaskEdit() { return *m_taskEdit; }
    // The tasks' popup and the item selection, as their buttons open them.
    void ChooseTasks();
    void ChooseItems();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::function<void()> m_logUse;
    KVXWorkOrders::IDispatchCondition* m_condition = nullptr;
    StDimFilter m_filter;
    std::vector<CString> m_codes;
    CString m_team, m_taskText, m_remarkText;
    std::vector<TavrelQX_Tree::TJTreeNode> m_state;
    std::vector<std::unique_ptr<uikit::StaticText>> m_labels;
    std::unique_ptr<uikit::ComboBox> m_teamBox;
    std::unique_ptr<uikit::Edit> m_taskEdit, m_codesEdit, m_remark;
    std::unique_ptr<uikit::Button> m_tasks, m_items, m_ok, m_cancel;
};

}  // namespace WorkOrders
