#pragma once

#include <memory>

#include "os/OleDateTime.h"
#include "uikit/DateTimeCtrl.h"
#include "uikit/Grid.h"

namespace uikit {

// Joins a cell's date picker to the grid's in-place edit of that cell: a day picked in the dropped
// calendar goes into the open editor, and the calendar's closing ends the edit.
KVX_API void ConnectDatePicker(GridItem& cell, DateTimeCtrl& picker);

// A date cell: its value is a date (a double, the date's serial) or empty, shown in the picker's
// format through its draw hook; its in-place editor is the cell's DateTimeCtrl (a text box with the
// picker's drop button and calendar). The picker is the cell's: set its format ("yyyy-MM-dd"), first
// day of the week, range, drop button and draw hook there.
class KVX_API GridDateItem : public GridItem {
public:
    GridDateItem();
    explicit GridDateItem(const COleDateTime& date);
    // With a picker of its own kind (say, one whose calendar is another).
    GridDateItem(const COleDateTime& date, std::unique_ptr<DateTimeCtrl> picker);

    void SetDate(const COleDateTime& date);  // a date whose status is not valid empties the cell
    COleDateTime GetDate() const;            // status null when empty
    bool HasDate() const { return !GetValue().IsEmpty(); }
    DateTimeCtrl& GetPicker() { return *m_picker; }

    CString GetLabel() const override;
    InPlaceEdit OnCreateInPlaceEdit() override;
    // The typed text read in the picker's format (and range); an empty text empties the cell.
    bool OnUpdateValue(const CString& text) override;
    bool HasButton() const override { return m_picker->HasDropButton(); }
    // Drops the picker's calendar; a day picked there goes into the open editor and ends the edit.
    void OnClickButton() override;

private:
    std::unique_ptr<DateTimeCtrl> m_picker;
};

}  // namespace uikit
