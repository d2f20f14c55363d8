#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Crunch/ProcessModule.h"
#include "GJItemTemplates.h"
#include "GJSerialData.h"
#include "GJTables.h"

namespace GJBlock {

// The work of one rebar block: read it, make its check code, process it when it changed, and hand
// the BlockOutput text to the frame.
class CGJBlockTask : public IGJTaskInfo {
public:
    CGJBlockTask(IGJInnerTool* tool, IKVXPublicFile* publicFile);
    ~CGJBlockTask() override;

    void SetBlockData(const std::string& text) { m_blockText = text; }
    void SetPaused(bool paused) { m_stop = paused; }
    RunResult Run();

    GJ_V8::BlockInfo* GetBlockInfo() override { return &m_block.info; }
    CString GetCheckCode() override { return m_checkCode; }
    CString GetBlockIdKey() override { return m_blockIdKey; }
    CGJKeys& Keys() override { return m_keys; }

    // The step helpers, on their own for the tests.
    // The counts of the folders between the component and its floor (the floor's own not).
    void ApplyFolderCounts(GJ_V8::Component_Rec& component) const;
    // A drawing component once per identical-component record, with that record's texts and count.
    std::vector<GJ_V8::Component_Rec> ExpandDrawingComponent(const GJ_V8::Component_Rec& component) const;
    // The joint count that follows "接头个数" and one more character, up to U+000B; 0 without one.
    static int JointCount(const CString& description);
    void IndexFolders();

private:
    void CreateTables();
    bool MakeCheckCode();
    bool ProcessComponents();
    bool ProcessRebar();
    CString ComponentKey(int id);
    CString PrivateKey(const GJ_V8::Component_Rec& component);
    bool WriteOutput();

    std::atomic<bool> m_stop{false};
    IGJInnerTool* m_pTool;
    std::unique_ptr<CGJItemTemplates> m_templates;
    std::string m_blockText;
    GJ_V8::BlockData m_block;
    CString m_checkCode;
    CString m_blockIdKey;
    CGJKeys m_keys;
    std::map<int, GJ_V8::Component_Rec> m_components;
    std::map<int, GJ_V8::Fold_Rec> m_folders;
    std::map<CString, CString, GJ_V8::TextLess> m_privateAttrs;
    std::map<int, std::vector<GJ_V8::SameData_Rec>> m_sameGroups;

    std::vector<std::unique_ptr<CGJAppData_Base>> m_tables;
    CGJAppData_Area* m_area = nullptr;
    CGJAppData_QXCompTree* m_qxTree = nullptr;
    CGJAppData_BimTime* m_bimTime = nullptr;
    CGJAppData_Vedivov* m_vedivov = nullptr;
    CGJAppData_QD* m_qd = nullptr;
    CGJAppData_DE* m_de = nullptr;
    CGJAppData_SWL* m_swl = nullptr;
    CGJAppData_Tuyuan* m_tuyuan = nullptr;
    CGJAppData_TuyuanInfo* m_tuyuanInfo = nullptr;
    CGJAppData_AttrName* m_attrName = nullptr;
    CGJAppData_PrivAttr* m_privAttr = nullptr;
    CGJAppData_Axis* m_axis = nullptr;
    CGJAppData_XHLGCL* m_xhl = nullptr;
    CGJAppData_Nograph* m_nograph = nullptr;
    std::unique_ptr<CGJSerialData_Report> m_report;
    std::unique_ptr<CGJSerialData_RegionHandle> m_regions;
};

}  // namespace GJBlock
