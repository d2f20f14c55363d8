#pragma once

#include <vector>

#include "TJBlockContext.h"

namespace SplitTJ {

class CTJAppDataOper;

// "floordim": the floors of the model ("Other" blocks), one row per floor of each floor text, with
// the total of the system variables. Written unescaped.
class CTJBlockFloor_Base {
public:
    explicit CTJBlockFloor_Base(const CTJAppDataOper* owner) : m_owner(owner) {}
    void SetFloor(const TJ_V7_1::TJBlockFloor& floor) { m_floor = floor; }
    void AddTotal(double value) { m_total += value; }
    double Total() const { return m_total; }
    // Keeps the floor texts; the total goes back to 0.
    CString GetTableText();

private:
    const CTJAppDataOper* m_owner;
    TJ_V7_1::TJBlockFloor m_floor;
    double m_total = 0;
};

// "ikor_axis_intersection_base": each axis intersection once per floor of the block.
class CTJAxisJD_Base {
public:
    explicit CTJAxisJD_Base(const CTJAppDataOper* owner) : m_owner(owner) {}
    void AddAxisPoint(const TJ_V7_1::AxisJDPoint& point);
    CString GetTableText();

private:
    struct Row {
        CString id, floor, text1, text2, text3, text4, text5, floorValue;
    };
    const CTJAppDataOper* m_owner;
    KeyedRows<Row, &Row::id> m_rows;
};

// "doorwindow_tj": every door and window record is a row, repeats kept.
class CTJDoorWin_Base {
public:
    explicit CTJDoorWin_Base(const CTJAppDataOper* owner) : m_owner(owner) {}
    void AddDoorWin(const TJ_V7_1::TJDoorWinRec& rec);
    CString GetTableText();

private:
    struct Row {
        CString id;
        TJ_V7_1::TJDoorWinRec rec;
    };
    const CTJAppDataOper* m_owner;
    std::vector<Row> m_rows;
};

}  // namespace SplitTJ
