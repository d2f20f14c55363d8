#pragma once

#include <map>
#include <vector>

#include "UiParts/BaseMethod.h"
#include "os/Module.h"

namespace COMMAND {

constexpr unsigned kFirstPlainId = 10000;
constexpr unsigned kLastPlainId = 19999;
constexpr unsigned kFirstEplugId = 20000;
constexpr unsigned kLastEplugId = 29999;

// Loads the command libraries a deployment file lists, numbers their methods and activates one at
// a time (or one of each kind when the kinds may coexist).
class KVX_API CAutoLoadCommandFrame {
public:
    explicit CAutoLoadCommandFrame(bool coexist = true);
    virtual ~CAutoLoadCommandFrame();
    CAutoLoadCommandFrame(const CAutoLoadCommandFrame&) = delete;
    CAutoLoadCommandFrame& operator=(const CAutoLoadCommandFrame&) = delete;

    virtual bool SetActiveCmd(const unsigned& id, unsigned param);

    // Library paths in the file are relative to baseFolder; a path that leaves it is skipped.
    // Either entry name may be null: that kind is then not asked for.
    void LoadCommand(void* appData, const CString& deployFile, const CString& baseFolder, const char* plainEntry,
                     const char* interactiveEntry);
    void InitMethods();
    void TerminationMethod();
    unsigned GetCmdID(const CString& name) const;
    CString GetCmdName(const unsigned& id) const;
    void GetCmdAndIDMap(std::map<CString, unsigned>& out) const { out = m_nameIds; }
    void SetDifTypeComCoexistFlag(bool coexist) { m_coexist = coexist; }
    bool GetDifTypeComCoexistFlag() const { return m_coexist; }

    CBaseMethod* GetActivePlainMethod() const { return m_activePlain; }
    CEplugMethod* GetActiveEplugMethod() const { return m_activeEplug; }

protected:
    bool IsBaseCmd(const unsigned& id) const { return id >= kFirstPlainId && id <= kLastPlainId; }
    bool IsEplugCmd(const unsigned& id) const { return id >= kFirstEplugId && id <= kLastEplugId; }

private:
    void Release(CBaseMethod*& slot);
    bool m_coexist;
    std::vector<os::ModuleHandle> m_libraries;
    std::map<CString, unsigned> m_nameIds;
    std::map<unsigned, CBaseMethod*> m_plain;
    std::map<unsigned, CEplugMethod*> m_eplug;
    CBaseMethod* m_activePlain = nullptr;
    CEplugMethod* m_activeEplug = nullptr;
};

}  // namespace COMMAND
