#pragma once

#include <list>

#include "os/CString.h"
#include "os/Export.h"
#include "uikit/Types.h"

// Commands kept in separate command libraries: plain methods run once when activated, interactive
// methods also take the mouse input of the view they work in.
namespace COMMAND {

class KVX_API IListener {
public:
    virtual ~IListener();
    virtual void OnExecute(const CString& methodName) = 0;
};

class KVX_API CBaseMethod {
public:
    CBaseMethod() = default;
    virtual ~CBaseMethod();  // deletes the listeners
    CBaseMethod(const CBaseMethod&) = delete;
    CBaseMethod& operator=(const CBaseMethod&) = delete;

    virtual CString GetMethodName() { return L"ERRORNAME"; }
    virtual bool EnableMethod() { return true; }
    // False when disabled; otherwise tells every listener and returns true.
    virtual bool Execute();
    virtual void SetParam(unsigned param) { m_param = param; }
    virtual void InitMethod() {}
    virtual void TerminationMethod() {}
    virtual void ClearStatus() {}
    virtual bool PreTranslateMessage(uikit::Message* message)
    {
        (void)message;
        return true;
    }
    virtual void ReleaseStatus() { m_param = 0; }
    virtual void AddListener(IListener* listener);     // takes it
    virtual void RemoveListener(IListener* listener);  // gives it back, not deleted

    void InitAppliateData(void* data) { m_appData = data; }
    void* GetApplicateData() const { return m_appData; }
    unsigned GetParam() const { return m_param; }

private:
    void* m_appData = nullptr;
    unsigned m_param = 0;
    std::list<IListener*> m_listeners;
};

class KVX_API CEplugMethod : public CBaseMethod {
public:
    virtual void OnLButtonDblClk(unsigned flags, uikit::Point point)
    {
        (void)flags;
        (void)point;
    }
    virtual void OnLButtonDown(unsigned flags, uikit::Point point)
    {
        (void)flags;
        (void)point;
    }
    virtual void OnLButtonUp(unsigned flags, uikit::Point point)
    {
        (void)flags;
        (void)point;
    }
    virtual void OnMButtonDblClk(unsigned flags, uikit::Point point)
    {
        (void)flags;
        (void)point;
    }
    virtual void OnMouseMove(unsigned flags, uikit::Point point)
    {
        (void)flags;
        (void)point;
    }
    virtual void OnRButtonDown(unsigned flags, uikit::Point point)
    {
        (void)flags;
        (void)point;
    }
    virtual bool OnMouseWheel(unsigned flags, short delta, uikit::Point point)
    {
        (void)flags;
        (void)delta;
        (void)point;
        return true;
    }
    virtual void OnRButtonUp(unsigned flags, uikit::Point point)
    {
        (void)flags;
        (void)point;
    }
    virtual void OnUndoRedo() {}
    virtual bool InitTools() { return true; }
    virtual bool CanBeKilled(CString& reason)
    {
        (void)reason;
        return true;
    }
};

// The entries a command library exports under the names the application passes.
using PlainMethodEntry = void (*)(std::list<CBaseMethod*>& methods);
using EplugMethodEntry = void (*)(std::list<CEplugMethod*>& methods);

}  // namespace COMMAND
