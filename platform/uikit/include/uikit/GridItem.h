#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "uikit/ImageList.h"
#include "uikit/ItemPaint.h"

namespace uikit {

class DateTimeCtrl;
class GridCtrl;
class GridRow;

// A cell's value: empty, text, integer, boolean (the design's -1 for true) or a double.
class KVX_API GridValue {
public:
    enum Type { Empty, Text, Int, Bool, Double };
    GridValue() = default;
    GridValue(const CString& text) : m_type(Text), m_text(text) {}
    GridValue(CString&& text) : m_type(Text), m_text(std::move(text)) {}
    GridValue(const wchar_t* text) : m_type(Text), m_text(text) {}
    GridValue(int value) : m_type(Int), m_int(value) {}
    GridValue(bool value) : m_type(Bool), m_int(value ? -1 : 0) {}
    GridValue(double value) : m_type(Double), m_double(value) {}
    Type GetType() const { return m_type; }
    bool IsEmpty() const { return m_type == Empty; }
    const CString& GetText() const { return m_text; }
    int GetInt() const { return m_type == Double ? static_cast<int>(m_double) : m_int; }
    bool GetBool() const { return m_type == Double ? m_double != 0 : m_int != 0; }
    double GetDouble() const { return m_type == Double ? m_double : m_int; }
    bool operator==(const GridValue& o) const;
    bool operator!=(const GridValue& o) const { return !(*this == o); }

private:
    Type m_type = Empty;
    CString m_text;
    int m_int = 0;
    double m_double = 0;
};

// The borders a cell asks for (the base item's border query): nonzero where a line goes.
struct GridBorders {
    int left = 0;
    int bottom = 0;
    int top = 0;
    int right = 0;
};

// What a cell opens for editing in place. The editor's state travels as text: a choice of the icon
// combo or a slider position is its number in decimal, which the cell's OnUpdateValue reads.
struct InPlaceEdit {
    enum Kind { None, Text, Password, IconCombo, Slider, Date, DropDown } kind = None;
    CString text;
    bool readOnly = false;  // the text can be seen and selected but not typed into
    bool hidden = false;    // made and then hidden at once (the hidden-editor cell)
    // IconCombo: the images (owned by the cell) and texts offered, and how far the list drops below
    // the cell's top. DropDown: the options offered (items); listOnly refuses a typed text.
    const ImageList* images = nullptr;
    std::vector<CString> items;
    int dropHeight = 400;
    bool listOnly = false;
    // Pixels at the cell's right the editor leaves free for a button the cell draws itself; a press
    // there while the editor is open goes to the cell's OnClickValue.
    int rightInset = 0;
    // Slider: the range; the editor starts this many pixels right of the cell's left edge.
    int minimum = 0;
    int maximum = 100;
    int indent = 0;
    // Date: a text box over the cell's date picker (owned by the cell), its drop button dropping the
    // picker's calendar.
    DateTimeCtrl* picker = nullptr;
};

enum class GridCursor { Arrow, Hand, IBeam };

// One cell. The value, format, read-only, enabled, edit permission and item data are plain state;
// the virtual operations draw (through an ItemPainter), answer clicks and edit.
class KVX_API GridItem {
public:
    GridItem() = default;
    explicit GridItem(const GridValue& value) : m_value(value) {}
    virtual ~GridItem() = default;
    GridItem(const GridItem&) = delete;
    GridItem& operator=(const GridItem&) = delete;

    // Called when the item joins a row made by the grid's factory; false drops the item.
    virtual bool OnCreate(int row, int column);

    GridRow* GetParentRow() const { return m_row; }
    GridCtrl* GetOwnerList() const;
    int GetColumnId() const { return m_column; }

    const GridValue& GetValue() const { return m_value; }
    // By value: a text moved in is not copied again (a grid of a million cells fills noticeably faster).
    virtual void SetValue(GridValue value, bool redraw = true);
    // The text shown: the value in the item's number format (a double without one reads back the
    // same from the shortest decimal), an integer in decimal, a boolean as 1 or 0.
    virtual CString GetLabel() const;
    // The rows the value stands over: a merged range's, 1 for a plain cell.
    virtual int GetRowSpan() const { return 1; }
    void SetFormat(const CString& format) { m_format = format; }
    const CString& GetFormat() const { return m_format; }

    void SetReadOnly(bool readOnly = true) { m_readOnly = readOnly; }
    bool IsReadOnly() const { return m_readOnly; }
    void Enable(bool enable = true) { m_enabled = enable; }
    bool IsEnabled() const { return m_enabled; }
    void AllowEdit(bool allow = true) { m_allowEdit = allow; }
    bool IsAllowEdit() const { return m_allowEdit; }
    void SetData(uintptr_t data) { m_data = data; }
    uintptr_t GetData() const { return m_data; }
    // The cell's own colours (CLR_DEFAULT: the grid's) and a bold text.
    void SetBackgroundColour(Colour colour, bool redraw = true);
    Colour GetBackgroundColour() const { return m_back; }
    void SetTextColour(Colour colour, bool redraw = true);
    Colour GetTextColour() const { return m_textColour; }
    void SetBold(bool bold = true, bool redraw = true);
    bool IsBold() const { return m_bold; }
    // Whether a user's edit may change the cell: the cell, its row and the grid allow it.
    bool IsEditable() const;
    // The options a user picks the value from: any cell may have them, and a cell that has some
    // edits in place through a drop-down of them (a typed text is taken too, unless a drop-down
    // cell is list-only).
    void AddOption(const CString& option);
    void RemoveAllOptions() { m_options.reset(); }
    const std::vector<CString>& GetOptions() const;

    // The cell's rectangle in the grid's client pixels (empty when not laid out or scrolled away).
    Rect GetRect() const;

    // Drawing: the value into its rectangle, then the borders.
    virtual void OnDrawValue(ItemPainter& painter, Rect rect);
    virtual void OnDrawBorders(ItemPainter& painter, Rect rect);
    // The base border query: bottom and right where the grid draws its lines.
    virtual void OnGetBorders(GridBorders& borders) const;
    // A click on the value (WM_LBUTTONDOWN or WM_LBUTTONUP); true when handled, so no editing starts.
    virtual bool OnClickValue(unsigned message, Point point);
    // What opens for editing in place; None keeps the cell closed.
    virtual InPlaceEdit OnCreateInPlaceEdit();
    // The cursor over the cell.
    virtual GridCursor OnSetCursor() const { return GridCursor::Arrow; }
    // Takes the in-place editor's text into the value; false when it does not read as the value's type.
    virtual bool OnUpdateValue(const CString& text);
    // A cell with a button beside its in-place editor (the font and file cells); the button's click.
    virtual bool HasButton() const { return false; }
    virtual void OnClickButton() {}

    // Sends a command to the grid's owner (the design's WM_COMMAND from a cell).
    void SendCommandToOwner(int id) const;

protected:
    // The text rectangle of the value after the item's text margin, aligned as the column says.
    void DrawLabel(ItemPainter& painter, Rect rect, const CString& text, Colour colour) const;

private:
    friend class GridRow;
    // Asks the grid to draw again, when the item is in one and redraw is asked.
    void Redraw(bool redraw) const;
    GridRow* m_row = nullptr;
    int m_column = -1;
    GridValue m_value;
    CString m_format;
    std::unique_ptr<std::vector<CString>> m_options;  // most cells have none: a pointer's room only
    bool m_readOnly = false;
    bool m_enabled = true;
    bool m_allowEdit = true;
    bool m_bold = false;
    Colour m_back = CLR_DEFAULT;
    Colour m_textColour = CLR_DEFAULT;
    uintptr_t m_data = 0;
};

// A check-box cell: the value is a boolean; a click on it toggles when the cell may change.
class KVX_API GridCheckItem : public GridItem {
public:
    explicit GridCheckItem(bool checked = false) : GridItem(GridValue(checked)) {}
    void OnDrawValue(ItemPainter& painter, Rect rect) override;
    bool OnClickValue(unsigned message, Point point) override;
    InPlaceEdit OnCreateInPlaceEdit() override { return {}; }
    CString GetLabel() const override { return CString(); }
};

// A drop-down cell: a list of options (an empty text may be one of them); list-only takes nothing
// but an option, otherwise a typed text is taken as well. Choosing an option ends the edit with it.
class KVX_API GridDropDownItem : public GridItem {
public:
    GridDropDownItem() : GridItem(GridValue(CString())) {}
    explicit GridDropDownItem(const CString& value) : GridItem(GridValue(value)) {}
    void SetListOnly(bool listOnly = true) { m_listOnly = listOnly; }
    bool IsListOnly() const { return m_listOnly; }
    InPlaceEdit OnCreateInPlaceEdit() override;
    bool OnUpdateValue(const CString& text) override;

private:
    bool m_listOnly = false;
};

}  // namespace uikit
