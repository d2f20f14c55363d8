#pragma once

#include <map>
#include <set>
#include <vector>

#include "Candidates.h"
#include "ItemCache.h"
#include "SelectedCtrls.h"

// The grid of candidate items in the analysis-object dialog: columns by data kind, the lists sorted
// and filtered by the search text, duplicates dropped, section rows from chapter paths or
// categories, and the rows in the selected list marked silver.
namespace lens {

// A rebar grade glyph beside its diameter; the value is "<grade>-<diameter>".
class CSteelGradeDiaItem : public uikit::CBorderGridItem {
public:
    using CBorderGridItem::CBorderGridItem;
    void OnDrawValue(uikit::ItemPainter& painter, uikit::Rect rect) override;
};

// The lists a fill reads are its CandidateLists (the dialog's choice fills them).
class CLensGrid : public uikit::GridCtrl, public CandidateLists {
public:
    explicit CLensGrid(int id = 5017);

    void LoadKind(int kind, int showSections, const CString& text, int numbering);
    void FillRows(const CString& text, int showSections, int numbering);
    static void MarkRow(uikit::GridRow* row, bool mark);
    bool AreAllRowsMarked() const;
    static bool IsRowMarked(const uikit::GridRow* row);
    // Section rows carry no key and are never chosen.
    static bool IsSectionRow(const uikit::GridRow* row) { return row && row->IsGroup(); }
    int GetDataKind() const { return m_kind; }

    void SetRowHeight() override;

protected:
    // A double click on a section row goes to the dialog only.
    bool PreTranslateDblClk(int row, int column) override;

private:
    void SetupColumns();
    void FillStdItems(bool bill);
    void FillItems(int kind);
    void FillConsumption();
    void FillRebarSummary();
    void FillRebarJoints();
    void FillInstallation(int kind);
    void FillPhysical();
    std::unique_ptr<uikit::GridRow> NewRow();
    void Add(uikit::GridRow* parent, std::unique_ptr<uikit::GridRow> row);
    int NextPosition() const { return GetRowCount() + 1; }
    uikit::GridRow* Section(const CString& number, const std::vector<uikit::GridValue>& cells, uikit::GridRow* parent);
    CString SectionNumber(wchar_t letter);

    int m_kind = 0;
    int m_numbering = 0;
    int m_showSections = 1;
    bool m_coloursPending = true;
    CString m_filter;
    std::map<CString, uikit::GridRow*> m_sectionsByPath;
    std::map<wchar_t, int> m_letterCounters;
    std::set<CString> m_shownKeys;
};

}  // namespace lens
