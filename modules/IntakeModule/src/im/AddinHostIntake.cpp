#include "AddinHostIntake.h"

#include "AddinHost/CmdContexts.h"
#include "CommonKit/LogRecord.h"
#include "Intake/IntakeShow.h"
#include "os/Module.h"

namespace IntakeModule {

namespace {

using PFN_GetIntakeShowInterface = void (*)(std::shared_ptr<IIntakeShow>&);

}  // namespace

std::shared_ptr<IIntakeShow> CAddinHost_Intake::BindIntakeShow()
{
    // Kept loaded once bound: the window objects are the library's.
    static os::ModuleHandle intake = os::LoadModule(kIntakeLibrary);
    auto entry = reinterpret_cast<PFN_GetIntakeShowInterface>(os::FindSymbol(intake, "GetIntakeShowInterface"));
    std::shared_ptr<IIntakeShow> show;
    if (entry) entry(show);
    return show;
}

CAddinHost_Intake::CAddinHost_Intake(ShowBinder binder, ImportSources sources)
    : m_sources(sources), m_dialog(std::move(sources)), m_show(binder ? binder() : nullptr)
{
    m_command.caption = kModuleText;
    m_command.code = kCode;
}

CAddinHost_Intake::~CAddinHost_Intake() = default;

int CAddinHost_Intake::RegisterCommands(KVX_AUTHMNG::IAuthCmdReg* registry)
{
    return registry ? registry->RegisterCommand(kModuleId, &m_command) : 0;
}

int CAddinHost_Intake::GetNavEntries(std::list<KVX_AUTHMNG::StCmdNavInfo*>& entries)
{
    if (!m_command.registered) return 1;
    static_cast<KVX_AUTHMNG::StCmdInfo&>(m_nav) = m_command;
    m_nav.order = 1;
    entries.push_back(&m_nav);
    return 1;
}

int CAddinHost_Intake::ExecuteCommand(const CString& code, void* context)
{
    if (code != kCode || !context) return 0;
    if (m_sources.logUse) m_sources.logUse(kModuleText, 0);
    m_dialog.SetContext(static_cast<IntakeCmdContext*>(context)->tree, m_show.get());
    if (m_dialog.DoModal() != uikit::IDOK) return 1;
    if (!m_show) {
        TKVX_TOOLBOX::WriteLogRecord(L"[数据导入]--未加载数据导入库Intake.dll，不打开数据导入窗口");
        return 1;
    }
    m_show->LoadImportData();
    m_show->ShowImportDlg();
    return 1;
}

}  // namespace IntakeModule
