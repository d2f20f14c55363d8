#pragma once

#include <functional>

#include "AddinHost/KVXModule.h"
#include "Timeline/TimelinePort.h"

namespace PlanModule {

constexpr int kModuleId = 9;
constexpr const wchar_t* kCaption = L"进度计划";
constexpr const wchar_t* kCode = L"01008001";

// The module: one command, one toolbar entry (order 1), no window of its own. The command opens the
// timing plan's manager over a data adapter made for that run.
class CAddinHostPlanTask : public KVX_AUTHMNG::IKVXModule {
public:
    CAddinHostPlanTask();
    int GetModuleId() override { return kModuleId; }
    int RegisterCommands(KVX_AUTHMNG::IAuthCmdReg* registry) override;
    int GetNavEntries(std::list<KVX_AUTHMNG::StCmdNavInfo*>& entries) override;
    int GetMenuEntries(std::list<KVX_AUTHMNG::StCmdMenuInfo*>&) override { return 1; }
    int GetPanelEntries(std::list<KVX_AUTHMNG::StCmdInfo*>&) override { return 1; }
    // Only the exact code; 0 without the timing plan's port, else 1 once the manager has closed.
    int ExecuteCommand(const CString& code, void* context) override;
    const KVX_AUTHMNG::StCmdInfo& Command() const { return m_command; }

    // Where the port comes from: by default "Timeline.dll" of the program folder (tests give their own).
    using PortBinder = std::function<TavrelKVX_TP::ITimelinePort*()>;
    void SetPortBinder(PortBinder binder) { m_bindPort = std::move(binder); }
    static TavrelKVX_TP::ITimelinePort* BindTimelinePort();

private:
    KVX_AUTHMNG::StCmdInfo m_command;
    KVX_AUTHMNG::StCmdNavInfo m_nav;
    PortBinder m_bindPort;
};

}  // namespace PlanModule
