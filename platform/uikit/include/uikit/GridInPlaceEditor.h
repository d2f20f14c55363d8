#pragma once

#include <vector>

#include "uikit/GridItem.h"

namespace uikit {

class GridRowStore;

// The grid's in-place editor: the cell being edited (its row and column) and the editor's state, what
// the user's typing and picks do to it and how it ends. The grid opens it, feeds it the user's input,
// ends it (telling the owner) and keeps its row in step with inserted and removed rows; the editor's
// window on screen shows what it holds.
class KVX_API GridInPlaceEditor {
public:
    bool IsOpen() const { return m_edit.kind != InPlaceEdit::None; }
    const InPlaceEdit& Edit() const { return m_edit; }
    int Row() const { return m_row; }
    int Column() const { return m_column; }
    // Counts the option replacements of the open editor: its window makes its list anew on a change.
    unsigned ItemsVersion() const { return m_itemsVersion; }
    // The cell being edited, null when none is (or it is gone).
    GridItem* Item(const GridRowStore& rows) const;

    // Opens what the item opens for editing in place, at its row and column; false when that is
    // nothing.
    bool Open(GridItem& item, int row, int column);
    void SetText(const CString& text);
    // Whether a character typed over the cell goes into the editor just opened: a text or password
    // box, or a drop-down that takes typed texts, shown and not read-only.
    bool TakesTyping() const;
    // The user's pick in a drop-down, an icon combo or a slider: the option, or the pick's number,
    // becomes the editor's text, and an icon combo's pick goes into the cell (`item`) at once. True
    // when the pick ends the edit (a drop-down's option); an option out of range changes nothing.
    bool Choose(int index, GridItem* item);
    // Replaces an open drop-down's options; false when nothing changed (the same options, no
    // drop-down open).
    bool SetItems(const std::vector<CString>& items);

    // How an edit ended: the cell (null when gone), whether it took the editor's text, and whether
    // its value changed with it.
    struct Ending {
        GridItem* item = nullptr;
        int row = -1;
        int column = -1;
        bool taken = false;
        bool changed = false;
    };
    // Closes the editor; with accept the cell takes its text.
    Ending Close(bool accept, const GridRowStore& rows);

    // Rows inserted at `index` move the edited row down.
    void RowsInserted(int index, int count);
    // Rows removed at `index` move the edited row up; true when the edited row is among them.
    bool RowsRemoved(int index, int count);

private:
    InPlaceEdit m_edit;
    unsigned m_itemsVersion = 0;
    int m_row = -1;
    int m_column = -1;
};

}  // namespace uikit
