/*
 * Turns the axis crossings of the public data into the text rows of one import table and hands
 * that table to the frame's output, together with a code made for this run.
 */
#include "RevitAxisJDTask.h"

#include "BlockOutput/BlockOutput.h"
#include "CommonKit/LogRecord.h"
#include "RevitPubFrame.h"

namespace CommonRevit {

namespace {
constexpr const wchar_t* kAxisTable = L"ikor_axis_intersection_base";
constexpr const wchar_t* kAxisCode = L"ikor_axis_dim";
}  // namespace

bool RevitAxisJDTask::Run()
{
    if (!m_frame) return false;
    const CString project = m_frame->ProjectIdText();
    const CString& epid = m_frame->EnterpriseId();
    // A new code every run: the server takes the table afresh each time.
    CString code;
    TKVX_TOOLBOX::CreateGUID(code);
    code.MakeLower();
    CString rows;
    for (const REVIT_PUB::AxisJDPoint& p : m_frame->Data().axisPoints) {
        // The key covers place and floor only; axis names and label are left out, so crossings
        // that differ just in those get the same key.
        const CString key = BlockText::MakeFieldsKey({project, epid, p.floorKey, p.x, p.y, p.floorLevel});
        BlockText::AppendRow(
            rows, {key, project, epid, p.floorKey, p.axis1, p.axis2, p.label, p.x, p.y, p.floorLevel, code}, true);
    }
    if (rows.IsEmpty()) return true;
    BlockOutput& out = m_frame->Output();
    out.tables.push_back(new ImportTableData{kAxisTable, rows});
    // The same code closes each row above, so the two must come from one run.
    out.checkCodes[kAxisCode] = code;
    return true;
}

}  // namespace CommonRevit
