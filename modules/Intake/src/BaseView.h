#pragma once

#include <cwchar>
#include <initializer_list>
#include <list>
#include <set>
#include <vector>

#include "Intake/ImportData.h"
#include "os/CString.h"
#include "uikit/Grid.h"
#include "uikit/GridItems.h"

namespace intake {

class CImportFileBase;

// How a view answers its dialog.
class IIntakeResponse {
public:
    virtual ~IIntakeResponse() = default;
    virtual void EnableDelete(bool enable) = 0;
};

constexpr uikit::Colour kChangedText = uikit::Rgb(255, 0, 0);
constexpr uikit::Colour kFixedBack = uikit::Rgb(234, 236, 245);
constexpr uikit::Colour kDuplicateBack = 0xE1FF;  // RGB(255, 225, 0)
constexpr double kNone = -1000000000.0;
constexpr int kMaxUserEntries = 50;
inline constexpr const wchar_t* kTooManyEntries = L"新增或修改自定义条目不能超过50条！!";
// The number a text starts with; none reads as 0.
inline double TextValue(const CString& text) { return std::wcstod(text.c_str(), nullptr); }
// The none marker, within 0.005.
inline bool IsNoValue(double v) { return v - kNone < 0.005 && kNone - v < 0.005; }

// The grid text of a block of cells as the clipboard takes it: TAB between cells, CR LF after each
// row; a cell holding CR LF quoted (quotes doubled, a doubled quote before CR LF written CR "" LF).
CString BuildClipboardText(const std::vector<std::vector<CString>>& rows);
// The rows of a clipboard text, cells holding line breaks read back.
std::vector<std::vector<CString>> ParseClipboardText(const CString& text);

bool IsNumberText(const CString& text);
bool IsSameNumber(const CString& text, double stored);
// The text a number cell keeps after an edit (previous text, typed text).
CString NormalisedNumber(const CString& previous, const CString& typed);

// The grid every import view is: header lines of its own, 25-pixel rows, spreadsheet-like keys
// (Enter down to the next data row, Delete clears, Ctrl+C and Ctrl+V copy and paste blocks).
class CBaseView : public uikit::GridCtrl {
public:
    CBaseView();
    ~CBaseView() override = default;

    // Loads, builds the columns and fills the rows, as the window's creation does.
    void Build();
    void SetResponse(IIntakeResponse* response) { m_response = response; }

    virtual void InitColumns() = 0;
    virtual void LoadData() = 0;
    virtual void FillRows(int reason) = 0;
    virtual bool IsCellEditable(uikit::GridItem* item, uikit::GridRow* row) = 0;
    virtual void OnCellChanged(int row, int column, uikit::GridItem* item) = 0;
    virtual void DeleteEntry() {}
    virtual void AddEntry() {}
    virtual bool CommitData() { return true; }
    virtual bool CheckData() { return true; }
    // The changes written as the import's tables, on the UI thread (it reads the grid): the writer whose
    // commit sends them, null when the project type has none.
    virtual CImportFileBase* WriteImport() { return nullptr; }
    // The tables written and committed, on the calling thread.
    bool SaveData();
    virtual bool IsUserRow(uintptr_t data)
    {
        (void)data;
        return false;
    }

    void ShowTextCell(uikit::GridItem* item, const CString& text, const CString& stored);
    void ShowNumberCell(uikit::GridItem* item, const CString& text, double stored);
    void NormaliseNumberEdit(const CString& previous, const CString& typed, uikit::GridItem* item);
    void PaintRows(const std::set<int>& numbers, uikit::Colour colour);

    // The cell's text.
    CString CellText(int row, int column) const;

    void SetRowHeight() override;
    bool EditItem(int row, int column) override;
    void OnItemChanged(uikit::GridItem* item, int row, int column) override;
    void OnEndInPlaceEdit(unsigned reason) override;
    void OnSelChanged(uikit::GridRow* row, uikit::GridRow* old) override;
    bool PreTranslateKey(unsigned key, unsigned keys) override;

protected:
    std::unique_ptr<uikit::GridItem> CreateItem(int row, int column) override;
    IIntakeResponse* Response() const { return m_response; }

    struct ColumnSpec {
        const wchar_t* caption;
        int width;
        int align;
    };
    // All header items and columns replaced by these, two header lines, every caption centred.
    void ResetColumns(std::initializer_list<ColumnSpec> columns);
    // The item a grid row carries.
    template <class Item>
    Item* ItemAt(int row) const
    {
        uikit::GridRow* r = GetRow(row);
        return r ? reinterpret_cast<Item*>(r->GetData()) : nullptr;
    }
    template <class Item>
    static bool UserFlagOf(uintptr_t data)
    {
        const auto* item = reinterpret_cast<const Item*>(data);
        return item && item->isUser;
    }
    // The item the row (or, for none, the cell's row or the current row) carries.
    template <class Item>
    Item* RowItem(uikit::GridItem* cell, uikit::GridRow* row) const
    {
        if (!cell) return nullptr;
        if (!row) row = cell->GetParentRow() ? cell->GetParentRow() : GetCurSel();
        return row ? reinterpret_cast<Item*>(row->GetData()) : nullptr;
    }
    // "删除": the current row's user entry goes (a stored one into `deleted`), the rows after it take
    // the freed numbers unless `keepsNumber` says otherwise.
    template <class Item, class Keeps>
    void DeleteUserRow(std::list<Item>& items, std::vector<Item>& deleted, Keeps keepsNumber)
    {
        uikit::GridRow* row = GetCurSel();
        if (!row) {
            Say(L"请现在删除条目!");
            return;
        }
        auto* item = reinterpret_cast<Item*>(row->GetData());
        if (!item) return;
        if (!item->isUser) {
            Say(L"选择条目不是新增条目,不能删除!");
            return;
        }
        if (!item->isNew) deleted.push_back(*item);
        const int index = row->GetRowId();
        int number = item->number;
        for (auto it = items.begin(); it != items.end(); ++it)
            if (it->number == item->number) {
                items.erase(it);
                break;
            }
        RemoveRow(index, false);
        for (int r = index; r < GetRowCount(); ++r) {
            auto* later = reinterpret_cast<Item*>(GetRow(r)->GetData());
            if (!later || keepsNumber(*later)) continue;
            later->number = number++;
            ShowNumberOf(r, later->number);
        }
        AdjustLayout();
    }
    // A new user entry at the end, its number in column 0.
    template <class Item>
    Item& AppendUserRow(std::list<Item>& items, int number)
    {
        Item item;
        item.number = number;
        item.isUser = item.isNew = true;
        items.push_back(item);
        uikit::GridRow* row = AddRow(false);
        row->SetData(reinterpret_cast<uintptr_t>(&items.back()));
        ShowNumberOf(row->GetRowId(), number);
        AdjustLayout();
        return items.back();
    }
    // The header, the item list through `get` and the data kind, from the holder.
    template <class Item, class Get>
    void LoadList(StImportHeader& header, std::list<Item>& items, int& kind, Get get)
    {
        CImportDataMng& data = CImportDataMng::Get();
        header = StImportHeader();
        data.FillHeader(header);
        std::vector<Item> copy;
        (data.*get)(copy);
        items.assign(copy.begin(), copy.end());
        kind = data.GetDataKind();
    }
    // The duplicates found by a check: painted, reported, then the rows rebuilt; false.
    bool RefuseDuplicates(const std::set<int>& numbers);
    void ShowNumberOf(int row, int number);
    static void Say(const CString& text);

private:
    // The first row below `row` with column 1 not empty and no check item in column 0.
    int NextDataRow(int row) const;
    // The first selected cell, when it may be edited: its row and column.
    bool FirstEditableSelected(int& row, int& column);
    void MoveDown();
    void DeleteSelected();
    void Copy();
    void Paste();

    IIntakeResponse* m_response = nullptr;
    bool m_editing = false;
    CString m_keptText;
    std::vector<std::vector<CString>> m_keptRows;
};

}  // namespace intake
