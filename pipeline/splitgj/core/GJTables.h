#pragma once

#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "BlockOutput/BlockOutput.h"
#include "GJBlockTools.h"

namespace GJBlock {

class CGJItemTemplates;

// The keys several tables and the serial report make from the same texts, each made once a run: the
// tree node key of a floor code, the time key of a floor code, region and classification, and the
// region key of a region and classification.
class CGJKeys {
public:
    CGJKeys(IGJInnerTool* tool, IGJTaskInfo* task) : m_pTool(tool), m_pTaskInfo(task) {}
    // A new run: the project and block may have changed.
    void Clear();
    const CString& ProjectId();
    const CString& TreeNode(const CString& floor);
    const CString& Time(const CString& floor, const CString& region, const CString& category);
    const CString& Region(const CString& region, const CString& category);

private:
    IGJInnerTool* m_pTool;
    IGJTaskInfo* m_pTaskInfo;
    bool m_projectIdMade = false;
    CString m_projectId;
    std::map<CString, CString, GJ_V8::TextLess> m_treeKeys;
    std::map<std::tuple<CString, CString, CString>, CString, TextsLess> m_timeKeys;
    std::map<std::pair<CString, CString>, CString, TextsLess> m_regionKeys;
};

// One import table of a rebar block: fed by the block task's passes, asked once for its name and
// rows at the output.
class CGJAppData_Base {
public:
    CGJAppData_Base(IGJInnerTool* tool, IGJTaskInfo* task) : m_pTool(tool), m_pTaskInfo(task) {}
    virtual ~CGJAppData_Base() = default;
    CGJAppData_Base(const CGJAppData_Base&) = delete;
    CGJAppData_Base& operator=(const CGJAppData_Base&) = delete;

    virtual CString GetTableName() const = 0;
    virtual CString BuildRows() = 0;

    ImportTableData m_table;

protected:
    const CString& ProjectId() const { return m_pTaskInfo->Keys().ProjectId(); }
    CString CheckCode() const { return m_pTaskInfo->GetCheckCode(); }
    const GJ_V8::BlockInfo& Info() const { return *m_pTaskInfo->GetBlockInfo(); }
    bool IsFloorBlock() const { return !GJ_V8::IsOrdinaryBlock(Info()); }
    // The shared keys, each made once per run (a block asks them per bar and floor code).
    const CString& TreeNodeKey(const CString& floor) const { return m_pTaskInfo->Keys().TreeNode(floor); }
    const CString& TimeKey(const CString& floor, const CString& region, const CString& category) const
    {
        return m_pTaskInfo->Keys().Time(floor, region, category);
    }
    const CString& RegionKeyOf(const GJ_V8::SteelBar_Rec& bar) const
    {
        return m_pTaskInfo->Keys().Region(bar.Region, bar.Category);
    }
    CString AttrKey(const CString& text) const { return AttributeKey(*m_pTaskInfo, ProjectId(), text); }

    IGJInnerTool* m_pTool;
    IGJTaskInfo* m_pTaskInfo;
};

// "floordim": the floors of an area block.
class CGJAppData_Area : public CGJAppData_Base {
public:
    using CGJAppData_Base::CGJAppData_Base;
    CString GetTableName() const override { return L"floordim"; }
    CString BuildRows() override;
    bool m_bEnabled = false;
};

// "comptreedim_gj": the block's floor, type and sub-type folder.
class CGJAppData_CompTree : public CGJAppData_Base {
public:
    using CGJAppData_Base::CGJAppData_Base;
    CString GetTableName() const override { return L"comptreedim_gj"; }
    CString BuildRows() override;
};

// "comptreedim_qxgj": the same per floor code.
class CGJAppData_QXCompTree : public CGJAppData_Base {
public:
    using CGJAppData_Base::CGJAppData_Base;
    CString GetTableName() const override { return L"comptreedim_qxgj"; }
    CString BuildRows() override;
    // An empty floor list becomes the floor key alone; then each code with its tree node key.
    void PrepareFloors();
    std::vector<std::pair<CString, CString>> m_floors;
};

// "bimtimedim_gj": each region and classification of the block's bars per floor code.
class CGJAppData_BimTime : public CGJAppData_Base {
public:
    using CGJAppData_Base::CGJAppData_Base;
    CString GetTableName() const override { return L"bimtimedim_gj"; }
    CString BuildRows() override;
    bool AddRebar(const GJ_V8::SteelBar_Rec& bar);

private:
    std::set<std::tuple<CString, CString, CString>, TextsLess> m_regions;
};

// "vedivov_3d_time_fact": the drawing components of each region row.
class CGJAppData_Vedivov : public CGJAppData_Base {
public:
    using CGJAppData_Base::CGJAppData_Base;
    CString GetTableName() const override { return L"vedivov_3d_time_fact"; }
    CString BuildRows() override;
    bool AddRebarComponent(const GJ_V8::SteelBar_Rec& bar, const GJ_V8::Component_Rec& component);

private:
    std::set<std::tuple<CString, CString, CString, CString>, TextsLess> m_items;
};

// "gjqd_model" and "gjde_model": quantities per bill or norm item, region and time key.
class CGJAppData_Items : public CGJAppData_Base {
public:
    CGJAppData_Items(IGJInnerTool* tool, IGJTaskInfo* task, bool bills) : CGJAppData_Base(tool, task), m_bills(bills) {}
    CString GetTableName() const override { return m_bills ? L"gjqd_model" : L"gjde_model"; }
    CString BuildRows() override;
    bool AddRebarComponent(const GJ_V8::SteelBar_Rec& bar, const GJ_V8::Component_Rec& component,
                           CGJItemTemplates& templates);

private:
    bool m_bills;
    // (item, region, time) -> (tree node key, quantity)
    std::map<std::tuple<CString, CString, CString>, std::pair<CString, double>, TextsLess> m_sums;
};
class CGJAppData_QD : public CGJAppData_Items {
public:
    CGJAppData_QD(IGJInnerTool* tool, IGJTaskInfo* task) : CGJAppData_Items(tool, task, true) {}
};
class CGJAppData_DE : public CGJAppData_Items {
public:
    CGJAppData_DE(IGJInnerTool* tool, IGJTaskInfo* task) : CGJAppData_Items(tool, task, false) {}
};

// "gjswl_model": weight and count per kind of bar.
class CGJAppData_SWL : public CGJAppData_Base {
public:
    using CGJAppData_Base::CGJAppData_Base;
    CString GetTableName() const override { return L"gjswl_model"; }
    CString BuildRows() override;
    bool AddRebarComponent(const GJ_V8::Component_Rec& component, const GJ_V8::SteelBar_Rec& bar);

    // Diameters at most 0.00001 apart are one kind (every kind is of the rebar word).
    struct KindKey {
        double diameter = 0;
        int barKind = 0, grade = 0;
        CString joint, region, category;
    };
    struct KindLess {
        bool operator()(const KindKey& a, const KindKey& b) const;
    };

private:
    std::map<KindKey, std::pair<double, int>, KindLess> m_kinds;
};

// "tuyuan_gj": one row per identical-component record.
class CGJAppData_Tuyuan : public CGJAppData_Base {
public:
    using CGJAppData_Base::CGJAppData_Base;
    CString GetTableName() const override { return L"tuyuan_gj"; }
    CString BuildRows() override { return Info().comIndex == GJ_V8::kAreaBlock ? CString() : m_rows; }
    bool AddSameData(const GJ_V8::SameData_Rec& same, const CString& componentKey);

private:
    CString m_rows;
};

// "tuyuaninfo_gj" and "nograph_gj": the components with and without a drawing, and their keys.
class CGJAppData_Elements : public CGJAppData_Base {
public:
    using CGJAppData_Base::CGJAppData_Base;
    CString BuildRows() override { return Info().comIndex == GJ_V8::kAreaBlock ? CString() : m_rows; }
    // The key stored for the component id; logged and empty when there is none.
    CString GetComponentKey(int id);

protected:
    CString m_rows;
    std::map<int, CString> m_componentKeys;
};
class CGJAppData_TuyuanInfo : public CGJAppData_Elements {
public:
    using CGJAppData_Elements::CGJAppData_Elements;
    CString GetTableName() const override { return L"tuyuaninfo_gj"; }
    bool AddGraphicComponent(const GJ_V8::Component_Rec& component, const CString& privateKey, CString& attributeKey);
};
class CGJAppData_Nograph : public CGJAppData_Elements {
public:
    using CGJAppData_Elements::CGJAppData_Elements;
    CString GetTableName() const override { return L"nograph_gj"; }
    bool AddNonGraphicComponent(const GJ_V8::Component_Rec& component);
};

// "attrname_gj": the public attribute sets and the components' attribute keys.
class CGJAppData_AttrName : public CGJAppData_Base {
public:
    using CGJAppData_Base::CGJAppData_Base;
    CString GetTableName() const override { return L"attrname_gj"; }
    CString BuildRows() override { return IsFloorBlock() ? CString() : m_rows; }
    bool AddPublicAttributes(const std::set<GJ_V8::PubAttrRec>& attributes);
    bool AddComponents(const std::vector<GJ_V8::Component_Rec>& components);

private:
    CString m_rows;
    std::set<CString, GJ_V8::TextLess> m_keys;
};

// "privattrcode": the private attribute records.
class CGJAppData_PrivAttr : public CGJAppData_Base {
public:
    using CGJAppData_Base::CGJAppData_Base;
    CString GetTableName() const override { return L"privattrcode"; }
    CString BuildRows() override { return IsFloorBlock() ? CString() : m_rows; }
    bool AddPrivateAttributes(const std::set<GJ_V8::PriAttrRec>& attributes);

private:
    CString m_rows;
};

// "ikor_axis_intersection_base": the axis points of an axis block per floor code.
class CGJAppData_Axis : public CGJAppData_Base {
public:
    using CGJAppData_Base::CGJAppData_Base;
    CString GetTableName() const override { return L"ikor_axis_intersection_base"; }
    CString BuildRows() override;
    bool m_bEnabled = false;
    std::vector<GJ_V8::AxisJDPoint> m_points;
};

// "quantity_gjxhl": every bar with its own values.
class CGJAppData_XHLGCL : public CGJAppData_Base {
public:
    using CGJAppData_Base::CGJAppData_Base;
    CString GetTableName() const override { return L"quantity_gjxhl"; }
    CString BuildRows() override { return m_rows; }
    bool AddRebar(const GJ_V8::SteelBar_Rec& bar, const CString& componentKey);

private:
    CString m_rows;
};

// The folder marker rule of the component-tree tables: an empty lower level under a user folder
// becomes "∮*" and the upper name without its leading "∮".
void ApplyFolderMarker(const CString& upper, CString& lower);

}  // namespace GJBlock
