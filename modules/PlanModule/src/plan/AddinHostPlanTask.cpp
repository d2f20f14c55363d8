#include "AddinHostPlanTask.h"

#include "TimelineDataImpl.h"
#include "os/Module.h"

namespace PlanModule {

CAddinHostPlanTask::CAddinHostPlanTask() : m_bindPort(BindTimelinePort)
{
    m_command.caption = kCaption;
    m_command.code = kCode;
}

int CAddinHostPlanTask::RegisterCommands(KVX_AUTHMNG::IAuthCmdReg* registry)
{
    return registry ? registry->RegisterCommand(kModuleId, &m_command) : 0;
}

int CAddinHostPlanTask::GetNavEntries(std::list<KVX_AUTHMNG::StCmdNavInfo*>& entries)
{
    if (!m_command.registered) return 1;
    static_cast<KVX_AUTHMNG::StCmdInfo&>(m_nav) = m_command;
    m_nav.order = 1;
    entries.push_back(&m_nav);
    return 1;
}

TavrelKVX_TP::ITimelinePort* CAddinHostPlanTask::BindTimelinePort()
{
    // Kept loaded once bound: the port is the library's own object.
    static os::ModuleHandle timeline = os::LoadModule(L"Timeline.dll");
    auto entry = reinterpret_cast<PFN_GetTimelinePort>(os::FindSymbol(timeline, "GetTimelinePort"));
    return entry ? entry() : nullptr;
}

int CAddinHostPlanTask::ExecuteCommand(const CString& code, void* context)
{
    if (code != kCode) return 0;
    TavrelKVX_TP::ITimelinePort* port = m_bindPort ? m_bindPort() : nullptr;
    if (!port) return 0;
    CTimelineDataImpl data;
    port->ShowPlanMng(&data, context);
    return 1;
}

}  // namespace PlanModule
