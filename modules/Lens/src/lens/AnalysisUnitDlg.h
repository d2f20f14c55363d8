#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "AnalysisChoice.h"
#include "ItemCache.h"
#include "LensGrid.h"
#include "SelectedCtrls.h"
#include "SelectionHistory.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/SearchEdit.h"

// The dialog in which the user picks the objects of an analysis, one library at a time: the
// library box, the candidate grid with search and sections, the chosen items beside it. Fetches run
// on a worker thread while the dialog is disabled and the progress window shows. The dialog holds the
// controls; what they show, what a choice means and what OK hands out are decided by its
// CAnalysisChoice.
namespace lens {

class CAnalysisUnitDlg : public uikit::Dialog {
public:
    enum {
        IDD = 5008,
        IDC_LIBRARY = 5036,
        IDC_GRID_HOLDER = 5037,
        IDC_LIST_HOLDER = 5038,
        IDC_GRID = 5017,
        IDC_SHOW_SECTIONS = 5009,
        IDC_SEARCH_BOX = 5010,
        IDC_SEARCH = 5004,
        IDC_ADD = 5005,
        IDC_REMOVE = 5006,
        IDC_ADD_ALL = 5007,
        IDC_REMOVE_ALL = 5011,
        IDC_CLEAR_BUTTON = 5016,
    };
    static constexpr unsigned WM_SEARCH_CLEARED = 5000;
    static constexpr unsigned WM_LIBRARIES_LOADED = 2324;
    static constexpr unsigned WM_ITEMS_LOADED = 2275;

    explicit CAnalysisUnitDlg(LensSources sources);
    ~CAnalysisUnitDlg() override;

    void SetMode(int mode) { m_choice.SetMode(mode); }
    int GetMode() const { return m_choice.GetMode(); }
    void SetRestore(bool restore) { m_choice.SetRestore(restore); }
    bool GetRestore() const { return m_choice.GetRestore(); }
    CAnalysisItemCache& Cache() { return m_choice.Cache(); }
    CAnalysisChoice& Choice() { return m_choice; }

    // After IDOK.
    const std::vector<StDimFilter>& GetConditions() const { return m_choice.Conditions(); }
    int GetDataKind() const { return m_choice.DataKind(); }
    CString GetSelectionText() const { return m_choice.SelectionText(); }
    // Empties the map and enters the current library's bill or norm items under their keys.
    void CollectItemRecords(std::map<CString, QDDEItemRecord>& map) { m_choice.CollectItemRecords(map); }

    // The controls, as the user meets them.
    uikit::ComboBox& LibraryBox() { return m_libraryBox; }
    CLensGrid& Grid() { return m_grid; }
    CSelectedCtrlProxy& Proxy() { return m_proxy; }
    uikit::CheckBox& ShowSections() { return m_showSections; }
    uikit::SearchEdit& SearchBox() { return m_searchBox; }
    uikit::Button& Button(int id);
    const CString& GetCurrentLibrary() const { return m_choice.Library(); }
    // A fetch is under way (the window stays disabled until its end has been handled).
    bool IsBusy() const { return m_busy; }
    CSelectionHistory& History() { return m_choice.History(); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnTimerStart();
    void BeginLibraries();
    intptr_t OnLibrariesLoaded();
    void BeginItems(bool forced);
    intptr_t OnItemsLoaded();
    void StartWorker(std::function<void()> work, unsigned doneMessage);
    void JoinWorker();

    void AddRow(uikit::GridRow* row);
    void AddHighlighted();
    void AddSubRows(uikit::GridRow* section);
    // The rows under an item's key marked as chosen, or no longer.
    void MarkRowsOf(const CString& key, bool marked);
    // The grid and the chosen list laid out again after a change; `dropCurrent` leaves no current row.
    void ShowChanges(bool dropCurrent);
    void OnAdd();
    void OnRemove();
    void OnAddAll();
    void OnRemoveAll();
    intptr_t OnDoubleClick();
    void LayOut();
    void OnShowSections();
    void OnSearch();
    intptr_t OnSearchCleared();
    void Refill(int numbering);
    void RebuildKeyRows();
    void ApplyPairs(const std::vector<std::pair<CString, CString>>& pairs, bool fromHistory);

    SelectedItem ItemOfRow(const uikit::GridRow& row) const;
    ISelectedCtrl* Active() const { return m_proxy.Active(); }

    CAnalysisChoice m_choice;
    uikit::ComboBox m_libraryBox;
    uikit::StaticText m_gridHolder;
    uikit::StaticText m_listHolder;
    CLensGrid m_grid;
    CSelectedCtrlProxy m_proxy;
    uikit::CheckBox m_showSections;
    uikit::SearchEdit m_searchBox;
    uikit::Button m_ok, m_cancel, m_search, m_add, m_remove, m_addAll, m_removeAll;
    uikit::GroupBox m_leftFrame, m_rightFrame;

    std::map<CString, std::vector<uikit::GridRow*>> m_keyRows;

    std::thread m_worker;
    std::atomic<bool> m_busy{false};
};

}  // namespace lens
