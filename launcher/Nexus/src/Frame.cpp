#include "Nexus/Frame.h"

namespace BASECORE {
namespace FRAME {

CMgrObject::CMgrObject(const std::wstring& name) : m_name(name) {}
std::wstring CMgrObject::GetName() const { return m_name; }
void CMgrObject::SetBaseCoreData(IBaseCoreData* data) { m_data = data; }
IBaseCoreData* CMgrObject::GetBaseCoreData() const { return m_data; }
void CMgrObject::SetName(const std::wstring& name) { m_name = name; }

CBaseCoreData::CBaseCoreData() = default;

CBaseCoreData::~CBaseCoreData()
{
    for (auto& entry : m_managers) delete entry.second;
    m_managers.clear();
}

IMgrObject* CBaseCoreData::GetManager(const std::wstring& name) const { return FindManager(name); }

IMgrObject* CBaseCoreData::FindManager(const std::wstring& name) const
{
    const auto it = m_managers.find(name);
    return it == m_managers.end() ? nullptr : it->second;
}

IMgrObject* CBaseCoreData::AddManager(IMgrObject* manager)
{
    if (!manager) return nullptr;
    std::list<IMgrObject*> batch{manager};
    Init(batch);
    return manager;
}

void CBaseCoreData::RemoveManager(const std::wstring& name)
{
    const auto it = m_managers.find(name);
    if (it == m_managers.end()) return;
    IMgrObject* manager = it->second;
    // Released while still registered (its release may look the registry up), forgotten, then deleted.
    if (manager) manager->ReleaseObject();
    m_managers.erase(name);
    delete manager;
}

bool CBaseCoreData::InitInstance()
{
    std::list<IMgrObject*> managers;
    CreateMgrObjects(managers);
    Init(managers);
    PostInitInstance();
    return true;
}

bool CBaseCoreData::ExitInstance()
{
    ReleaseMgrObjectRes();
    return true;
}

void CBaseCoreData::Init(std::list<IMgrObject*>& managers)
{
    HoldMgrObjects(managers);
    InitMgrObjects(managers);
    ConnectMgrObjects(managers);
}

void CBaseCoreData::HoldMgrObjects(std::list<IMgrObject*>& managers)
{
    for (IMgrObject* manager : managers) AddMgrObject(manager);
}

void CBaseCoreData::InitMgrObjects(std::list<IMgrObject*>& managers)
{
    for (IMgrObject* manager : managers) manager->InitObject();
}

void CBaseCoreData::ConnectMgrObjects(std::list<IMgrObject*>& managers)
{
    for (IMgrObject* manager : managers) manager->ConnectObject();
}

bool CBaseCoreData::AddMgrObject(IMgrObject* manager)
{
    const std::wstring name = manager->GetName();
    IMgrObject*& slot = m_managers[name];
    if (slot) return false;  // the first manager of a name keeps it
    slot = manager;
    auto* named = dynamic_cast<CMgrObject*>(manager);
    if (!named) return false;
    named->SetBaseCoreData(this);
    return true;
}

void CBaseCoreData::ReleaseMgrObjectRes()
{
    for (auto& entry : m_managers)
        if (entry.second) entry.second->ReleaseObject();
}

void CBaseCoreDataForMFC::SetWndAndView(uikit::Window* frame, uikit::Window* view)
{
    m_frame = frame;
    m_view = view;
}

IBaseCoreData* CBaseCoreFramework::GetCoreData() { return GetCoreDataImp(); }

CBaseCoreData* CBaseCoreFramework::GetCoreDataImp()
{
    if (!m_data) m_data = CreateCoreData();
    return m_data;
}

bool CBaseCoreFramework::InitInstance()
{
    if (CBaseCoreData* data = GetCoreDataImp()) data->InitInstance();
    return true;
}

bool CBaseCoreFramework::ExitInstance()
{
    CBaseCoreData* data = GetCoreDataImp();
    return data ? data->ExitInstance() : true;
}

bool CBaseCoreFramework::Run() { return false; }

CBaseCoreFramework::~CBaseCoreFramework() { delete m_data; }

}  // namespace FRAME
}  // namespace BASECORE
