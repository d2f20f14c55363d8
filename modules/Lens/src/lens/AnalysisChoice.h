#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Candidates.h"
#include "ItemCache.h"
#include "SelectedItem.h"
#include "SelectionHistory.h"

namespace lens {

// The dialog's modes, 1 to 16: what the caller asks the user to choose. Each has its own data kind.
enum Mode : int {
    kModeCostBill = 1,           // the cost estimate's bill items, grouped by library
    kModeCostNorm = 2,           // the cost estimate's norm items, grouped by library
    kModeCostResource = 3,       // the cost estimate's resources, one "library" per cost kind
    kModeCivilBill = 4,          // civil works' bill items
    kModeCivilNorm = 5,          // civil works' norm items
    kModeCivilPhysicalBill = 6,  // civil works' physical quantities of the bill edition, "土建（清单）"
    kModeCivilPhysicalNorm = 7,  // the same of the norm edition, "土建（定额）"
    kModeRebarSummary = 8,       // rebar by grade and diameter, "钢筋（汇总）"
    kModeRebarJoint = 9,         // rebar joints, "钢筋（接头）"
    kModeRebarBill = 10,
    kModeRebarNorm = 11,
    kModeInstallBill = 12,
    kModeInstallNorm = 13,
    kModeInstallConsumption = 14,  // installation consumption items, "安装（全部）"
    kModeInstallFittings = 15,     // installation fittings, "安装（配件）"
    kModeInstallOverHeight = 16,   // installation over-height items, "安装（超高）"
};

// The data layer's analysis kinds (its tree filter): 3 to 5 cost, 6 to 9 rebar, 10 to 14 installation,
// 15 to 18 civil works.
enum DataKind : int {
    kKindCostBill = 3,
    kKindCostNorm = 4,
    kKindCostResource = 5,
    kKindRebarBill = 6,
    kKindRebarNorm = 7,
    kKindRebarSummary = 8,
    kKindRebarJoint = 9,
    kKindInstallBill = 10,
    kKindInstallNorm = 11,
    kKindInstallConsumption = 12,
    kKindInstallFittings = 13,
    kKindInstallOverHeight = 14,
    kKindCivilBill = 15,
    kKindCivilNorm = 16,
    kKindCivilPhysicalBill = 17,
    kKindCivilPhysicalNorm = 18,
};

// The kinds of the chosen-items list.
enum ListKind : int { kListPlain = 0, kListGlyphs = 1, kListGrouped = 2 };

// What a dialog mode loads and hands out.
struct ModeInfo {
    int dataKind = 0;
    int ctrlKind = kListPlain;
    bool sectionsUsable = false;  // the grid can show section rows ("显示分部")
    const wchar_t* conditionKey = L"";
};
// The mode's row of the table; null for a mode outside 1 to 16.
const ModeInfo* FindMode(int mode);

// The decisions of the analysis-object dialog apart from its controls: the mode's libraries and the
// one shown first, the items a library loads and how the grid shows them, an item's key and texts, the
// items brought back from the history or from an earlier choice, and what OK hands out and keeps (the
// conditions, the selection text, the history). The dialog shows what this decides and hands it the
// user's choices.
class CAnalysisChoice {
public:
    explicit CAnalysisChoice(LensSources sources);
    CAnalysisChoice(const CAnalysisChoice&) = delete;
    CAnalysisChoice& operator=(const CAnalysisChoice&) = delete;

    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    // The mode's row of the table; null for a mode outside 1 to 16.
    const ModeInfo* Mode() const { return FindMode(m_mode); }
    void SetRestore(bool restore) { m_restore = restore; }
    bool GetRestore() const { return m_restore; }
    CAnalysisItemCache& Cache() { return *m_cache; }
    CSelectionHistory& History() { return *m_history; }
    // The function-use record, when the sources give one.
    void LogUse() const;

    // Before the libraries come: whether the mode offers "显示分部" (a mode outside the table does), and
    // the kind of the chosen-items list it starts with (grouped by library for the cost items).
    bool OffersSections() const;
    int StartingListKind() const
    {
        return m_mode == kModeCostBill || m_mode == kModeCostNorm ? kListGrouped : kListPlain;
    }

    // On a worker: the mode's libraries.
    void LoadLibraries();
    // The libraries in the library box's order ("其他" last).
    const std::vector<CString>& Libraries() const { return m_libraries; }
    // The library to show first, -1 for none: when restoring, the first whose name starts with the
    // history's (case aside, as the box finds it), restoring ending when there is none or the list
    // differs from the history's; otherwise the one remembered for the mode, else the first.
    int FirstLibrary();
    // The library the user chose; false when it is the one shown and the load is not forced.
    bool TakeLibrary(const CString& name, bool forced);
    const CString& Library() const { return m_library; }
    // The rebar modes' list kind for the shown library (glyphs for "钢筋（汇总）", the grade and
    // diameter texts); -1 in other modes.
    int ListKindOfLibrary() const;

    // On a worker: the shown library's items into the lists the grid fills from, and the mode's data
    // kind.
    void LoadItems(CandidateLists& lists);
    int DataKind() const { return m_dataKind; }
    // How the grid shows the loaded items: with section rows (by "显示分部" where the mode has them),
    // numbered (the cost resources, whose rows have no code of their own).
    int ShownSections() const;
    int ShownNumbering() const { return m_mode == kModeCostResource ? 1 : 0; }
    void SetShowSections(bool show) { m_showSections = show ? 1 : 0; }
    int ShowSectionsFlag() const { return m_showSections; }
    void SetSearchText(const CString& text) { m_searchText = text; }
    const CString& SearchText() const { return m_searchText; }

    // The items to bring back after a load: the history's when restoring (restoring then ends), else
    // those remembered for the shown library. False when none are brought (no library shown).
    bool ItemsToBringBack(std::vector<std::pair<CString, CString>>& pairs, bool& fromHistory);
    // A pair no shown row carries: a cost item of another library kept by the history comes back as it
    // was stored; nothing for the others.
    bool StoredItem(const CString& key, const CString& content, bool fromHistory, SelectedItem& item) const;
    // The chosen item of a candidate row: its shown text and its data (the record it stands for).
    SelectedItem ItemOf(const CString& display, uintptr_t data) const;
    // The text a chosen item shows in the selection text.
    CString DisplayOfContent(const CString& content) const;

    // OK with the chosen items: the data layer's tree filter, the conditions, the selection text and the
    // history written. False, with nothing done, without any item.
    bool Confirm(const std::vector<SelectedItem>& items);
    const std::vector<StDimFilter>& Conditions() const { return m_conditions; }
    const CString& SelectionText() const { return m_selectionText; }
    // Empties the map and enters the shown library's bill or norm items under their keys.
    void CollectItemRecords(std::map<CString, QDDEItemRecord>& map);

private:
    CString LibraryListInfo() const;

    LensSources m_sources;
    std::unique_ptr<CSelectionHistory> m_history;
    std::unique_ptr<CAnalysisItemCache> m_cache;
    bool m_restore = true;
    int m_dataKind = 0;
    int m_mode = 0;
    CString m_library;
    int m_showSections = 1;
    CString m_searchText;
    std::vector<CString> m_libraries;
    std::vector<ItemRecordT*> m_loaded;
    std::vector<StDimFilter> m_conditions;
    CString m_selectionText;
};

}  // namespace lens
