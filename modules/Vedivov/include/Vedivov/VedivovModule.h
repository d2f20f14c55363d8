#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "AddinHost/KVXModule.h"
#include "DisplayBridge/VedivovShow.h"
#include "Reservoir/IVedivovData.h"
#include "Reservoir/ProjectRecords.h"
#include "os/Export.h"

class IQXFunctionLogMgr;
class I3DFileMng;
class IPropertyModule;

namespace KVX_VEDIVOV {

constexpr int kModuleId = 5;
constexpr const wchar_t* kCommandCode = L"01005001";
constexpr const wchar_t* kCommandCaption = L"驾驶舱";
constexpr const wchar_t* kPriceRight = L"与价相关";

// The module frame the add-in host binds through GetKVXModule: one command, "驾驶舱", that opens the
// cockpit for the model item handed as context.
class KVX_API CAddinHost_Vedivov : public KVX_AUTHMNG::IKVXModule {
public:
    CAddinHost_Vedivov();
    int GetModuleId() override { return kModuleId; }
    int RegisterCommands(KVX_AUTHMNG::IAuthCmdReg* registry) override;
    int GetNavEntries(std::list<KVX_AUTHMNG::StCmdNavInfo*>& entries) override;
    int GetMenuEntries(std::list<KVX_AUTHMNG::StCmdMenuInfo*>&) override { return 1; }
    int GetPanelEntries(std::list<KVX_AUTHMNG::StCmdInfo*>& entries) override;
    int ExecuteCommand(const CString& code, void* context) override;
    const KVX_AUTHMNG::StCmdInfo& GetCommand() const { return m_command; }

private:
    KVX_AUTHMNG::StCmdInfo m_command;
    KVX_AUTHMNG::StCmdNavInfo m_nav;
    KVX_AUTHMNG::StCmdInfo m_panel;
};

// The cockpit's outside objects, asked at every use; tests replace them with stand-ins.
struct VedivovEnv {
    std::function<IVedivovData*()> data;
    // The processed unit project of a proxy id (IProjMng::FindProcessedUnitProj), or null.
    std::function<const ProjectRecord*(int proxyId)> findUnit;
    std::function<IQXFunctionLogMgr*()> functionLog;
    // The operation log of a unit project (IActionLog::AddOperLogByNode).
    std::function<void(const CString& function, const ProjectRecord& unit)> logOperation;
    std::function<I3DFileMng*()> files3D;
    // Closes the 3-D show window when one is open.
    std::function<void()> close3DShow;
    // Whether the signed-in user holds a right of that name.
    std::function<bool(const CString& name)> hasRight;
    // The data layer's attribute list (order and nick names), or null.
    std::function<IPropertyModule*()> property;
    // Whether frames are put on screen (false: built headless, for tests without a display).
    bool onScreen = true;
};
KVX_API VedivovEnv& GetVedivovEnv();
// The defaults: the data layer's, the local store's and the 3-D show window's objects.
KVX_API void ResetVedivovEnv();

// Hands the loader's messages to the frame's window while it lives; a message posted after the
// frame is gone goes nowhere. Shared by the frame and the loader's posting callback.
class KVX_API CPostGate {
public:
    void Open(class CVedivovFrame* frame);
    void Shut();
    void Post(unsigned message, uintptr_t wParam, intptr_t lParam);

private:
    std::mutex m_lock;
    CVedivovFrame* m_frame = nullptr;
};

class CVedivovFrame;

// The process's cockpit window object behind GetVedivov.
class KVX_API CVedivovShow : public IVedivovShow {
public:
    bool ShowVedivov(const StVedivovItem& item) override;
    void CloseVedivov() override;
    bool IsVedivovOpen() override;
    void Release() override;
    CVedivovFrame* GetFrame() const { return m_frame; }
    // The close procedure without closing the window (it is closing itself): stops the data load,
    // sets both flags and forgets the frame; nothing while a close is in progress.
    void FrameEnding(CVedivovFrame* frame);
    // The frame-closed and close-in-progress flags of the frame's life.
    static bool& FrameClosed();
    static bool& CloseInProgress();

private:
    CVedivovFrame* m_frame = nullptr;
    std::unique_ptr<CVedivovFrame> m_owned;
};

// A function-use record of the cockpit ("驾驶舱", "计划任务", ...) for a unit project.
KVX_API void LogFunctionUse(int proxyId, const CString& function = kCommandCaption);
// The opening's record "驾驶舱": the item's proxy id in the unit-project list, nothing else.
KVX_API void LogOpening(int proxyId);

// The frame's title: the item's unit project name, "(", its model name and ") ".
KVX_API CString VedivovTitle(const StVedivovItem& item);
// True when both plan dates or both actual dates are set.
KVX_API bool HasProgressData(const VedivovPeriod& period);

}  // namespace KVX_VEDIVOV
