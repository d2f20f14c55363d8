#pragma once

// The launcher's registry of named managers and its application object. Managers start in a fixed
// order (register all, initialise all, connect all); exit and deletion walk the names in ascending
// code-unit order. Nothing here is copyable: a copied registry would own its managers twice.

#include <list>
#include <map>
#include <string>

#include "os/Export.h"

namespace uikit {
class Window;
}

namespace BASECORE {
namespace FRAME {

class IBaseCoreData;

class KVX_API IMgrObject {
public:
    virtual ~IMgrObject() = default;
    virtual std::wstring GetName() const = 0;
    virtual void InitObject() = 0;
    virtual void ConnectObject() = 0;
    virtual void ReleaseObject() = 0;
};

class KVX_API CMgrObject : public IMgrObject {
public:
    explicit CMgrObject(const std::wstring& name);
    CMgrObject(const CMgrObject&) = delete;
    CMgrObject& operator=(const CMgrObject&) = delete;

    std::wstring GetName() const override;
    void SetBaseCoreData(IBaseCoreData* data);

protected:
    IBaseCoreData* GetBaseCoreData() const;
    void SetName(const std::wstring& name);

private:
    IBaseCoreData* m_data = nullptr;
    std::wstring m_name;
};

class KVX_API CMsgMgrObject : public CMgrObject {
public:
    using CMgrObject::CMgrObject;
};

class KVX_API IBaseCoreData {
public:
    virtual ~IBaseCoreData() = default;
    virtual IMgrObject* GetManager(const std::wstring& name) const = 0;
    virtual IMgrObject* AddManager(IMgrObject* manager) = 0;
    virtual void RemoveManager(const std::wstring& name) = 0;
};

class KVX_API CBaseCoreData : public IBaseCoreData {
public:
    CBaseCoreData();
    ~CBaseCoreData() override;
    CBaseCoreData(const CBaseCoreData&) = delete;
    CBaseCoreData& operator=(const CBaseCoreData&) = delete;

    IMgrObject* GetManager(const std::wstring& name) const override;
    IMgrObject* AddManager(IMgrObject* manager) override;
    void RemoveManager(const std::wstring& name) override;
    virtual bool InitInstance();
    virtual bool ExitInstance();
    virtual void CreateMgrObjects(std::list<IMgrObject*>& managers) = 0;
    virtual void PostInitInstance() = 0;

private:
    IMgrObject* FindManager(const std::wstring& name) const;
    void Init(std::list<IMgrObject*>& managers);
    void HoldMgrObjects(std::list<IMgrObject*>& managers);
    void InitMgrObjects(std::list<IMgrObject*>& managers);
    void ConnectMgrObjects(std::list<IMgrObject*>& managers);
    bool AddMgrObject(IMgrObject* manager);
    void ReleaseMgrObjectRes();

    // std::wstring's operator< compares code units: case-sensitive, a trailing blank counts.
    std::map<std::wstring, IMgrObject*> m_managers;
};

// The variant that also keeps the application's main frame and view (kit windows).
class KVX_API CBaseCoreDataForMFC : public CBaseCoreData {
public:
    void SetWndAndView(uikit::Window* frame, uikit::Window* view);

protected:
    uikit::Window* GetFrame() const { return m_frame; }
    uikit::Window* GetView() const { return m_view; }

private:
    uikit::Window* m_frame = nullptr;
    uikit::Window* m_view = nullptr;
};

class KVX_API CBaseCoreFramework {
public:
    CBaseCoreFramework() = default;
    CBaseCoreFramework(const CBaseCoreFramework&) = delete;
    CBaseCoreFramework& operator=(const CBaseCoreFramework&) = delete;

    virtual IBaseCoreData* GetCoreData();
    virtual bool InitInstance();
    virtual bool ExitInstance();
    virtual bool Run();
    virtual ~CBaseCoreFramework();

protected:
    virtual CBaseCoreData* CreateCoreData() = 0;

private:
    CBaseCoreData* GetCoreDataImp();
    CBaseCoreData* m_data = nullptr;
};

}  // namespace FRAME
}  // namespace BASECORE
