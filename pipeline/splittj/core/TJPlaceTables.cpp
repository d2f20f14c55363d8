/*
 * Turns the block's floors, axis intersections and door and window records into the text of three
 * output tables. The context's idText goes into the ids, so it must be set before a point or
 * record is added; floor ids are made only when the text is taken. GetTableText reads the check
 * code at that moment, then drops the collected points and records.
 */
#include "TJPlaceTables.h"

#include "TJAppDataOper.h"

namespace SplitTJ {

using BlockText::AppendRow;

CString CTJBlockFloor_Base::GetTableText()
{
    const StTJBlockContext& c = m_owner->Context();
    CString text;
    for (const CString& group : m_floor.setFloorNo) {
        std::vector<CString> parts;
        BlockText::SplitFloorText(group, parts);
        // The number of floors in this group alone: a group that splits into three gives three
        // rows, each with the count 3.
        const CString count = BlockText::IntText(static_cast<int>(parts.size()));
        for (const CString& part : parts) {
            // The group is part of the id, so a floor named in two groups gets two different ids.
            const CString id = TJKeys::Digest({c.idText, m_floor.strFloorName, group, part});
            AppendRow(text,
                      {id, c.idText, group, count, m_floor.strFloorName, m_floor.strFloorText, part,
                       BlockText::RealText(m_total), c.checkCode, m_floor.strFloorValue, L"0", L"0", L"0"},
                      false);
        }
    }
    m_total = 0;
    return text;
}

void CTJAxisJD_Base::AddAxisPoint(const TJ_V7_1::AxisJDPoint& p)
{
    const StTJBlockContext& c = m_owner->Context();
    std::vector<CString> floors;
    BlockText::SplitFloorText(c.blockKey1, floors);
    for (const CString& floor : floors) {
        const auto value = c.blockMap.find(floor);
        // A floor without a value in the block's map still gets its row, with an empty value.
        const CString floorValue = value == c.blockMap.end() ? CString() : value->second;
        // strText1 to strText3 are left out, so points that differ only in those share one id and
        // one row.
        const CString id = TJKeys::Digest({c.idText, c.serverInfo, floor, p.strText4, p.strText5, floorValue});
        m_rows.Add({id, floor, p.strText1, p.strText2, p.strText3, p.strText4, p.strText5, floorValue});
    }
}

CString CTJAxisJD_Base::GetTableText()
{
    const StTJBlockContext& c = m_owner->Context();
    CString text;
    for (const Row& r : m_rows.Rows()) {
        AppendRow(text,
                  {r.id, c.idText, c.serverInfo, r.floor, r.text1, r.text2, r.text3, r.text4, r.text5, r.floorValue,
                   c.checkCode},
                  true);
    }
    m_rows.Clear();
    return text;
}

void CTJDoorWin_Base::AddDoorWin(const TJ_V7_1::TJDoorWinRec& rec)
{
    const CString id =
        TJKeys::Digest({m_owner->Context().idText, rec.strKindName, rec.strByFloor, rec.strAttrName, rec.strSection});
    // nCount is not part of the id: repeated records carry the same id but stay separate rows.
    m_rows.push_back({id, rec});
}

CString CTJDoorWin_Base::GetTableText()
{
    const StTJBlockContext& c = m_owner->Context();
    CString text;
    for (const Row& r : m_rows) {
        AppendRow(text,
                  {r.id, c.idText, r.rec.strKindName, r.rec.strByFloor, r.rec.strAttrName, r.rec.strSection,
                   BlockText::IntText(r.rec.nCount), c.checkCode},
                  true);
    }
    m_rows.clear();
    return text;
}

}  // namespace SplitTJ
