#pragma once

#include <array>
#include <vector>

#include "Reservoir/IScrutinyData.h"
#include "os/CString.h"
#include "os/Export.h"

namespace Scrutiny {

// The audit window's tabs by index.
constexpr int kSummaryTab = 0;
constexpr int kCivilTab = 1;
constexpr int kRebarTab = 2;
constexpr int kInstallationTab = 3;

// Tab keys by tab index: summary, civil works, rebar, installation.
KVX_API const CString& TabKeyOf(int tab);

// What the sub-windows of the audit window ask of it.
class KVX_API CAuditMediator {
public:
    virtual ~CAuditMediator() = default;
    virtual void OpenDetailReport(int reportType) = 0;
    virtual int GetActiveTab() = 0;
    virtual int GetUnitProjId() = 0;
    virtual const std::array<CString, 4>& GetAreaTexts() = 0;
    virtual void EnableMainWindow(bool enable) = 0;
};

// The base of every sub-window that talks to the mediator: its link and the request filters.
class KVX_API CWidget {
public:
    virtual ~CWidget() = default;
    virtual bool AddAttrFilter(std::vector<DimFilter>& filters);

    void SetMediator(CAuditMediator* mediator) { m_mediator = mediator; }
    CAuditMediator* GetMediator() const { return m_mediator; }
    bool GetTabKey(CString& key) const;
    // True (and remembered) when the unit project or the set of selected keys changed.
    bool SelectionChanged();
    bool AddUnitProjFilter(std::vector<DimFilter>& filters);
    CString GetUnitProjName() const;
    KVX_SCRUTINY::IScrutinyData* GetAuditData() const;

protected:
    CAuditMediator* m_mediator = nullptr;
    int m_unitProjId = -1;
    std::vector<CString> m_keys;
};

DimFilter MakeFilter(const CString& name, const std::vector<CString>& values);

}  // namespace Scrutiny
