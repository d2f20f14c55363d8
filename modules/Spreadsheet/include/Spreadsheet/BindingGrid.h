#pragma once

#include <map>
#include <memory>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"
#include "uikit/Grid.h"

// What the imports' column-binding grids share: row 0, the binding row, holds a drop-down over each
// bindable column offering the captions; a caption is bound to one column at a time.
namespace spreadsheet {

// A caption a column's header text proposes: when the text (spaces removed) holds one of the words.
struct BindingRule {
    std::vector<const wchar_t*> words;
    const wchar_t* caption;
};

class KVX_API CBindingGrid : public uikit::GridCtrl {
public:
    explicit CBindingGrid(std::vector<CString> captions, int id = 0);
    const std::map<CString, int>& Binding() const { return m_mapBinding; }
    // The user's choice in the binding row's drop-down of a column (as the grid's edit gives it).
    void ChooseCaption(int column, const CString& caption);

protected:
    // A change in the binding row binds the chosen caption to the column: the column that had it, and
    // the caption the column had, let go.
    void OnItemChanged(uikit::GridItem* item, int row, int column) override;
    // A drop-down offering the captions (list only, no empty choice).
    std::unique_ptr<uikit::GridItem> MakeCaptionCell() const;
    void Bind(int column, const CString& caption);
    // Proposes a binding from the first ten rows (the binding row included), left to right: the first
    // rule whose words a cell holds and whose caption is still free binds its column.
    void DetectColumns(const std::vector<BindingRule>& rules);

    std::vector<CString> m_vecCaptions;
    std::map<CString, int> m_mapBinding;
};

}  // namespace spreadsheet
