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

// What a dialog mode loads and hands out.
struct ModeInfo {
    int dataKind = 0;
    int ctrlKind = 0;  // 0 list, 1 glyph list, 2 grouped list
    bool sectionsUsable = false;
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

    // Before the libraries come: whether the mode offers "显示分部", and the kind of the chosen-items
    // list it starts with (0 list, 1 glyph list, 2 grouped list).
    bool OffersSections() const;
    int StartingListKind() const { return m_mode == 1 || m_mode == 2 ? 2 : 0; }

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
    // The rebar modes' list kind for the shown library (glyphs for "钢筋（汇总）"); -1 in other modes.
    int ListKindOfLibrary() const;

    // On a worker: the shown library's items into the lists the grid fills from, and the mode's data
    // kind.
    void LoadItems(CandidateLists& lists);
    int DataKind() const { return m_dataKind; }
    // How the grid shows the loaded items: with section rows (by "显示分部" where the mode has them),
    // numbered (the cost kinds).
    int ShownSections() const;
    int ShownNumbering() const { return m_mode == 3 ? 1 : 0; }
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
