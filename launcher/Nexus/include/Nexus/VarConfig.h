#pragma once

// Configuration variables: named texts from the XML variable file ("Config" with one child per
// variable, its value in "val"). "AppDir" is always there: the executable's folder with a trailing
// separator. A value of more than two characters starting ".\" is a path below AppDir.

#include <map>
#include <string>

#include "Nexus/Frame.h"
#include "os/Export.h"

namespace BASECORE {
namespace CONFIG {

class KVX_API IVarConfigMgr {
public:
    virtual std::wstring GetValue(const std::wstring& name) = 0;
    virtual bool SetValue(const std::wstring& name, const std::wstring& value) = 0;
    virtual bool FindVar(const std::wstring& name) = 0;
    virtual ~IVarConfigMgr() = default;
};

class KVX_API CVarConfigMgr : public FRAME::CMgrObject, public IVarConfigMgr {
public:
    explicit CVarConfigMgr(const std::wstring& name = L"AppVarConfigMgr");
    ~CVarConfigMgr() override;

    void InitObject() override {}
    void ConnectObject() override {}
    void ReleaseObject() override {}

    std::wstring GetValue(const std::wstring& name) override;
    bool SetValue(const std::wstring& name, const std::wstring& value) override;
    bool FindVar(const std::wstring& name) override;
    void SetAppDir(const std::wstring& folder);
    bool Load(const std::wstring& path);
    bool Save(const std::wstring& path);

    // The folder of `executablePath` with every "/.." step removed together with the folder before
    // it, ending in "/".
    static std::wstring FolderOf(const std::wstring& executablePath);

private:
    void Init(const std::wstring& name);
    static bool IsPath(const std::wstring& value);

    std::map<std::wstring, std::wstring> m_vars;
};

}  // namespace CONFIG
}  // namespace BASECORE
