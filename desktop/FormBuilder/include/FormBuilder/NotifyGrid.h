#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "FormBuilder/ComboTree.h"
#include "FormBuilder/Contracts.h"
#include "FormBuilder/Widget.h"
#include "os/CString.h"
#include "os/Export.h"
#include "uikit/ColourButton.h"
#include "uikit/Grid.h"
#include "uikit/GridDateItem.h"

namespace GUI {

enum CELLTYPE : int {
    CELL_TEXT = 0,
    CELL_CHECK = 1,
    CELL_NONE = 2,
    CELL_LISTCOMBO = 3,
    CELL_COMBOBUTTON = 4,
    CELL_COMBOTREE = 5,
    CELL_EDITBUTTON = 6,
    CELL_BUTTON = 7,
    CELL_DATETIME = 8,
    CELL_COLOR = 9,
};

// Commands cells send their grid: a button part pressed, a drop-down part about to open.
constexpr int kCellButtonCommand = 100;
constexpr int kCellDropCommand = 101;

// One node of a combo-tree cell; owns its children.
struct KVX_API TREE_ITEM {
    CString text;
    CString key;
    std::uint32_t reserved1 = 0;
    std::uint32_t reserved2 = 0;
    std::vector<TREE_ITEM*> children;
    ~TREE_ITEM();
};

// What the grid asks every cell: its kind and its value from a text.
class KVX_API INotifyGridCell {
public:
    virtual int GetType() const = 0;
    virtual void SetValueText(const CString& text, bool redraw) = 0;
    virtual ~INotifyGridCell();
};

// "r,g,b" in decimal, each field's low byte; a text without commas is the blue part.
KVX_API uikit::Colour ColourOfText(const CString& text);

class KVX_API CNotifyGridCell : public uikit::GridItem, public INotifyGridCell {
public:
    explicit CNotifyGridCell(const uikit::GridValue& value = uikit::GridValue(), int type = CELL_TEXT)
        : uikit::GridItem(value), m_type(type)
    {}
    int GetType() const override { return m_type; }
    void SetValueText(const CString& text, bool redraw) override { SetValue(uikit::GridValue(text), redraw); }
    // The mean size of a Latin letter in the window's font; false without a window.
    virtual bool GetAverageCharSize(const uikit::Window* dc, int& width, int& height) const;
    // The text beam over a cell that may be edited in place and holds a number or a text, while it
    // is not being edited and its grid is not read-only; otherwise the kit's cursor.
    uikit::GridCursor OnSetCursor() const override;

private:
    int m_type;
};

class KVX_API CNotifyGridCheckItem : public uikit::GridCheckItem, public INotifyGridCell {
public:
    // A check box is toggled by its click, never edited as text.
    explicit CNotifyGridCheckItem(bool checked) : uikit::GridCheckItem(checked) { AllowEdit(false); }
    int GetType() const override { return CELL_CHECK; }
    void SetValueText(const CString& text, bool redraw) override;
};

class KVX_API CNotifyListComboItem : public uikit::GridDropDownItem, public INotifyGridCell {
public:
    explicit CNotifyListComboItem(const CString& value);
    int GetType() const override { return CELL_LISTCOMBO; }
    void SetValueText(const CString& text, bool redraw) override { SetValue(uikit::GridValue(text), redraw); }
};

// The split button of the combo-button and combo-tree cells: from right - 2 x height + 6 to the
// cell's right (none while the grid is read-only). A press in its right half is the drop part, in
// its left half the "..." part, which then sends the button command.
class KVX_API CNotifyGridComboButtonItemBase {
public:
    virtual ~CNotifyGridComboButtonItemBase() = default;
    virtual void OnClickDropPart(uikit::Point point) = 0;
    virtual void OnClickEllipsisPart() {}
    // In the cell's grid client pixels, from the cell's rectangle.
    static uikit::Rect SplitButtonRect(const uikit::GridItem& cell);

protected:
    // A press in the button: its part's handling, true; elsewhere false (the cell's own handling).
    bool ClickSplitButton(uikit::GridItem& cell, unsigned message, uikit::Point point);
    // The value left of the button, then the button: a raised "..." half and a drop-arrow half.
    void DrawSplitButton(uikit::GridItem& cell, uikit::ItemPainter& painter, uikit::Rect rect, bool dropped);
};

// A text with option pairs, chosen from a list its drop part opens.
class KVX_API CNotifyGridComboButtonItem : public uikit::GridDropDownItem,
                                           public INotifyGridCell,
                                           public CNotifyGridComboButtonItemBase {
public:
    explicit CNotifyGridComboButtonItem(const CString& value);
    int GetType() const override { return CELL_COMBOBUTTON; }
    void SetValueText(const CString& text, bool redraw) override { SetValue(uikit::GridValue(text), redraw); }
    void SetOptions(const std::vector<std::pair<CString, std::uint32_t>>& pairs);
    // The data word of the pair at the open list's current selection; 0 without an open list, with
    // nothing selected or beyond the pairs.
    std::uint32_t GetSelectedData() const;
    uikit::InPlaceEdit OnCreateInPlaceEdit() override;
    bool OnClickValue(unsigned message, uikit::Point point) override { return ClickSplitButton(*this, message, point); }
    void OnDrawValue(uikit::ItemPainter& painter, uikit::Rect rect) override;
    // The host hears of the drop (and may change the options), then an open list shows the options
    // (untouched when it shows them already), or the list opens.
    void OnClickDropPart(uikit::Point point) override;

private:
    std::vector<std::pair<CString, std::uint32_t>> m_pairs;
};

// A text chosen from a tree of nodes; the chosen node's key is kept.
class KVX_API CNotifyGridComboTreeItem : public CNotifyGridCell, public CNotifyGridComboButtonItemBase {
public:
    explicit CNotifyGridComboTreeItem(const CString& value);
    ~CNotifyGridComboTreeItem() override;
    void SetNodes(std::vector<TREE_ITEM*> nodes);
    const std::vector<TREE_ITEM*>& GetNodes() const { return m_nodes; }
    const CString& GetSelectedKey() const { return m_key; }
    // The user's choice of a node: the cell shows its text and keeps its key.
    void ChooseNode(const TREE_ITEM& node);
    bool OnClickValue(unsigned message, uikit::Point point) override { return ClickSplitButton(*this, message, point); }
    void OnDrawValue(uikit::ItemPainter& painter, uikit::Rect rect) override;
    // The drop part: the host hears of it, then the tree opens around the cell's value (a second
    // press closes it).
    void OnClickDropPart(uikit::Point point) override;
    // The "..." part closes an open tree.
    void OnClickEllipsisPart() override;
    CInPlaceTree* GetInPlaceTree() const { return m_tree.get(); }

private:
    std::vector<TREE_ITEM*> m_nodes;
    CString m_key;
    std::unique_ptr<CInPlaceTree> m_tree;
};

// A text with a "..." button at its right end, a cell-high square (none while the grid is read-only),
// drawn whether or not the cell is edited; a press on it sends the button command.
class KVX_API CNotifyEditButtonItem : public CNotifyGridCell {
public:
    explicit CNotifyEditButtonItem(const CString& value) : CNotifyGridCell(uikit::GridValue(value), CELL_EDITBUTTON) {}
    // In the cell's grid client pixels, from the cell's rectangle.
    static uikit::Rect EllipsisButtonRect(const uikit::GridItem& cell);
    // The text box stands left of the button.
    uikit::InPlaceEdit OnCreateInPlaceEdit() override;
    bool OnClickValue(unsigned message, uikit::Point point) override;
    void OnDrawValue(uikit::ItemPainter& painter, uikit::Rect rect) override;
};

// The whole cell is a button.
class KVX_API CNotifyButtonItem : public CNotifyGridCell {
public:
    explicit CNotifyButtonItem(const CString& value) : CNotifyGridCell(uikit::GridValue(value), CELL_BUTTON) {}
    bool OnClickValue(unsigned message, uikit::Point point) override;
    uikit::InPlaceEdit OnCreateInPlaceEdit() override { return {}; }
    void OnDrawValue(uikit::ItemPainter& painter, uikit::Rect rect) override;
    // A button takes no text: the kit's cursor.
    uikit::GridCursor OnSetCursor() const override { return uikit::GridItem::OnSetCursor(); }
};

// The date cell's format for the user's short date format: the month by its name when that has
// "MMMM", by its short name when it has "MMM", else as a number ("yyyy-MM-dd").
KVX_API CString DateCellFormat(const CString& userShortDateFormat);

class KVX_API CNotifyGridDateTimeItem : public uikit::GridDateItem, public INotifyGridCell {
public:
    // Shown in DateCellFormat of the user's short date format.
    explicit CNotifyGridDateTimeItem(const COleDateTime& date);
    int GetType() const override { return CELL_DATETIME; }
    // A text no conversion reads gives the current date marked invalid (an empty cell).
    void SetValueText(const CString& text, bool redraw) override;
};

// A colour cell: the colour framed in black beside a drop button; the button (or a double click
// anywhere in the cell) opens the kit's colour palette with "其它" for the colour box, and a colour
// chosen there becomes the cell's and goes through the grid's item-changed processing.
class KVX_API CNotifyGridColorItem : public uikit::GridItem, public INotifyGridCell {
public:
    explicit CNotifyGridColorItem(uikit::Colour colour);
    ~CNotifyGridColorItem() override;
    int GetType() const override { return CELL_COLOR; }
    void SetValueText(const CString& text, bool) override { SetColor(ColourOfText(text)); }
    uikit::Colour GetColor() const { return m_colour; }
    void SetColor(uikit::Colour colour);
    CString GetLabel() const override;
    void OnDrawValue(uikit::ItemPainter& painter, uikit::Rect rect) override;
    bool OnClickValue(unsigned message, uikit::Point point) override;
    uikit::InPlaceEdit OnCreateInPlaceEdit() override { return {}; }
    // The drop button of a cell's rectangle: a cell-high square less 3 pixels at its right end.
    static uikit::Rect ButtonRect(const uikit::Rect& rect);
    void OpenPalette();
    bool IsPaletteOpen() const { return m_palette && m_palette->IsPaletteOpen(); }
    // The palette's button (null before the first opening): its palette is the cell's.
    uikit::ColourButton* GetPalette() const { return m_palette.get(); }

private:
    uikit::Colour m_colour;
    std::unique_ptr<uikit::ColourButton> m_palette;
};

// A plain cell showing value out of total as a percentage.
class KVX_API CProgressItem : public uikit::GridItem {
public:
    CProgressItem(int value, int total) : uikit::GridItem(uikit::GridValue(value)), m_total(total) {}
    int GetTotal() const { return m_total; }
    // "0%" for a total of 0 or less.
    CString GetLabel() const override;
    uikit::InPlaceEdit OnCreateInPlaceEdit() override { return {}; }
    // The percentage 2 pixels in from the left, then the look's progress bar (when it is more than
    // 10 pixels wide) filled over value x width / total pixels.
    void OnDrawValue(uikit::ItemPainter& painter, uikit::Rect rect) override;

private:
    int m_total;
};

struct CCellID {
    int row = -1;
    int col = -1;
};

// The layout's grid: cells by row and column, typed cells, and the grid's events to the listener.
class KVX_API CNotifyGrid : public uikit::GridCtrl, public CNotifyWidget, public AutoUI::IControlBase_imp {
public:
    CNotifyGrid();
    bool DoCreateControl(const CString& caption, unsigned long style, const AutoUI::CRect& rect, AutoUI::CWnd* parent,
                         unsigned id) override;
    void DoMove_Window(const AutoUI::CRect& rect) override;

    uikit::GridItem* GetCell(int row, int col) const;
    uintptr_t GetItemData(int row, int col) const;
    void SetItemData(int row, int col, uintptr_t data);
    void SetItemText(int row, int col, const CString& text, bool redraw = true);
    CString GetItemText(int row, int col) const;
    CString GetItemLabel(int row, int col) const;
    void SetItemCheck(int row, int col, int check, bool redraw = true);
    // -1 checked, 0 unchecked or not a boolean.
    int GetItemCheck(int row, int col) const;
    void SetItemColor(int row, int col, uikit::Colour colour, bool redraw = true);
    uikit::Colour GetItemColor(int row, int col) const;
    void SetItemTextColor(int row, int col, uikit::Colour colour, bool redraw = true);
    void SetItemBackgroundColor(int row, int col, uikit::Colour colour, bool redraw = true);
    uikit::Colour GetItemTextColor(int row, int col) const;
    uikit::Colour GetItemBackgroundColor(int row, int col) const;
    void SetItemReadOnly(int row, int col, bool readOnly);
    void SetCellAllowEdit(int row, int col, bool allow);
    int IsCellAllowEdit(int row, int col) const;
    int GetCellType(int row, int col) const;
    int SetCellType(int row, int col, int type);
    void SetCellOptions(int row, int col, const std::vector<CString>& texts);
    void SetCellOptions(int row, int col, const std::vector<std::pair<CString, std::uint32_t>>& pairs);
    void SetCellTreeInfo(int row, int col, std::vector<TREE_ITEM*> nodes);
    CString GetCellTreeSelInfo(int row, int col) const;
    std::uint32_t GetComboItemSelInfo(int row, int col) const;
    CCellID GetFocusCell() const;
    void SetFocusCell(int row, int col);
    void SetFocusCell(const CCellID& cell) { SetFocusCell(cell.row, cell.col); }
    bool IsValid(int row, int col) const;
    bool IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }
    void GetSelectCell(std::vector<CCellID>& cells);
    int InsertRow(int index, bool redraw = true);
    int InsertChildRow(int parent, bool redraw = true);
    void SetGridRowHeight(int height) { m_preferredRowHeight = height; }
    int GetColumnTotalWidth() const;
    // Non-zero when the mouse pointer is over a cell of the grid now.
    int IsCurCursorPosValidInGrid() const;
    // Arrows while a cell is edited in place: ends the edit and moves to the neighbour cell (never
    // to column 0). False after a move or at an edge.
    bool MoveToCursor(unsigned keyCode);
    void SetGridData(std::uint32_t data) { m_gridData = data; }
    std::uint32_t GetGridData() const { return m_gridData; }
    // The user's release of the right button over the grid: the listener first; true from it skips
    // the grid's own handling (the selection stays).
    void RButtonUp(uikit::Point point);
    bool OnCommand(int id) override;
    // A cell's value changed by the user's choice (the item-changed processing).
    void ItemChanged(uikit::GridItem* item)
    {
        OnItemChanged(item, item->GetParentRow()->GetRowId(), item->GetColumnId());
    }

    static constexpr unsigned kKeyLeft = 0x014B0001;
    static constexpr unsigned kKeyUp = 0x01480001;
    static constexpr unsigned kKeyRight = 0x014D0001;
    static constexpr unsigned kKeyDown = 0x01500001;

    // The kit's font-based row height and 2 pixels more, whenever the kit computes it; the left margin
    // as wide as the font-based height, in the button face colour.
    void SetRowHeight() override;
    static constexpr int kExtraRowHeight = 2;
    static constexpr uikit::Colour kLeftMarginColour = uikit::Rgb(240, 240, 240);
    // The lines between the cells, one pixel wide.
    static constexpr uikit::Colour kLineColour = uikit::Rgb(216, 216, 216);

protected:
    std::unique_ptr<uikit::GridItem> CreateItem(int row, int column) override;
    void OnItemChanged(uikit::GridItem* item, int row, int column) override;
    void OnSelChanged(uikit::GridRow* row, uikit::GridRow* old) override;
    void OnLButtonDblClk(unsigned keys, uikit::Point point) override;
    // On the current row when it is a group row: only a double click on its first column's cell
    // opens or closes it; the kit's own handling does not run. Elsewhere the kit's.
    bool PreTranslateDblClk(int row, int column) override;
    void OnLButtonUp(unsigned keys, uikit::Point point) override;
    // The right button acts on its release (RButtonUp): its press does nothing.
    void OnRButtonDown(unsigned, uikit::Point) override {}
    void OnRButtonUp(unsigned, uikit::Point point) override { RButtonUp(point); }

private:
    std::uint32_t m_gridData = 0;
    int m_preferredRowHeight = 19;
    unsigned long m_style = 0;
};

}  // namespace GUI
