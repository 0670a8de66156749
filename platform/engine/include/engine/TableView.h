#pragma once

#include "engine/ScrollView.h"

#include <map>

namespace engine {

class TableView;

class TableViewDataSource {
public:
    virtual int numberOfCellsInTableView(TableView* table) = 0;
    virtual Size tableCellSizeForIndex(TableView* table, int index) = 0;
    // A new node, whose origin goes to the row's bottom-left corner; null leaves the row empty.
    virtual Node* tableCellAtIndex(TableView* table, int index) = 0;

protected:
    ~TableViewDataSource() = default;
};

// A scrolling list that holds only the rows in view. Its source must outlive it, as an ancestor does.
class TableView : public ScrollView {
public:
    enum class FillOrder { TopDown, BottomUp };

    // Empty until the first reloadData.
    static TableView* create(TableViewDataSource* source, Size viewSize, FillOrder order);

    // Asks the source again and builds the rows in view anew. The first load starts at row 0.
    void reloadData();
    // The same, scrolled to this offset; no row is built on the way there.
    void reloadDataAt(float offset);
    // Null for a row that is not built now.
    Node* cellAtIndex(int index) const;

protected:
    void onScrolled() override;

private:
    int rowCount() const { return static_cast<int>(m_vecRowStarts.size()) - 1; }
    int rowAt(float containerY) const;
    void measureRows();
    void buildRow(int index);

    TableViewDataSource* m_pSource = nullptr;
    FillOrder m_order = FillOrder::TopDown;
    // The distance of each row from the start of the list, then the list's length.
    std::vector<float> m_vecRowStarts{0};
    std::map<int, RefPtr<Node>> m_cells;
};

} // namespace engine
