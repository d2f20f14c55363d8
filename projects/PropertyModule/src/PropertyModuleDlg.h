#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Reservoir/FunctionLog.h"
#include "Reservoir/IActionLog.h"
#include "Reservoir/IProjMng.h"
#include "Reservoir/Reservoir.h"
#include "uikit/Dialog.h"
#include "uikit/Grid.h"
#include "uikit/ImageList.h"

// One nature of the unit project as the dialog lists it.
struct StPropertyEntry {
    int unitProjId = 0;
    CString kind;
    CString code;
    CString name;
};

// The data layer's objects the dialog uses; tests replace them.
struct PropertyEnv {
    std::function<IProjMng*()> projMng = [] { return GetProjMngObj(); };
    std::function<IProjMngExt*()> projMngExt = [] { return GetProjMngExtInterface(); };
    std::function<IPropertyModule*()> property = [] { return GetPropertyModule(); };
    std::function<IActionLog*()> actionLog = [] { return GetActionLog(); };
    std::function<IQXFunctionLogMgr*()> functionLog = [] { return GetFunctionLogMgrInterface(); };
};
PropertyEnv& GetPropertyEnv();

// The natures of the unit project the server holds data of, in the attribute list's order; "模型"
// never. False when there is none.
bool CollectPropertyEntries(int unitProjId, const CString& kind, std::vector<StPropertyEntry>& entries);

// The grid: "性质" and "删除", one row per nature; the icon cell's click (8027) deletes its row's nature.
class CPropertyGridCtrl : public uikit::GridCtrl {
public:
    enum { IDC_DELETE = 8027 };
    explicit CPropertyGridCtrl(int id = 1);
    void SetEntries(int unitProjId, const std::vector<StPropertyEntry>& entries);
    const std::vector<StPropertyEntry>& Entries() const { return m_entries; }
    bool OnCommand(int id) override;
    uikit::ImageList& Images() { return m_images; }

private:
    void DeleteCurrent();
    uikit::ImageList m_images{uikit::Size{16, 16}};
    std::vector<StPropertyEntry> m_entries;
    int m_unitProjId = 0;
};

// Dialog 3000 "工程性质".
class CPropertyModuleDlg : public uikit::Dialog {
public:
    enum { IDD = 3000, IDC_PLACE = 3000 };
    CPropertyModuleDlg(int unitProjId, std::vector<StPropertyEntry> entries);
    CPropertyGridCtrl& Grid() { return *m_grid; }

protected:
    bool OnInitDialog() override;

private:
    std::vector<std::unique_ptr<uikit::Window>> m_controls;
    CPropertyGridCtrl* m_grid;
    int m_unitProjId;
    std::vector<StPropertyEntry> m_entries;
};
