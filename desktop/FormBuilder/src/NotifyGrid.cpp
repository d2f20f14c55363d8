/*
 * Implements a grid with many kinds of cell and turns what happens in the cells into listener
 * notifications. Clicks on cell buttons travel as command ids to the grid's OnCommand, while
 * changed values arrive in OnItemChanged, which picks the notification by cell type. Drawing, hit
 * testing and in-place editing take their button sizes from the same helpers, so a change there
 * moves all of them together. SetCellType puts a new cell object in the place of the old one, so a
 * cell pointer fetched before it must be fetched again.
 */
#include "FormBuilder/NotifyGrid.h"

#include <algorithm>

#include "FormBuilder/DatePicker.h"
#include "FormBuilder/Model.h"
#include "FormBuilder/Wrappers.h"
#include "uikit/ColourButton.h"
#include "uikit/ItemPaint.h"
#include "uikit/Look.h"
#include "uikit/TipWindow.h"

namespace GUI {

using uikit::GridItem;
using uikit::GridValue;

namespace {

// The cell's commands go to the grid itself, which turns them into listener events.
void SendToGrid(const GridItem& item, int id)
{
    // A cell that belongs to no grid sends nothing.
    if (uikit::GridCtrl* grid = item.GetOwnerList()) grid->OnCommand(id);
}

// The value as text, as the standard variant conversion writes it (true is "-1", a number with up to
// 15 significant digits).
CString ValueText(const GridValue& v)
{
    switch (v.GetType()) {
    case GridValue::Text: return v.GetText();
    case GridValue::Int: return CString::Formatted(L"%d", v.GetInt());
    case GridValue::Bool: return v.GetBool() ? L"-1" : L"0";
    case GridValue::Double: return CString::Formatted(L"%.15g", v.GetDouble());
    default: return CString();
    }
}

// A date as the standard variant conversion writes it in the Chinese locale: "2024/5/6", the time
// "14:05:09" after a blank when it is not midnight, the time alone on the day count's day 0.
CString DateText(const COleDateTime& date)
{
    // The cast drops the time of day, so 0.5 counts as day 0 and is written as 12:00:00 alone. A
    // value of exactly 0 has neither part; the test below then writes the date, so the text is not
    // left empty.
    const bool hasDay = static_cast<long long>(date.m_dt) != 0;
    const bool hasTime = date.GetHour() || date.GetMinute() || date.GetSecond();
    CString text;
    if (hasDay || !hasTime) text = CString::Formatted(L"%d/%d/%d", date.GetYear(), date.GetMonth(), date.GetDay());
    if (hasTime) {
        if (!text.IsEmpty()) text += L" ";
        text += CString::Formatted(L"%d:%02d:%02d", date.GetHour(), date.GetMinute(), date.GetSecond());
    }
    return text;
}

// Draws the four one-pixel edges inside the rectangle. Right and bottom are exclusive, hence the
// last edges start at right - 1 and bottom - 1.
void Frame(uikit::ItemPainter& painter, const uikit::Rect& r, uikit::Colour colour)
{
    painter.FillRect(uikit::Rect{r.left, r.top, r.right, r.top + 1}, colour);
    painter.FillRect(uikit::Rect{r.left, r.bottom - 1, r.right, r.bottom}, colour);
    painter.FillRect(uikit::Rect{r.left, r.top, r.left + 1, r.bottom}, colour);
    painter.FillRect(uikit::Rect{r.right - 1, r.top, r.right, r.bottom}, colour);
}

// Gives null both for a missing cell and for one that does not implement the contract.
const INotifyGridCell* Contract(const GridItem* item) { return dynamic_cast<const INotifyGridCell*>(item); }

// The split button of a cell h pixels high is 2 h - 6 wide: 34 pixels, two halves of 17, at 20.
constexpr int kSplitButtonTrim = 6;
int SplitButtonWidth(int cellHeight) { return 2 * cellHeight - kSplitButtonTrim; }

// The letters a cell's mean character size is measured over.
constexpr int kMeasuredLetters = 52;

constexpr uikit::Colour kButtonText = uikit::Rgb(0, 0, 0);
constexpr uikit::Colour kDisabledText = uikit::Rgb(160, 160, 160);

// A raised button face (sunk while pressed): the face, a light top-left and a dark bottom-right edge.
void RaisedFace(uikit::ItemPainter& painter, const uikit::Rect& r, bool pressed)
{
    const uikit::Colour light = uikit::Rgb(255, 255, 255), dark = uikit::Rgb(160, 160, 160);
    painter.FillRect(r, pressed ? uikit::Rgb(218, 218, 218) : uikit::Rgb(240, 240, 240));
    painter.FillRect(uikit::Rect{r.left, r.top, r.right, r.top + 1}, pressed ? dark : light);
    painter.FillRect(uikit::Rect{r.left, r.top, r.left + 1, r.bottom}, pressed ? dark : light);
    painter.FillRect(uikit::Rect{r.left, r.bottom - 1, r.right, r.bottom}, pressed ? light : dark);
    painter.FillRect(uikit::Rect{r.right - 1, r.top, r.right, r.bottom}, pressed ? light : dark);
}

// A raised face with "..." centred on it: the edit-button cell's button, the split button's left half.
void EllipsisFace(uikit::ItemPainter& painter, const uikit::Rect& r, bool enabled)
{
    RaisedFace(painter, r, false);
    const CString dots = L"...";
    // Centres the dots; in a button narrower than the dots this falls left of the edge, and the
    // max below moves the start back to it.
    const int x = r.left + (r.Width() - painter.GetTextWidth(dots)) / 2;
    painter.DrawText(uikit::Rect{std::max(x, r.left), r.top, r.right, r.bottom}, dots,
                     enabled ? kButtonText : kDisabledText, false);
}

// A combo drop button: the raised face and a small triangle pointing down in its middle.
void DropFace(uikit::ItemPainter& painter, const uikit::Rect& drop, bool enabled, bool pressed)
{
    RaisedFace(painter, drop, pressed);
    const int cx = (drop.left + drop.right) / 2, cy = (drop.top + drop.bottom) / 2 - 1;
    // Four rows, each a pixel shorter on both sides than the last: widths 7, 5, 3 and 1 around cx.
    for (int i = 0; i < 4; ++i)
        painter.FillRect(uikit::Rect{cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1},
                         enabled ? kButtonText : kDisabledText);
}

}  // namespace

TREE_ITEM::~TREE_ITEM()
{
    // A node owns its children, so deleting the top nodes frees a whole tree and no child may be
    // deleted separately.
    for (TREE_ITEM* c : children) delete c;
}

INotifyGridCell::~INotifyGridCell() = default;

bool CNotifyGridCell::GetAverageCharSize(const uikit::Window* dc, int& width, int& height) const
{
    // The letters as the design measures them: its text has a second 'A', and the last 'Z' is left out.
    static const CString kLetters =
        CString(L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ").Left(kMeasuredLetters);
    // Without a window to measure with, width and height stay untouched.
    if (!dc) return false;
    const uikit::Size extent = dc->GetTextExtent(kLetters);
    // The division rounds down: an extent of 400 pixels over 52 letters gives 7.
    width = extent.cx / kMeasuredLetters;
    height = extent.cy;
    return true;
}

uikit::GridCursor CNotifyGridCell::OnSetCursor() const
{
    const uikit::GridCtrl* grid = GetOwnerList();
    const GridValue::Type type = GetValue().GetType();
    const bool holdsText = type == GridValue::Text || type == GridValue::Int || type == GridValue::Double;
    // The I-beam marks a cell that a click could open for typing. A cell already being edited, a
    // read-only grid and values such as booleans fall back to the kit's cursor.
    if (grid && !grid->IsReadOnly() && IsAllowEdit() && holdsText && !grid->IsEditingItem(this))
        return uikit::GridCursor::IBeam;
    return uikit::GridItem::OnSetCursor();
}

uikit::Colour ColourOfText(const CString& text)
{
    int first = text.Find(L',');
    // A text without commas is one number whose low byte goes to bits 16 to 23, the place of blue:
    // 255 gives 0xFF0000.
    if (first < 0) return static_cast<uikit::Colour>((AutoUI::DecimalValue(text) & 0xFF) << 16);
    int second = text.Find(L',', first + 1);
    CString red = text.Left(first);
    // For 255,128,0 the commas stand at 3 and 7, so green is the 3 characters from 4 on. With a
    // single comma, green takes the rest and blue is empty, which reads as 0.
    CString green = second < 0 ? text.Mid(first + 1) : text.Mid(first + 1, second - first - 1);
    CString blue = second < 0 ? CString() : text.Mid(second + 1);
    return uikit::Rgb(AutoUI::DecimalValue(red), AutoUI::DecimalValue(green), AutoUI::DecimalValue(blue));
}

void CNotifyGridCheckItem::SetValueText(const CString& text, bool redraw)
{
    // Any number but 0 counts as checked, so the -1 that GetItemText gives for true reads back as
    // true. A word such as true has no digits and reads as 0, hence unchecked.
    SetValue(GridValue(AutoUI::DecimalValue(text) != 0), redraw);
}

CNotifyListComboItem::CNotifyListComboItem(const CString& value) : uikit::GridDropDownItem(value) { SetListOnly(true); }

uikit::Rect CNotifyGridComboButtonItemBase::SplitButtonRect(const GridItem& cell)
{
    const uikit::GridCtrl* grid = cell.GetOwnerList();
    const uikit::Rect r = cell.GetRect();
    // The empty rectangle stands for no button: its width of 0 leaves the whole cell to the value
    // and to the in-place editor.
    if (!grid || grid->IsReadOnly() || r.Width() <= 0) return uikit::Rect{};
    // In a cell narrower than the button, the max keeps the button within the cell.
    return uikit::Rect{std::max(r.left, r.right - SplitButtonWidth(r.Height())), r.top + 1, r.right, r.bottom};
}

bool CNotifyGridComboButtonItemBase::ClickSplitButton(GridItem& cell, unsigned message, uikit::Point point)
{
    const uikit::Rect button = SplitButtonRect(cell);
    if (message != uikit::WM_LBUTTONDOWN || !button.Contains(point)) return false;
    // With a button from 100 to 134 the halves meet at 117, and that pixel already belongs to the
    // drop half.
    if (point.x >= button.left + button.Width() / 2) {
        // No command is sent here for the drop half: the overrides send it themselves, at the
        // moment that suits their list.
        OnClickDropPart(point);
    } else {
        // The cell reacts before the command goes out, so an open tree list is closed by the time
        // the grid handles the click.
        OnClickEllipsisPart();
        SendToGrid(cell, kCellButtonCommand);
    }
    return true;
}

void CNotifyGridComboButtonItemBase::DrawSplitButton(GridItem& cell, uikit::ItemPainter& painter, uikit::Rect rect,
                                                     bool dropped)
{
    const uikit::GridCtrl* grid = cell.GetOwnerList();
    if (!grid || grid->IsReadOnly()) return;
    // The width comes from the cell's own height and not from the height of the area passed in, so
    // the drawn button matches the one SplitButtonRect tests clicks against.
    const uikit::Rect button{std::max(rect.left, rect.right - SplitButtonWidth(cell.GetRect().Height())), rect.top + 1,
                             rect.right, rect.bottom};
    const int middle = button.left + button.Width() / 2;
    const uikit::Rect ellipsis{button.left, button.top, middle, button.bottom};
    const uikit::Rect drop{middle, button.top, button.right, button.bottom};
    EllipsisFace(painter, ellipsis, cell.IsEnabled());
    DropFace(painter, drop, cell.IsEnabled(), dropped);
}

CNotifyGridComboButtonItem::CNotifyGridComboButtonItem(const CString& value) : uikit::GridDropDownItem(value)
{
    SetListOnly(true);
}

void CNotifyGridComboButtonItem::SetOptions(const std::vector<std::pair<CString, std::uint32_t>>& pairs)
{
    // The pairs and the options must keep the same order, because GetSelectedData uses the
    // position of a text in the list as an index into the pairs.
    m_pairs = pairs;
    RemoveAllOptions();
    for (const auto& p : pairs) AddOption(p.first);
}

std::uint32_t CNotifyGridComboButtonItem::GetSelectedData() const
{
    const uikit::GridCtrl* grid = GetOwnerList();
    // The data can be read only while this cell is being edited, since the choice is looked up in
    // the in-place list. Otherwise the result is 0, which a pair may also carry as its own data.
    if (!grid || !grid->IsEditingItem(this)) return 0;
    const uikit::InPlaceEdit& list = grid->GetInPlaceEdit();
    // The lookup goes by text, so of two options with equal texts the first one's data is
    // returned.
    const auto at = std::find(list.items.begin(), list.items.end(), list.text);
    const auto index = static_cast<size_t>(at - list.items.begin());
    return at != list.items.end() && index < m_pairs.size() ? m_pairs[index].second : 0;
}

uikit::InPlaceEdit CNotifyGridComboButtonItem::OnCreateInPlaceEdit()
{
    uikit::InPlaceEdit edit = uikit::GridDropDownItem::OnCreateInPlaceEdit();
    // The list stands left of the cell's split button.
    edit.rightInset = SplitButtonRect(*this).Width();
    return edit;
}

void CNotifyGridComboButtonItem::OnDrawValue(uikit::ItemPainter& painter, uikit::Rect rect)
{
    const int button = SplitButtonRect(*this).Width();
    uikit::GridDropDownItem::OnDrawValue(
        painter, uikit::Rect{rect.left, rect.top, std::max(rect.left, rect.right - button), rect.bottom});
    const uikit::GridCtrl* grid = GetOwnerList();
    DrawSplitButton(*this, painter, rect, grid && grid->IsEditingItem(this));
}

void CNotifyGridComboButtonItem::OnClickDropPart(uikit::Point)
{
    // The command goes out before the options are read, so options set while it is handled are the
    // ones put into the list.
    SendToGrid(*this, kCellDropCommand);
    uikit::GridCtrl* grid = GetOwnerList();
    if (!grid || !GetParentRow()) return;
    // While the cell is being edited, its list is refilled in place; otherwise editing starts.
    if (grid->IsEditingItem(this)) grid->SetInPlaceItems(GetOptions());
    else grid->EditItem(GetParentRow()->GetRowId(), GetColumnId());
}

CNotifyGridComboTreeItem::CNotifyGridComboTreeItem(const CString& value)
    : CNotifyGridCell(GridValue(value), CELL_COMBOTREE)
{
    // Typing is off: the value is meant to come from a chosen node, so that text and key belong
    // together.
    AllowEdit(false);
}

CNotifyGridComboTreeItem::~CNotifyGridComboTreeItem()
{
    for (TREE_ITEM* n : m_nodes) delete n;
}

void CNotifyGridComboTreeItem::SetNodes(std::vector<TREE_ITEM*> nodes)
{
    // The cell takes ownership of the nodes and frees the old ones first, so the new vector must
    // not contain a node that the cell already holds.
    for (TREE_ITEM* n : m_nodes) delete n;
    m_nodes = std::move(nodes);
}

void CNotifyGridComboTreeItem::ChooseNode(const TREE_ITEM& node)
{
    // Key and text are both set before the grid is told, so a handler of the change finds them in
    // agreement.
    m_key = node.key;
    SetValue(GridValue(node.text), true);
    if (auto* grid = dynamic_cast<CNotifyGrid*>(GetOwnerList())) grid->ItemChanged(this);
}

void CNotifyGridComboTreeItem::OnDrawValue(uikit::ItemPainter& painter, uikit::Rect rect)
{
    const int button = SplitButtonRect(*this).Width();
    CNotifyGridCell::OnDrawValue(
        painter, uikit::Rect{rect.left, rect.top, std::max(rect.left, rect.right - button), rect.bottom});
    DrawSplitButton(*this, painter, rect, m_tree && m_tree->IsOpen());
}

void CNotifyGridComboTreeItem::OnClickEllipsisPart()
{
    if (m_tree && m_tree->IsOpen()) m_tree->CloseList();
}

void CNotifyGridComboTreeItem::OnClickDropPart(uikit::Point)
{
    auto* grid = dynamic_cast<CNotifyGrid*>(GetOwnerList());
    if (!grid || !GetParentRow()) return;
    // A second click on the drop half only closes the list; no drop command is sent for it.
    if (m_tree && m_tree->IsOpen()) {
        m_tree->CloseList();
        return;
    }
    // Sent before the nodes and the value are read, so a tree handed over while the command is
    // handled is the one that opens.
    SendToGrid(*this, kCellDropCommand);
    const uikit::Rect cell = GetRect();
    const CString value = GetValue().GetText();
    // A tree whose editing ended (a choice, a cancel) is made anew.
    if (!m_tree || m_tree->IsEnding()) {
        // The control starts as a strip one pixel high along the cell's bottom edge.
        m_tree = std::make_unique<CInPlaceTree>(uikit::Rect{cell.left, cell.bottom - 1, cell.right, cell.bottom}, grid,
                                                GetParentRow()->GetRowId(), GetColumnId(), m_nodes, value);
        m_tree->Create(grid);
    }
    // Refilled at each opening, so a reused tree does not show the nodes or the value of the time
    // before.
    m_tree->Refill(m_nodes, value);
    m_tree->OpenList();
}

uikit::Rect CNotifyEditButtonItem::EllipsisButtonRect(const GridItem& cell)
{
    const uikit::GridCtrl* grid = cell.GetOwnerList();
    const uikit::Rect r = cell.GetRect();
    if (!grid || grid->IsReadOnly() || r.Width() <= 0) return uikit::Rect{};
    // The button is as wide as the cell is high: 20 pixels in a cell 20 high, or the whole width
    // of a narrower cell.
    return uikit::Rect{std::max(r.left, r.right - r.Height()), r.top + 1, r.right, r.bottom};
}

uikit::InPlaceEdit CNotifyEditButtonItem::OnCreateInPlaceEdit()
{
    uikit::InPlaceEdit edit = CNotifyGridCell::OnCreateInPlaceEdit();
    // Keeps the editor clear of the button, which can still be clicked during editing; without a
    // button the inset is 0.
    edit.rightInset = EllipsisButtonRect(*this).Width();
    return edit;
}

bool CNotifyEditButtonItem::OnClickValue(unsigned message, uikit::Point point)
{
    // Clicks beside the button keep the usual cell behaviour.
    if (message != uikit::WM_LBUTTONDOWN || !EllipsisButtonRect(*this).Contains(point))
        return CNotifyGridCell::OnClickValue(message, point);
    SendToGrid(*this, kCellButtonCommand);
    return true;
}

void CNotifyEditButtonItem::OnDrawValue(uikit::ItemPainter& painter, uikit::Rect rect)
{
    const int button = EllipsisButtonRect(*this).Width();
    CNotifyGridCell::OnDrawValue(
        painter, uikit::Rect{rect.left, rect.top, std::max(rect.left, rect.right - button), rect.bottom});
    // Width 0 means that the cell has no button; the value has then been drawn over the full width
    // above.
    if (button > 0)
        EllipsisFace(painter, uikit::Rect{rect.right - button, rect.top + 1, rect.right, rect.bottom}, IsEnabled());
}

bool CNotifyButtonItem::OnClickValue(unsigned message, uikit::Point)
{
    // The whole cell acts as the button, so the point is not looked at.
    if (message != uikit::WM_LBUTTONDOWN) return false;
    SendToGrid(*this, kCellButtonCommand);
    return true;
}

void CNotifyButtonItem::OnDrawValue(uikit::ItemPainter& painter, uikit::Rect rect)
{
    uikit::Rect face{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
    Frame(painter, face, uikit::Rgb(160, 160, 160));
    painter.FillRect(uikit::Rect{face.left + 1, face.top + 1, face.right - 1, face.bottom - 1},
                     uikit::Rgb(240, 240, 240));
    const CString text = GetValue().GetText();
    int x = face.left + (face.Width() - painter.GetTextWidth(text)) / 2;
    painter.DrawText(uikit::Rect{std::max(x, face.left), face.top, face.right, face.bottom}, text, uikit::Rgb(0, 0, 0),
                     false);
}

CString DateCellFormat(const CString& userShortDateFormat)
{
    // MMMM also contains MMM, so the longer form has to be tested first. Only the month style is
    // taken from the user's format: dd MMM yyyy gives yyyy-MMM-dd.
    if (userShortDateFormat.Find(L"MMMM") >= 0) return L"yyyy-MMMM-dd";
    if (userShortDateFormat.Find(L"MMM") >= 0) return L"yyyy-MMM-dd";
    return L"yyyy-MM-dd";
}

CNotifyGridDateTimeItem::CNotifyGridDateTimeItem(const COleDateTime& date)
    : uikit::GridDateItem(date, std::make_unique<GUIDateTimeCtrl>())
{
    GetPicker().SetFormat(DateCellFormat(uikit::UserShortDateFormat()));
}

void CNotifyGridDateTimeItem::SetValueText(const CString& text, bool)
{
    // Empty text keeps the current time, while text that cannot be parsed gives a date marked
    // invalid.
    COleDateTime date = COleDateTime::GetCurrentTime();
    if (!text.IsEmpty() && !date.ParseDateTime(text.c_str())) date.m_status = COleDateTime::invalid;
    SetDate(date);
}

CNotifyGridColorItem::CNotifyGridColorItem(uikit::Colour colour) : m_colour(colour)
{
    AllowEdit(false);
    // The value repeats the colour as text, so GetItemText gives a form that ColourOfText can read
    // back when the cell type changes.
    SetValue(GridValue(GetLabel()), false);
}

CNotifyGridColorItem::~CNotifyGridColorItem() = default;

void CNotifyGridColorItem::SetColor(uikit::Colour colour)
{
    m_colour = colour;
    SetValue(GridValue(GetLabel()), true);
}

CString CNotifyGridColorItem::GetLabel() const
{
    // Red is in the low byte: 0x0080FF gives 255,128,0.
    return CString::Formatted(L"%d,%d,%d", m_colour & 0xFF, (m_colour >> 8) & 0xFF, (m_colour >> 16) & 0xFF);
}

uikit::Rect CNotifyGridColorItem::ButtonRect(const uikit::Rect& rect)
{
    // A cell 20 pixels high gets a button 17 wide. Drawing, clicking and placing the palette all
    // use this rectangle.
    return uikit::Rect{std::max(rect.left, rect.right - rect.Height() + 3), rect.top + 1, rect.right, rect.bottom};
}

void CNotifyGridColorItem::OnDrawValue(uikit::ItemPainter& painter, uikit::Rect rect)
{
    const uikit::Rect button = ButtonRect(rect);
    DropFace(painter, button, IsEnabled(), IsPaletteOpen());
    // In a cell 100 wide and 20 high the button starts at 83, so the swatch runs from 2 to 82. A
    // cell too narrow for a swatch shows the button alone.
    const uikit::Rect swatch{rect.left + 2, rect.top + 2, button.left - 1, rect.bottom - 1};
    if (swatch.Width() <= 0) return;
    // The automatic colour is a marker and not a paintable colour, so it is shown as black.
    painter.FillRect(swatch, m_colour == uikit::ColourButton::kAutomatic ? uikit::Rgb(0, 0, 0) : m_colour);
    Frame(painter, swatch, uikit::Rgb(0, 0, 0));
}

bool CNotifyGridColorItem::OnClickValue(unsigned message, uikit::Point point)
{
    if (message != uikit::WM_LBUTTONDOWN || !ButtonRect(GetRect()).Contains(point)) return false;
    OpenPalette();
    return true;
}

void CNotifyGridColorItem::OpenPalette()
{
    uikit::GridCtrl* grid = GetOwnerList();
    if (!grid || !IsEnabled()) return;
    // Made at the first opening and kept for later ones. The cell owns the palette, so the pointer
    // captured by the handler stays valid as long as the palette exists.
    if (!m_palette) {
        m_palette = std::make_unique<uikit::ColourButton>();
        m_palette->EnableOtherButton(L"其它");
        m_palette->SetColourChosenHandler([this](uikit::Colour colour) {
            // The new colour is set before the grid reports the change, so a listener that asks
            // for it gets the new one.
            SetColor(colour);
            if (auto* notifying = dynamic_cast<CNotifyGrid*>(GetOwnerList())) notifying->ItemChanged(this);
        });
        if (grid->GetPeer()) m_palette->Create(grid);
    }
    // The palette opens under the cell's drop button, where its own button stands meanwhile.
    if (m_palette->GetPeer()) {
        m_palette->MoveWindow(ButtonRect(GetRect()), false);
        m_palette->ShowWindow(true);
    }
    // Set anew each time, as the cell's colour may have changed through SetColor since the last
    // opening, and before the click that opens the palette.
    m_palette->SetColour(m_colour);
    m_palette->Click();
}

CString CProgressItem::GetLabel() const
{
    // Guards the division below; a total of 0 or less reads as no progress.
    if (m_total <= 0) return L"0%";
    // Rounds down, so 1 of 3 gives 33%. The text is not limited as the bar is: 300 of 200 reads
    // 150% beside a full bar.
    return CString::Formatted(L"%d%%", GetValue().GetInt() * 100 / m_total);
}

void CProgressItem::OnDrawValue(uikit::ItemPainter& painter, uikit::Rect rect)
{
    const CString text = GetLabel();
    const int textRight = rect.left + 2 + painter.GetTextWidth(text);
    painter.DrawText(uikit::Rect{rect.left + 2, rect.top, textRight, rect.bottom}, text, painter.GetTextColour(),
                     false);
    // The bar takes what the text leaves free, so it shortens as the percentage gains digits; at
    // 10 pixels or less it is left out.
    const uikit::Rect bar{textRight + 2, rect.top + 4, rect.right - 2, rect.bottom - 4};
    if (bar.Width() <= 10 || bar.Height() <= 0) return;
    // For 33 of 200 on a bar 100 wide this gives 16 pixels, passed on as 16.5 / 100 = 0.165.
    const int filled = m_total > 0 ? std::clamp(GetValue().GetInt() * bar.Width() / m_total, 0, bar.Width()) : 0;
    // Half a pixel over, so the look's rounding down gives the whole pixels.
    uikit::GetLook().DrawProgressBar(painter, bar, (filled + 0.5) / bar.Width(), false);
}

// ---- the grid ----

CNotifyGrid::CNotifyGrid() : uikit::GridCtrl(0)
{
    EnableHeader(true, 1);
    SetDefaultItemFactory([] { return std::make_unique<CNotifyGridCell>(); });
    SetRowHeight();  // the kit's constructor computed its own
    SetLineColour(kLineColour);
}

void CNotifyGrid::SetRowHeight()
{
    uikit::GridCtrl::SetRowHeight();
    // Must run between the two other calls: the margin takes the kit's own row height, before the
    // extra height is added.
    SetLeftMargin(GetRowHeight(), kLeftMarginColour);
    SetRowMetrics(GetRowHeight() + kExtraRowHeight, GetLargeRowHeight() + kExtraRowHeight);
}

bool CNotifyGrid::DoCreateControl(const CString&, unsigned long style, const AutoUI::CRect& rect, AutoUI::CWnd* parent,
                                  unsigned id)
{
    m_style = style;
    return CreateChildWindow(*this, nullptr, style, rect, parent, id, false);
}

void CNotifyGrid::DoMove_Window(const AutoUI::CRect& rect)
{
    // The size notification goes out only when MoveTo reports true.
    if (MoveTo(*this, rect)) NotifySizeChanged(this);
}

std::unique_ptr<GridItem> CNotifyGrid::CreateItem(int, int) { return std::make_unique<CNotifyGridCell>(); }

GridItem* CNotifyGrid::GetCell(int row, int col) const
{
    // The accessors below rely on this null: for a bad position the setters do nothing and the
    // getters return an empty or zero value.
    if (!IsValid(row, col)) return nullptr;
    return GetRow(row)->GetItem(col);
}

bool CNotifyGrid::IsValid(int row, int col) const
{
    // The indexes are checked before GetRow is called, so it is not asked for a row outside the
    // grid.
    return row >= 0 && row < GetRowCount() && col >= 0 && col < GetColumnCount() && GetRow(row);
}

uintptr_t CNotifyGrid::GetItemData(int row, int col) const
{
    GridItem* c = GetCell(row, col);
    return c ? c->GetData() : 0;
}

void CNotifyGrid::SetItemData(int row, int col, uintptr_t data)
{
    if (GridItem* c = GetCell(row, col)) c->SetData(data);
}

void CNotifyGrid::SetItemText(int row, int col, const CString& text, bool redraw)
{
    if (auto* cell = dynamic_cast<INotifyGridCell*>(GetCell(row, col))) cell->SetValueText(text, redraw);
}

CString CNotifyGrid::GetItemText(int row, int col) const
{
    GridItem* c = GetCell(row, col);
    if (!c) return CString();
    // A date cell's value is a date, whose text is the date's, not its day count.
    if (const auto* date = dynamic_cast<const uikit::GridDateItem*>(c))
        return date->HasDate() ? DateText(date->GetDate()) : CString();
    // This is the stored value, not the shown text: a checked cell gives -1 here. GetItemLabel
    // asks the cell for its label instead.
    return ValueText(c->GetValue());
}

CString CNotifyGrid::GetItemLabel(int row, int col) const
{
    GridItem* c = GetCell(row, col);
    return c ? c->GetLabel() : CString();
}

void CNotifyGrid::SetItemCheck(int row, int col, int check, bool redraw)
{
    // Works on a cell of any type and leaves it with a boolean value, which SetCellAllowEdit then
    // refuses to make editable.
    if (GridItem* c = GetCell(row, col)) c->SetValue(GridValue(check != 0), redraw);
}

int CNotifyGrid::GetItemCheck(int row, int col) const
{
    GridItem* c = GetCell(row, col);
    // A cell without a boolean value counts as unchecked, even if its text is 1.
    if (!c || c->GetValue().GetType() != GridValue::Bool) return 0;
    return c->GetValue().GetBool() ? -1 : 0;
}

void CNotifyGrid::SetItemColor(int row, int col, uikit::Colour colour, bool)
{
    if (auto* c = dynamic_cast<CNotifyGridColorItem*>(GetCell(row, col))) c->SetColor(colour);
}

uikit::Colour CNotifyGrid::GetItemColor(int row, int col) const
{
    auto* c = dynamic_cast<CNotifyGridColorItem*>(GetCell(row, col));
    // 0 is also the colour black, so the result alone does not tell whether the cell is a colour
    // cell.
    return c ? c->GetColor() : 0;
}

void CNotifyGrid::SetItemTextColor(int row, int col, uikit::Colour colour, bool redraw)
{
    if (GridItem* c = GetCell(row, col)) c->SetTextColour(colour, redraw);
}

void CNotifyGrid::SetItemBackgroundColor(int row, int col, uikit::Colour colour, bool redraw)
{
    if (GridItem* c = GetCell(row, col)) c->SetBackgroundColour(colour, redraw);
}

uikit::Colour CNotifyGrid::GetItemTextColor(int row, int col) const
{
    GridItem* c = GetCell(row, col);
    return c ? c->GetTextColour() : 0;
}

uikit::Colour CNotifyGrid::GetItemBackgroundColor(int row, int col) const
{
    GridItem* c = GetCell(row, col);
    return c ? c->GetBackgroundColour() : 0;
}

void CNotifyGrid::SetItemReadOnly(int row, int col, bool readOnly)
{
    GridItem* c = GetCell(row, col);
    if (!c) return;
    c->SetReadOnly(readOnly);
    // Lifting read-only gives editing back to all but boolean cells, which keep the setting they
    // have.
    if (readOnly || c->GetValue().GetType() != GridValue::Bool) c->AllowEdit(!readOnly);
}

void CNotifyGrid::SetCellAllowEdit(int row, int col, bool allow)
{
    GridItem* c = GetCell(row, col);
    if (!c) return;
    // A boolean cell can only be made non-editable.
    if (allow && c->GetValue().GetType() == GridValue::Bool) return;
    c->AllowEdit(allow);
}

int CNotifyGrid::IsCellAllowEdit(int row, int col) const
{
    GridItem* c = GetCell(row, col);
    return c && c->IsAllowEdit() ? 1 : 0;
}

int CNotifyGrid::GetCellType(int row, int col) const
{
    const INotifyGridCell* cell = Contract(GetCell(row, col));
    // A cell outside the contract is reported as plain text.
    return cell ? cell->GetType() : CELL_TEXT;
}

int CNotifyGrid::SetCellType(int row, int col, int type)
{
    // 0 is returned only for a position outside the grid. A cell that already has the type, and a
    // type without a case below, both give 1 and stay as they are.
    if (!IsValid(row, col)) return 0;
    if (GetCellType(row, col) == type) return 1;
    GridItem* old = GetCell(row, col);
    // Text, data, colours and edit permission are read from the old cell and carried into the new
    // one; options and tree nodes are not. The text is the link between kinds: a checked cell
    // gives -1, which a new list cell then shows as its value.
    const CString text = GetItemText(row, col);
    const uintptr_t data = old ? old->GetData() : 0;
    const uikit::Colour textColour = old ? old->GetTextColour() : uikit::CLR_DEFAULT;
    const uikit::Colour backColour = old ? old->GetBackgroundColour() : uikit::CLR_DEFAULT;
    const bool oldAllow = old ? old->IsAllowEdit() : false;

    std::unique_ptr<GridItem> made;
    // The three button kinds keep the old cell's permission; list and date cells are made
    // editable, and tree and colour cells are not.
    bool allow = oldAllow;
    switch (type) {
    case CELL_CHECK:
        made = std::make_unique<CNotifyGridCheckItem>(AutoUI::DecimalValue(text) != 0);
        allow = false;
        break;
    case CELL_LISTCOMBO:
        made = std::make_unique<CNotifyListComboItem>(text);
        allow = true;
        break;
    case CELL_COMBOBUTTON: made = std::make_unique<CNotifyGridComboButtonItem>(text); break;
    case CELL_COMBOTREE:
        made = std::make_unique<CNotifyGridComboTreeItem>(text);
        allow = false;
        break;
    case CELL_EDITBUTTON: made = std::make_unique<CNotifyEditButtonItem>(text); break;
    case CELL_BUTTON: made = std::make_unique<CNotifyButtonItem>(text); break;
    case CELL_DATETIME: {
        auto date = std::make_unique<CNotifyGridDateTimeItem>(COleDateTime::GetCurrentTime());
        // The new cell already holds the current time, so empty text leaves it at that.
        if (!text.IsEmpty()) date->SetValueText(text, false);
        made = std::move(date);
        allow = true;
        break;
    }
    case CELL_COLOR:
        made = std::make_unique<CNotifyGridColorItem>(ColourOfText(text));
        allow = false;
        break;
    default: return 1;
    }
    made->SetData(data);
    made->SetTextColour(textColour, false);
    made->SetBackgroundColour(backColour, false);
    // A check cell keeps what its constructor set. For the other kinds the permission is applied
    // unless it would make a boolean value editable.
    if (type != CELL_CHECK && !(made->GetValue().GetType() == GridValue::Bool && allow)) made->AllowEdit(allow);
    GetRow(row)->ReplaceItem(col, std::move(made), false);
    return 1;
}

void CNotifyGrid::SetCellOptions(int row, int col, const std::vector<CString>& texts)
{
    if (GridItem* c = GetCell(row, col)) {
        // The new texts replace the old options and are not added to them.
        c->RemoveAllOptions();
        for (const CString& t : texts) c->AddOption(t);
    }
}

void CNotifyGrid::SetCellOptions(int row, int col, const std::vector<std::pair<CString, std::uint32_t>>& pairs)
{
    // Pairs are accepted only by a combo button cell, which can keep the data; elsewhere the call
    // does nothing.
    if (auto* c = dynamic_cast<CNotifyGridComboButtonItem*>(GetCell(row, col))) c->SetOptions(pairs);
}

void CNotifyGrid::SetCellTreeInfo(int row, int col, std::vector<TREE_ITEM*> nodes)
{
    // Ownership of the nodes passes to the grid in either case: without a tree cell at this
    // position they are deleted, so the caller must not use them after the call.
    if (auto* c = dynamic_cast<CNotifyGridComboTreeItem*>(GetCell(row, col))) c->SetNodes(std::move(nodes));
    else
        for (TREE_ITEM* n : nodes) delete n;
}

CString CNotifyGrid::GetCellTreeSelInfo(int row, int col) const
{
    auto* c = dynamic_cast<CNotifyGridComboTreeItem*>(GetCell(row, col));
    return c ? c->GetSelectedKey() : CString();
}

std::uint32_t CNotifyGrid::GetComboItemSelInfo(int row, int col) const
{
    auto* c = dynamic_cast<CNotifyGridComboButtonItem*>(GetCell(row, col));
    return c ? c->GetSelectedData() : 0;
}

CCellID CNotifyGrid::GetFocusCell() const
{
    CCellID id;
    if (uikit::GridRow* row = GetCurSel()) id.row = row->GetRowId();
    if (GridItem* item = GetCurSelItem()) id.col = item->GetColumnId();
    return id;
}

void CNotifyGrid::SetFocusCell(int row, int col)
{
    if (IsValid(row, col)) SetCurSel(row, col);
}

void CNotifyGrid::GetSelectCell(std::vector<CCellID>& cells)
{
    cells.clear();
    // Both ends of a range belong to it: rows 1 to 2 and columns 0 to 1 give four cells. With no
    // range selected, the focus cell stands in if it is valid.
    for (const uikit::GridRange& r : GetSelectedRanges())
        for (int row = r.top; row <= r.bottom; ++row)
            for (int col = r.left; col <= r.right; ++col) cells.push_back(CCellID{row, col});
    if (cells.empty()) {
        CCellID focus = GetFocusCell();
        if (IsValid(focus)) cells.push_back(focus);
    }
    // Sorting by row alone, and stably, leaves the cells of one row in the order in which the
    // ranges listed them.
    std::stable_sort(cells.begin(), cells.end(), [](const CCellID& a, const CCellID& b) { return a.row < b.row; });
}

int CNotifyGrid::InsertRow(int index, bool redraw)
{
    // The row gets as many cells as the grid has columns now, so columns should be set up first.
    return uikit::GridCtrl::InsertRow(index, MakeRow(GetColumnCount()), redraw);
}

int CNotifyGrid::IsCurCursorPosValidInGrid() const
{
    const uikit::GridCtrl::Hit hit = HitTest(ScreenToClient(uikit::GetCursorPos()));
    // Headers are ruled out as well, so the result is 1 only over a real cell.
    return hit.row >= 0 && hit.column >= 0 && !hit.header && !hit.rowHeader && IsValid(hit.row, hit.column);
}

int CNotifyGrid::InsertChildRow(int parent, bool redraw)
{
    uikit::GridRow* row = GetRow(parent);
    if (!row) return -1;
    // The parent has to accept sub rows before one is added to it.
    row->AllowSubItems(true);
    return AddSubRow(row, MakeRow(GetColumnCount()), redraw);
}

int CNotifyGrid::GetColumnTotalWidth() const
{
    int total = 0;
    for (int c = 0; c < GetColumnCount(); ++c) total += GetColumnWidth(c);
    return total;
}

bool CNotifyGrid::MoveToCursor(unsigned keyCode)
{
    CCellID cur = GetFocusCell();
    GridItem* item = GetCurSelItem();
    // Returns true when the key was not used here: nothing is being edited, the cell is in column
    // 0, or the key is not an arrow.
    if (cur.row < 0 || cur.row >= GetRowCount() || cur.col <= 0 || cur.col >= GetColumnCount() || !item ||
        !IsEditingItem(item))
        return true;
    // Editing ends before the key is examined, so a key outside the switch ends it too and still
    // returns true.
    EndEditItem(true);
    int row = cur.row, col = cur.col;
    switch (keyCode) {
    case kKeyLeft:
        // Hidden columns are skipped: with column 2 hidden, left goes from 3 to 1. The range is
        // tested first, so GetColumnVisible is not asked about column -1.
        do --col;
        while (col >= 0 && !GetColumnVisible(col));
        break;
    case kKeyRight:
        do ++col;
        while (col < GetColumnCount() && !GetColumnVisible(col));
        break;
    case kKeyUp: --row; break;
    case kKeyDown: ++row; break;
    default: return true;
    }
    // At the edge of the grid the key counts as used, but the selection stays where it was.
    if (row < 0 || row >= GetRowCount() || col < 0 || col >= GetColumnCount()) return false;
    // Column 0 is not entered by the arrows: going left from column 1 ends the edit and keeps the
    // selection.
    if (col > 0) SetCurSel(row, col);
    return false;
}

void CNotifyGrid::RButtonUp(uikit::Point point)
{
    // The listener comes first, and a non-zero answer stops the grid's own handling. That handling
    // is the kit's button-down code, run here on the release.
    if (NotifyRButtonUp(this)) return;
    uikit::GridCtrl::OnRButtonDown(0, point);
}

bool CNotifyGrid::OnCommand(int id)
{
    if (id == kCellButtonCommand) {
        // Editing ends before the listener hears of the button. The drop command below leaves
        // editing alone, because the combo button cell refills the list of a running edit.
        EndEditItem(true);
        NotifyGridBtnClick(this);
        return true;
    }
    if (id == kCellDropCommand) {
        NotifyGridComboboxClick(this);
        return true;
    }
    return uikit::GridCtrl::OnCommand(id);
}

void CNotifyGrid::OnItemChanged(GridItem* item, int row, int column)
{
    uikit::GridCtrl::OnItemChanged(item, row, column);
    switch (GetCellType(row, column)) {
    case CELL_BUTTON:
        // An editable button cell reports a changed value, while one that is not editable reports
        // a click.
        if (item && item->IsAllowEdit()) NotifyGridCellChange(this);
        else NotifyGridBtnClick(this);
        break;
    case CELL_COLOR: NotifyGridColorCtrlClick(this); break;
    case CELL_CHECK: NotifyGridCheckboxClick(this); break;
    case CELL_LISTCOMBO:
        // The general change notification is the fallback: it is sent only when the one for the
        // list selection returns zero.
        if (!NotifyGridComboboxSelChange(this)) NotifyGridCellChange(this);
        break;
    default: NotifyGridCellChange(this); break;
    }
}

void CNotifyGrid::OnSelChanged(uikit::GridRow* row, uikit::GridRow* old)
{
    uikit::GridCtrl::OnSelChanged(row, old);
    // Losing the selection without a new row sends no notification.
    if (row) NotifyGridCellSelChange(this);
}

void CNotifyGrid::OnLButtonDblClk(unsigned keys, uikit::Point point)
{
    // The kit handles the double click first, so the listener is told after any change of state
    // that it makes.
    uikit::GridCtrl::OnLButtonDblClk(keys, point);
    NotifyGridCellDbClick(this);
}

bool CNotifyGrid::PreTranslateDblClk(int row, int column)
{
    // A double click anywhere in a colour cell opens its palette.
    if (auto* colour = dynamic_cast<CNotifyGridColorItem*>(GetCell(row, column))) {
        colour->OpenPalette();
        return true;
    }
    uikit::GridRow* current = GetCurSel();
    // Only a group row that is already the current row is handled here; other double clicks are
    // left to the caller by returning false.
    if (!current || current->GetRowId() != row || !current->IsGroup()) return false;
    // The grid has no tree column: the first column takes its part.
    if (column == 0) current->Expand(!current->IsExpanded());
    // True in the other columns as well, so a double click there is used up without opening or
    // closing the group.
    return true;
}

void CNotifyGrid::OnLButtonUp(unsigned keys, uikit::Point point)
{
    uikit::GridCtrl::OnLButtonUp(keys, point);
    NotifyLButtonUp(this);
}

}  // namespace GUI
