#include "uikit/GridColumns.h"

#include <algorithm>

#include "GridPainter.h"

namespace uikit {

void GridColumnsInfo::DrawHeaderFrame(ItemPainter& painter, Rect rect) { GridPainter::DrawHeaderFrame(painter, rect); }

void GridColumnsInfo::DrawColumn(ItemPainter& painter, int column, Rect rect)
{
    GridPainter::DrawCaption(painter, *this, column, rect);
}

void GridColumnsInfo::DrawHeaderItem(ItemPainter& painter, int item, Rect rect)
{
    GridPainter::DrawSpanningItem(painter, *this, item, rect);
}

int GridColumnsInfo::AddHeaderItem(int line, int firstColumn, int lastColumn, const CString& name)
{
    GridHeaderItem item;
    item.line = std::max(0, line);
    item.firstColumn = std::min(firstColumn, lastColumn);
    item.lastColumn = std::max(firstColumn, lastColumn);
    item.name = name;
    m_headerItems.push_back(item);
    return static_cast<int>(m_headerItems.size()) - 1;
}

int GridColumnsInfo::FindHeaderItem(int line, int column) const
{
    for (size_t i = 0; i < m_headerItems.size(); ++i) {
        const GridHeaderItem& item = m_headerItems[i];
        if (item.line == line && column >= item.firstColumn && column <= item.lastColumn) return static_cast<int>(i);
    }
    return -1;
}

int GridColumnsInfo::PlaceOf(int column) const
{
    auto it = std::find(m_order.begin(), m_order.end(), column);
    return it == m_order.end() ? -1 : static_cast<int>(it - m_order.begin());
}

int GridColumnsInfo::FirstShown() const
{
    for (int c : m_order)
        if (m_columns[static_cast<size_t>(c)].visible) return c;
    return -1;
}

int GridColumnsInfo::LastShown() const
{
    int last = -1;
    for (int c : m_order)
        if (m_columns[static_cast<size_t>(c)].visible) last = c;
    return last;
}

int GridColumnsInfo::ShownWidth() const
{
    int w = 0;
    for (const GridColumn& col : m_columns)
        if (col.visible) w += col.width;
    return w;
}

void GridColumnsInfo::Insert(int index, GridColumn column)
{
    m_columns.insert(m_columns.begin() + index, std::move(column));
    int place = static_cast<int>(m_order.size());
    for (int& id : m_order) {
        if (id == index) place = static_cast<int>(&id - m_order.data());
        if (id >= index) ++id;
    }
    m_order.insert(m_order.begin() + place, index);
}

void GridColumnsInfo::Erase(int column)
{
    m_columns.erase(m_columns.begin() + column);
    m_order.erase(std::find(m_order.begin(), m_order.end(), column));
    for (int& id : m_order)
        if (id > column) --id;
}

void GridColumnsInfo::Clear()
{
    m_columns.clear();
    m_order.clear();
}

bool GridColumnsInfo::Move(int column, int place)
{
    const int from = PlaceOf(column);
    if (from < 0 || place < 0 || place >= static_cast<int>(m_order.size())) return false;
    m_order.erase(m_order.begin() + from);
    m_order.insert(m_order.begin() + place, column);
    return true;
}

bool GridColumnsInfo::SetOrder(const std::vector<int>& order)
{
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i] != static_cast<int>(i)) return false;
    if (sorted.size() != m_columns.size()) return false;
    m_order = order;
    return true;
}

void GridColumnsInfo::TakeColumns(GridColumnsInfo& from)
{
    m_columns = std::move(from.m_columns);
    m_order = std::move(from.m_order);
}

}  // namespace uikit
