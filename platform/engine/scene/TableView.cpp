/*
 * Shows a long list of rows while holding cells just for those in view. measureRows asks the data
 * source for the heights and drops the old cells; setting the offset afterwards leads through
 * moveTo to onScrolled, which removes cells that left the view and builds those that came in. The
 * two steps must follow each other, or the table stays empty.
 */
#include "engine/TableView.h"

#include <algorithm>

namespace engine {

TableView* TableView::create(TableViewDataSource* source, Size viewSize, FillOrder order) {
    auto* table = autoreleased(new TableView);
    table->initWithViewSize(viewSize);
    table->m_pSource = source;
    table->m_order = order;
    return table;
}

void TableView::reloadData() {
    // Read before measureRows replaces the rows. A table that had rows keeps its offset, as far as
    // the new height allows.
    const bool wasEmpty = rowCount() == 0;
    measureRows();
    // Minus the full height lies beyond the limit, and setContentOffset brings it back to where
    // the first row is at the top.
    const float firstRow = m_order == FillOrder::TopDown ? -m_vecRowStarts.back() : 0;
    setContentOffset(wasEmpty ? firstRow : getContentOffset());
}

void TableView::reloadDataAt(float offset) {
    measureRows();
    setContentOffset(offset);
}

void TableView::measureRows() {
    getContainer()->removeAllChildren();
    m_cells.clear();

    // Holds one entry more than there are rows: heights 40 and 60 give 0, 40, 100, so the last is
    // the total.
    m_vecRowStarts.assign(1, 0);
    for (int row = 0, count = m_pSource->numberOfCellsInTableView(this); row < count; ++row)
        m_vecRowStarts.push_back(m_vecRowStarts.back() + m_pSource->tableCellSizeForIndex(this, row).height);
    setContainerHeight(std::max(m_vecRowStarts.back(), getContentSize().height));
}

Node* TableView::cellAtIndex(int index) const {
    const auto found = m_cells.find(index);
    return found == m_cells.end() ? nullptr : found->second.get();
}

// The nearest row, for a point beyond the list.
int TableView::rowAt(float containerY) const {
    const float height = getContainer()->getContentSize().height;
    const float distance = m_order == FillOrder::TopDown ? height - containerY : containerY;
    // For starts 0, 40, 100 a distance of 40 finds 100 and yields row 1. There must be a row, or
    // the bounds of the clamp would cross.
    const auto next = std::ranges::upper_bound(m_vecRowStarts, distance);
    return std::clamp(static_cast<int>(next - m_vecRowStarts.begin()) - 1, 0, rowCount() - 1);
}

void TableView::buildRow(int index) {
    Node* cell = m_pSource->tableCellAtIndex(this, index);
    // A null cell is stored as well, so the source is not asked for it again at each scroll step.
    m_cells[index] = cell;
    if (!cell)
        return;
    const float height = getContainer()->getContentSize().height;
    const auto row = static_cast<std::size_t>(index);
    // Cells are placed by their lower edge: from the top in a container of 100, a first row of 40
    // sits at y 60.
    cell->setPosition({0, m_order == FillOrder::TopDown ? height - m_vecRowStarts[row + 1] : m_vecRowStarts[row]});
    getContainer()->addChild(cell);
}

void TableView::onScrolled() {
    if (rowCount() == 0)
        return;
    const int atBottom = rowAt(-getContentOffset());
    const int atTop = rowAt(getContentSize().height - getContentOffset());
    // std::minmax returns references, so both rows need to be named variables. Which is smaller
    // depends on the fill order.
    const auto [first, last] = std::minmax(atBottom, atTop);

    for (auto cell = m_cells.begin(); cell != m_cells.end();) {
        const bool inView = cell->first >= first && cell->first <= last;
        if (!inView)
            getContainer()->removeChild(cell->second);
        cell = inView ? std::next(cell) : m_cells.erase(cell);
    }
    for (int row = first; row <= last; ++row) {
        if (!m_cells.contains(row))
            buildRow(row);
    }
}

} // namespace engine
