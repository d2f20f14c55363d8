#pragma once

#include <vector>

#include "uikit/Grid.h"
#include "uikit/Prompter.h"

namespace uikit {

// The system button-face colour the kit's cells draw with and treat as transparent in icons.
constexpr Colour kButtonFace = Rgb(240, 240, 240);

// A cell that draws its own grey borders: a 1-pixel bottom line (while thinBottom is on) and right
// line where the base border query asks for them, and 2-pixel bottom and right lines while the thick
// switches are on. The base item's own borders are not drawn.
class KVX_API CBorderGridItem : public GridItem {
public:
    CBorderGridItem() = default;
    explicit CBorderGridItem(const GridValue& value) : GridItem(value) {}
    void OnDrawBorders(ItemPainter& painter, Rect rect) override;

    bool thickBottom = false;
    bool thickRight = false;
    bool thinBottom = true;
};

constexpr Colour kBorderGridLine = Rgb(192, 192, 192);

// An icon cell: its own copy of an image list (button-face pixels transparent) and an index, drawn
// centred in the cell; not editable.
class KVX_API GridIconItem : public CBorderGridItem {
public:
    GridIconItem(const ImageList& images, int index);
    void OnDrawValue(ItemPainter& painter, Rect rect) override;
    InPlaceEdit OnCreateInPlaceEdit() override { return {}; }
    int GetImageIndex() const { return m_index; }
    void SetImageIndex(int index) { m_index = index; }
    const ImageList& GetImages() const { return m_images; }

private:
    ImageList m_images;
    int m_index;
};

// A progress cell: the integer value out of a maximum as "%d%%" with a bar to its right, or an
// endless bar in infinite mode. The bar is drawn by the look.
class KVX_API GridProgressItem : public GridItem {
public:
    explicit GridProgressItem(int value = 0, int maximum = 100) : GridItem(GridValue(value)), m_max(maximum) {}
    void OnDrawValue(ItemPainter& painter, Rect rect) override;
    InPlaceEdit OnCreateInPlaceEdit() override { return {}; }
    CString GetLabel() const override;
    void SetMax(int maximum) { m_max = maximum; }
    int GetMax() const { return m_max; }
    void SetInfinite(bool infinite) { m_infinite = infinite; }
    bool IsInfinite() const { return m_infinite; }

private:
    int m_max;
    bool m_infinite = false;
};

// A password cell: one "*" per character of its text, edited in a password box (read-only when the
// cell does not allow editing).
class KVX_API GridPasswordItem : public CBorderGridItem {
public:
    using CBorderGridItem::CBorderGridItem;
    CString GetLabel() const override;
    InPlaceEdit OnCreateInPlaceEdit() override;
};

// A cell whose in-place editor is the plain one, hidden as soon as it is made: the cell takes the
// focus and keys without showing a text box.
class KVX_API GridHiddenEditItem : public GridItem {
public:
    using GridItem::GridItem;
    InPlaceEdit OnCreateInPlaceEdit() override;
};

// A cell linked to another: its item data points to a grid item, which gets every click on this
// cell's value after the cell's own handling. The click counts as handled.
class KVX_API GridLinkedEditItem : public GridItem {
public:
    using GridItem::GridItem;
    bool OnClickValue(unsigned message, Point point) override;
};

// An icon-list cell: its value is an index into its own images and texts, shown as the image (in a
// square at the left, the row height plus 4 wide) and the text beside it; it is edited in an
// owner-drawn combo whose pick goes into the value at once.
class KVX_API GridIconListItem : public GridItem {
public:
    GridIconListItem(const ImageList& images, std::vector<CString> texts, int index = -1);
    void OnDrawValue(ItemPainter& painter, Rect rect) override;
    InPlaceEdit OnCreateInPlaceEdit() override;
    bool OnUpdateValue(const CString& text) override;
    const ImageList& GetImages() const { return m_images; }
    const std::vector<CString>& GetTexts() const { return m_texts; }

private:
    ImageList m_images;
    std::vector<CString> m_texts;
};

// A slider cell: an integer position edited with a slider right of the shown number (the editor
// starts the row height plus 5 pixels in). The position replaces the value only when the value is
// empty or an integer.
class KVX_API GridSliderItem : public GridItem {
public:
    explicit GridSliderItem(int position = 0, int minimum = 0, int maximum = 100)
        : GridItem(GridValue(position)), m_min(minimum), m_max(maximum)
    {}
    InPlaceEdit OnCreateInPlaceEdit() override;
    bool OnUpdateValue(const CString& text) override;

private:
    int m_min;
    int m_max;
};

// A font cell: shows "face(points)" and opens the font dialog from its button; the chosen font and
// colour are kept and shown, also in the open editor.
class KVX_API GridFontItem : public GridItem {
public:
    explicit GridFontItem(const FontChoice& font);
    CString GetLabel() const override;
    InPlaceEdit OnCreateInPlaceEdit() override;
    bool OnUpdateValue(const CString&) override { return true; }
    bool HasButton() const override { return true; }
    void OnClickButton() override;
    const FontChoice& GetFont() const { return m_font; }

private:
    FontChoice m_font;
};

// A file cell: a path, typed or chosen with the open-file dialog of its button (the value passed
// as the dialog's default extension, no initial name).
class KVX_API GridFileItem : public GridItem {
public:
    using GridItem::GridItem;
    bool HasButton() const override { return true; }
    void OnClickButton() override;
};

// The owner of a HeaderSelGridCtrl: ticks or clears every check cell when the header is clicked.
class KVX_API ISelAll {
public:
    virtual ~ISelAll() = default;
    virtual int SelectAll() = 0;
    virtual int UnSelectAll() = 0;
};

// A grid with one check column (column 0 until the owner attaches another) whose header shows image 0
// (nothing ticked), 1 (some) or 2 (all) of the header image list. A release on that header flips
// between none and all through the owner (a header showing another image is left as it is); a
// release anywhere else recounts the check cells (empty and text values do not count).
class KVX_API HeaderSelGridCtrl : public GridCtrl {
public:
    explicit HeaderSelGridCtrl(int id = 0) : GridCtrl(id) {}
    void Attach(int checkColumn, ISelAll* owner)
    {
        m_checkColumn = checkColumn;
        m_owner = owner;
    }
    int GetCheckColumn() const { return m_checkColumn; }
    // Sets the check column's header image from the check cells and lays the grid out again.
    void UpdateCheckState();

protected:
    void OnLButtonUp(unsigned keys, Point point) override;

private:
    int m_checkColumn = 0;
    ISelAll* m_owner = nullptr;
};

}  // namespace uikit
