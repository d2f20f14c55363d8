#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "Reservoir/IScrutinyData.h"
#include "os/CString.h"
#include "os/Export.h"
#include "uikit/Window.h"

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

// A detail fetch of a window off its thread (the grid's double-click, the chart's pick): Start runs
// `work` on a worker, which touches only what `work` holds, then sends `message` (wParam: work's
// answer) to the window on the window's thread, where Finish joins the worker. A window that goes
// while its fetch runs drops it (Drop): the progress window closes, the message never comes and the
// worker is not waited for on the window's thread (which would stand still until the server answered);
// it is joined once it has ended (JoinDroppedFetches).
class KVX_API DetailFetch {
public:
    explicit DetailFetch(uikit::Window& window) : m_owner(std::make_shared<uikit::Window*>(&window)) {}
    ~DetailFetch() { Drop(); }
    DetailFetch(const DetailFetch&) = delete;
    DetailFetch& operator=(const DetailFetch&) = delete;

    bool Running() const { return m_worker.joinable(); }
    void Start(unsigned message, std::function<uintptr_t()> work);
    // On the message: the worker has ended (or is about to).
    void Finish();
    // The window goes: true when a fetch was under way, which is dropped with its answer.
    bool Drop();

private:
    std::shared_ptr<uikit::Window*> m_owner;  // read and cleared on the window's thread
    std::shared_ptr<std::atomic<bool>> m_ended;
    std::thread m_worker;
};

// Joins the workers of dropped fetches that have ended (all of them, waiting, with `all`).
KVX_API void JoinDroppedFetches(bool all);

DimFilter MakeFilter(const CString& name, const std::vector<CString>& values);

}  // namespace Scrutiny
