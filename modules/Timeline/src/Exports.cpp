// The timing plan's entry: the process-wide port that shows the plan manager.
#include <memory>

#include "Arbor/Refresh.h"
#include "Reservoir/FunctionLog.h"
#include "Timeline/TimelinePort.h"
#include "manager/PlanManager.h"

namespace {

class CTimelinePort : public TavrelKVX_TP::ITimelinePort {
public:
    bool ShowPlanMng(TavrelKVX_TP::ITimelineData* data, void* context) override
    {
        Timeline::CTPLocalData& local = Timeline::CTPLocalData::GetInstance();
        // Clears what an earlier call left before the new data goes in.
        local.Reset();
        local.SetTimelineData(data);
        FunctionUseRecord use;
        use.functionGroup = L"进度计划";
        use.function = L"进度计划";
        if (IQXFunctionLogMgr* log = GetFunctionLogMgrInterface()) log->AddFunctionLog(use);
        bool changed = false;
        {
            // The block destroys the dialog before the Reset below clears the data it worked on. A
            // null context stays null through the cast; any other must point to a CString.
            Timeline::CTPMngDlg dialog(static_cast<const CString*>(context));
            dialog.DoModal();
            changed = dialog.IsChanged();
        }
        local.Reset();
        // Observers are told only after the dialog is gone and the data is released, and only if
        // something changed.
        if (changed)
            if (IRefreshSubject* subject = Arbor::GetRefreshSubject()) subject->NotifyAll();
        return true;
    }
};

}  // namespace

extern "C" KVX_API TavrelKVX_TP::ITimelinePort* GetTimelinePort()
{
    static const std::shared_ptr<CTimelinePort> port = std::make_shared<CTimelinePort>();
    return port.get();
}
