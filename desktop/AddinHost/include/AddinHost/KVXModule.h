#pragma once

#include <list>
#include <map>
#include <string>

#include "os/CString.h"
#include "os/Export.h"

// The contract between the add-in host, the module add-ins and the host application's command
// assists. A module library exports `GetKVXModule` (see KVX_MODULE_ENTRY).
namespace KVX_AUTHMNG {

// One command. The host writes id and registered when it admits or refuses the command.
struct KVX_API StCmdInfo {
    int id = 0;
    std::wstring caption;
    std::wstring code;
    bool registered = false;
};

// One entry of the function toolbar; smaller order first.
struct KVX_API StCmdNavInfo : StCmdInfo {
    int order = 0;
};

// One menu entry, shown under the menu button captioned `group`.
struct KVX_API StCmdMenuInfo : StCmdInfo {
    std::wstring group;
};

class IKVXModule;

class KVX_API IAuthCmdReg {
public:
    virtual ~IAuthCmdReg() = default;
    // 1 admitted (id and registered written into the record), 0 refused.
    virtual int RegisterCommand(int moduleId, StCmdInfo* command) = 0;
};

class KVX_API IKVXModule {
public:
    virtual ~IKVXModule() = default;
    virtual int GetModuleId() = 0;
    virtual int RegisterCommands(IAuthCmdReg* registry) = 0;
    virtual int GetNavEntries(std::list<StCmdNavInfo*>& entries) = 0;
    virtual int GetMenuEntries(std::list<StCmdMenuInfo*>& entries) = 0;
    virtual int GetPanelEntries(std::list<StCmdInfo*>& entries) = 0;
    virtual int ExecuteCommand(const CString& code, void* context) = 0;
    // Destroys the windows the module keeps open; the host calls it before it unloads the module, while
    // the window kit is still up (a window left to the library's statics would go after the kit's).
    virtual void CloseWindows() {}
};

class KVX_API ICmdAssist {
public:
    virtual ~ICmdAssist() = default;
    virtual int Execute(IKVXModule* module, void* context) = 0;
    virtual std::wstring GetName() = 0;
};

class KVX_API ICmdAssistReg {
public:
    virtual ~ICmdAssistReg() = default;
    virtual int RegisterCmdAssist(ICmdAssist* assist) = 0;
    // Withdraws the assist when it is still the one registered under its name (an owner that goes
    // away); another assist registered since under that name stays.
    virtual int UnregisterCmdAssist(ICmdAssist* assist) = 0;
};

class KVX_API IUIAddinMng {
public:
    virtual ~IUIAddinMng() = default;
    virtual void SetHost(IKVXModule* module) = 0;
    virtual int LoadAddins() = 0;
    virtual int ExecuteCommand(int commandId) = 0;
    virtual int GetNavEntryCount() = 0;
    virtual StCmdNavInfo* GetNavEntry(int index) = 0;
    virtual int GetMenuEntryCount() = 0;
    virtual StCmdMenuInfo* GetMenuEntry(int index) = 0;
    virtual int GetPanelEntryCount() = 0;
    virtual StCmdInfo* GetPanelEntry(int index) = 0;
    virtual int GetFunctionType(const StCmdInfo* entry) = 0;
    virtual ICmdAssist* FindCmdAssist(const CString& code) = 0;
    virtual IKVXModule* FindModuleByCommand(const CString& code) = 0;
    virtual void EnumCommandNames(std::map<std::wstring, unsigned int>& out) { (void)out; }
    // Closes every registered module's windows, last registered first, then forgets the commands and
    // frees the libraries (the frame's close).
    virtual void UnloadAddins() {}
};

}  // namespace KVX_AUTHMNG

// The entry every module add-in library exports.
extern "C" {
typedef KVX_AUTHMNG::IKVXModule* (*PFN_GetKVXModule)();
}
#define KVX_MODULE_ENTRY_NAME "GetKVXModule"
