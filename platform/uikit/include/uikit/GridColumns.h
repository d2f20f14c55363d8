#pragma once

#include <vector>

#include "uikit/GridItem.h"

namespace uikit {

// Column alignments (header and cells).
constexpr int HDF_LEFT = 0;
constexpr int HDF_RIGHT = 1;
constexpr int HDF_CENTER = 2;

// A column of the grid.
struct GridColumn {
    CString name;  // header text, line feeds start new lines
    int width = 0;
    int headerAlign = HDF_LEFT;
    int align = HDF_LEFT;
    bool visible = true;
    int image = -1;  // header image, -1 none
    bool multiLine = false;
    int fill = 0;            // what the kit added on screen so the last column shown reaches the edge
    bool userSized = false;  // the user dragged its divider: the kit leaves its width alone
};

// Directions of a column sort.
enum class GridSort { None, Ascending, Descending };

// A header item spanning columns: on one header line, over the columns first..last (by index; it
// covers those of them shown, wherever they are, and follows their widths).
struct GridHeaderItem {
    int line = 0;
    int firstColumn = 0;
    int lastColumn = 0;
    CString name;
    Colour textColour = Rgb(0, 0, 0);
};

// The column information: the columns, the order they are shown in, the header's line count and
// the header's drawing.
class KVX_API GridColumnsInfo {
public:
    virtual ~GridColumnsInfo() = default;
    GridCtrl* GetGrid() const { return m_grid; }
    void SetHeaderLineCount(int count) { m_lineCount = count < 1 ? 1 : count; }
    virtual int GetHeaderLineCount() const { return m_lineCount; }
    // Draws one column's header cell: background, borders, image and text. Overrides may draw the
    // kit's cell with an empty name and then their own text runs.
    virtual void DrawColumn(ItemPainter& painter, int column, Rect rect);

    // Header items spanning columns on the upper lines; a column's own cell takes the lines below
    // the items over it. AddHeaderItem gives the item's index.
    int AddHeaderItem(int line, int firstColumn, int lastColumn, const CString& name);
    void RemoveHeaderItems() { m_headerItems.clear(); }
    std::vector<GridHeaderItem>& HeaderItems() { return m_headerItems; }
    const std::vector<GridHeaderItem>& HeaderItems() const { return m_headerItems; }
    // The item over the column on the line; -1 for none.
    int FindHeaderItem(int line, int column) const;
    // Draws one spanning item (background, borders, the name centred in its colour).
    virtual void DrawHeaderItem(ItemPainter& painter, int item, Rect rect);
    // A header cell's background with its bottom and right borders (what the two above start with).
    static void DrawHeaderFrame(ItemPainter& painter, Rect rect);

    std::vector<GridColumn>& Columns() { return m_columns; }
    const std::vector<GridColumn>& Columns() const { return m_columns; }
    // The columns in the order shown, left to right: a column keeps its index (cells, factories and
    // callers address it by that) and only its place changes when it is moved.
    const std::vector<int>& GetColumnOrder() const { return m_order; }
    // A column's place in that order (hidden columns counted), -1 for none.
    int PlaceOf(int column) const;
    // The first and the last column shown, -1 for none.
    int FirstShown() const;
    int LastShown() const;
    // The widths of the columns shown, together.
    int ShownWidth() const;

private:
    friend class GridCtrl;
    // The column goes in at the index; it takes the place of the column it was inserted before (the
    // end when last). The columns after it move up an index.
    void Insert(int index, GridColumn column);
    // The column goes; the columns after it move down an index.
    void Erase(int column);
    void Clear();
    bool Move(int column, int place);
    // False unless the order holds each column once.
    bool SetOrder(const std::vector<int>& order);
    // The columns and their order move here from the other (the grid's column information replaced).
    void TakeColumns(GridColumnsInfo& from);

    GridCtrl* m_grid = nullptr;
    int m_lineCount = 1;
    std::vector<GridHeaderItem> m_headerItems;
    std::vector<GridColumn> m_columns;
    std::vector<int> m_order;
};

}  // namespace uikit
