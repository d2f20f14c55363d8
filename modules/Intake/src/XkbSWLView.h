#pragma once

#include <map>
#include <vector>

#include "Analyzer/IntakeData.h"
#include "BaseView.h"
#include "Intake/ImportData.h"

namespace intake {

// The header of the rebar views: the quantity columns' captions ("grade#diameter") drawn as the
// grade's letter of the rebar symbol font and the diameter, bold, 14 pixels high.
class CTavrelGridColsInfo : public uikit::GridColumnsInfo {
public:
    static constexpr const wchar_t* kSymbolFace = L"QVIIFONT";
    void DrawColumn(uikit::ItemPainter& painter, int column, uikit::Rect rect) override;
};

// A cell of a merged range of rows and columns: the range shows the value of its first cell once,
// over the whole range, without lines inside it.
class CXkbMergeCell : public uikit::CBorderGridItem {
public:
    void SetRange(int firstRow, int lastRow, int firstColumn, int lastColumn);
    bool IsMerged() const { return m_firstRow >= 0 && (m_firstRow != m_lastRow || m_firstColumn != m_lastColumn); }
    void OnDrawValue(uikit::ItemPainter& painter, uikit::Rect rect) override;
    void OnGetBorders(uikit::GridBorders& borders) const override;

private:
    int m_firstRow = -1, m_lastRow = -1, m_firstColumn = -1, m_lastColumn = -1;
};

// The rebar quantity views: two fixed columns, a quantity column per column-map entry (the last is
// the row total) under a header item with the import's caption, the rows of the row map with their
// subtotal rows, and the total row. Edits keep the row total, the first subtotal below and the total
// row in step; on import the changed quantities become the kind's model table.
class CXkbSWLView : public CBaseView {
public:
    CXkbSWLView();
    ~CXkbSWLView() override;
    CTavrelGridColsInfo& ColumnsInfo() { return *m_info; }

    // "∮" removed for a subtotal or a marked name; otherwise "%s层".
    static CString FloorLabel(const CString& floor, const CString& subtotalText);

protected:
    std::unique_ptr<uikit::GridItem> CreateItem(int row, int column) override;
    // Merges rows first..last of the columns first..last (merge cells only).
    void MergeRange(int firstRow, int lastRow, int firstColumn, int lastColumn);
    // The fixed ground: columns 0, 1 and the last, and every quantity of a subtotal or total row or
    // without a record.
    void PaintFixed(int row, const CString& subtotal, const CString& total);

    CTavrelGridColsInfo* m_info;
};

// Both rebar views over their cell record: joint counts (kind 9) and summary weights (kind 8).
template <class Cell>
class CXkbQuantityView : public CXkbSWLView {
public:
    void InitColumns() override;
    void FillRows(int reason) override;
    bool IsCellEditable(uikit::GridItem* item, uikit::GridRow* row) override;
    void OnCellChanged(int row, int column, uikit::GridItem* item) override;
    CImportFileBase* WriteImport() override;
    const std::vector<const Cell*>& Changed() const { return m_changed; }

protected:
    struct Texts {
        const wchar_t* first;
        const wchar_t* second;
        const wchar_t* subtotal;
        const wchar_t* total;
    };
    virtual const Texts& GetTexts() const = 0;
    // The edit taken (the cell may be changed) or refused (false: the old text back).
    virtual bool TakeEdit(const CString& old, uikit::GridItem* item) = 0;
    // Whether a (non-empty) text differs from the computed value.
    virtual bool Differs(const Cell& cell, const CString& text) const = 0;
    virtual double ValueOf(const CString& text) const = 0;
    virtual CString Format(double value) const = 0;
    virtual bool WriteTable(const std::vector<const Cell*>& cells) = 0;
    // The text grouping column 0's merged cells.
    virtual CString GroupOf(const TavrelKVX_DA::XkbGridRow& row) const = 0;
    virtual void ShowFixed(uikit::GridRow* row, const TavrelKVX_DA::XkbGridRow& data) = 0;

    // The header, the four collections through `get` and the data kind, from the holder.
    using GetData = void (CImportDataMng::*)(TavrelKVX_DA::XkbColumnMap&, TavrelKVX_DA::XkbRowMap&,
                                             std::map<int, std::vector<Cell>>&, std::vector<Cell>&) const;
    void LoadWith(GetData get);
    Cell* CellOf(int row, int column) const;
    // The delta added to the cell and its record's text, in the view's number form.
    void AddTo(int row, int column, double delta);

    StImportHeader m_header;
    int m_kind = 0;
    TavrelKVX_DA::XkbColumnMap m_columns;
    TavrelKVX_DA::XkbRowMap m_rows;
    std::map<int, std::vector<Cell>> m_cells;
    std::vector<Cell> m_totals;
    std::vector<const Cell*> m_changed;
};

// Kind 9: joint counts in pieces by joint type and floor.
class CXkbJointSWLView : public CXkbQuantityView<TavrelKVX_DA::XkbJointCell> {
public:
    void LoadData() override { LoadWith(&CImportDataMng::GetJointData); }

protected:
    const Texts& GetTexts() const override;
    bool TakeEdit(const CString& old, uikit::GridItem* item) override;
    bool Differs(const TavrelKVX_DA::XkbJointCell& cell, const CString& text) const override;
    double ValueOf(const CString& text) const override;
    CString Format(double value) const override;
    bool WriteTable(const std::vector<const TavrelKVX_DA::XkbJointCell*>& cells) override;
    CString GroupOf(const TavrelKVX_DA::XkbGridRow& row) const override { return row.group; }
    void ShowFixed(uikit::GridRow* row, const TavrelKVX_DA::XkbGridRow& data) override;
};

// Kind 8: summary weights in kilograms by floor and component category.
class CXkbHZSWLView : public CXkbQuantityView<TavrelKVX_DA::XkbSummaryCell> {
public:
    void LoadData() override { LoadWith(&CImportDataMng::GetSummaryData); }

protected:
    const Texts& GetTexts() const override;
    bool TakeEdit(const CString& old, uikit::GridItem* item) override;
    bool Differs(const TavrelKVX_DA::XkbSummaryCell& cell, const CString& text) const override;
    double ValueOf(const CString& text) const override;
    CString Format(double value) const override;
    bool WriteTable(const std::vector<const TavrelKVX_DA::XkbSummaryCell*>& cells) override;
    CString GroupOf(const TavrelKVX_DA::XkbGridRow& row) const override { return row.floor; }
    void ShowFixed(uikit::GridRow* row, const TavrelKVX_DA::XkbGridRow& data) override;
};

}  // namespace intake
