#pragma once

#include <memory>
#include <vector>

#include "AZBlockTools.h"

namespace AZBlock {

// One import table of a block: its name, its rows built from what it was fed, and the record it
// hands the block output (name and rows, owned here).
class CAZData_Base : public CInnerToolHolder {
public:
    virtual CString GetTableName() const = 0;
    virtual CString BuildRows() = 0;
    // Record operations; a table takes the kinds its task step names. False fails the block.
    virtual bool AddResult(const AZ_V8::Result_Rec&) { return true; }
    virtual bool AddSResult(const AZ_V8::S_Result_Rec&) { return true; }
    virtual bool AddSHigh(const AZ_V8::S_High_Rec&) { return true; }
    virtual bool AddAnnex(const AZ_V8::Annex_Rec&) { return true; }
    virtual bool AddAxisPoint(const AZ_V8::AxisJDPoint&) { return true; }

    ImportTableData m_data;

protected:
    ITaskInfo& Task() const { return *m_pTool->GetTaskInfo(); }
    const AZ_V8::BlockInfo& Info() const { return *Task().GetBlockInfo(); }
    CString ProjectId() const { return BlockText::IntText(m_pTool->GetProjectId()); }
    CString CheckCode() const { return Task().GetCheckCode(); }
    std::vector<CString> Floors() const;
};

// The 18 tables in the task's order: "bimtimedim_az", "azqd_model", "azde_model",
// "azswl_summary_model", "azswl_shigh_model", "azswl_attachment_model", "vedivov_3d_time_fact",
// "attrname_az", "ikor_axis_intersection_base", "floordim", "nograph_az", "privattrcode",
// "quantity_azcg", "quantity_azpj", "quantity_azqdde", "quantity_azxhl", "tuyuan_az",
// "tuyuaninfo_az".
struct BlockTables {
    std::vector<std::unique_ptr<CAZData_Base>> all;
    CAZData_Base *bimTime, *qd, *de, *swlSummary, *swlHigh, *swlAttachment, *vedivov, *attrName, *axis, *floorDim,
        *noGraph, *privAttr, *qCG, *qPJ, *qQDDE, *qXHL, *tuYuan, *tuYuanInfo;
    // The attribute-name and private-attribute-code maps the task fills itself.
    std::map<CString, CString, AZ_V8::TextLess>* attrNames;
    std::map<CString, CString, AZ_V8::TextLess>* privAttrCodes;
    // floordim writes rows only for a changed block.
    void SetBlockChanged(bool changed);

    BlockTables();
};

}  // namespace AZBlock
