#pragma once

#include <memory>

#include "uikit/GridItems.h"

// The desk's grid items, over the kit's.

// The status cell: the kit's icon item.
using CIconGridItem = uikit::GridIconItem;
// The progress cell: the kit's progress item.
using CProgressGridItem = uikit::GridProgressItem;

// A cell drawn as a push button: a left-button release on it sends its command to its grid.
class CButtonItem : public uikit::CBorderGridItem {
public:
    explicit CButtonItem(int commandId) : m_command(commandId) { AllowEdit(false); }
    int GetCommandId() const { return m_command; }
    void OnDrawValue(uikit::ItemPainter& painter, uikit::Rect rect) override;
    bool OnClickValue(unsigned message, uikit::Point point) override;
    uikit::InPlaceEdit OnCreateInPlaceEdit() override { return {}; }

private:
    int m_command;
};

// A check cell with the bordered cells' lines.
class CQXGridCheckItem : public uikit::GridCheckItem {
public:
    explicit CQXGridCheckItem(bool checked = false) : GridCheckItem(checked) {}
    void OnDrawBorders(uikit::ItemPainter& painter, uikit::Rect rect) override;

    bool thickBottom = false;
    bool thickRight = false;
    bool thinBottom = true;
};

// A check cell linked to the others of its column: the select-all cell ticks or clears them, and
// ticking the last data cell ticks the select-all cell.
class CCustomCheckItem : public uikit::GridCheckItem {
public:
    struct Link {
        int selectAll = 0;   // nonzero: this cell ticks the others
        int twoHeaders = 0;  // nonzero: select-all cells in row 1, data from row 2 (else rows 0 and 1)
        int rowCount = 0;    // rows of the grid from row 0
        int column = 0;      // the cells sit in grid column 2 x column
    };
    explicit CCustomCheckItem(const Link& link) : GridCheckItem(false), m_link(link) {}
    bool OnClickValue(unsigned message, uikit::Point point) override;

private:
    Link m_link;
};

// The rest of the item family are the kit's cells: any grid may use them.
using CPasswordItem = uikit::GridPasswordItem;
using CHiddenEditItem = uikit::GridHiddenEditItem;
using CCustomEditItem = uikit::GridLinkedEditItem;
using CIconListItem = uikit::GridIconListItem;
using CSliderItem = uikit::GridSliderItem;
using CFontItem = uikit::GridFontItem;
using CFileItem = uikit::GridFileItem;
