/*
 * Builds the variants that calls carry, forwards a driver's property and method calls to the
 * object it holds, and makes such objects from server libraries. CreateObject passes the default
 * table to CreateObjectFrom, which looks up the library for the ProgID, loads it once for the
 * process and asks its exported function for the object. A driver with no object throws
 * AutomationError itself, so callers handle an empty driver and a failed call in one catch.
 */
#include "automation/Automation.h"

#include <map>
#include <mutex>

#include "os/Module.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace automation {

Variant Variant::FromBool(bool v)
{
    Variant r;
    r.type = Bool;
    r.boolean = v;
    return r;
}

Variant Variant::FromI2(std::int16_t v)
{
    Variant r;
    r.type = I2;
    r.integer = v;
    return r;
}

Variant Variant::FromI4(std::int32_t v)
{
    Variant r;
    r.type = I4;
    r.integer = v;
    return r;
}

Variant Variant::FromText(const CString& v)
{
    Variant r;
    r.type = Text;
    r.text = v;
    return r;
}

Variant Variant::FromDate(const COleDateTime& v)
{
    Variant r;
    r.type = Date;
    r.date = v;
    return r;
}

Variant Variant::FromObject(std::shared_ptr<IDispatch> v)
{
    Variant r;
    r.type = Object;
    r.object = std::move(v);
    return r;
}

Variant Variant::Missing()
{
    Variant r;
    r.type = Error;
    r.integer = DISP_E_PARAMNOTFOUND;
    return r;
}

// True gives -1, not 1, so test a Boolean variant against 0 rather than comparing it with 1.
std::int32_t Variant::ToInt() const
{
    switch (type) {
    case I2:
    case I4: return integer;
    case Bool: return boolean ? -1 : 0;
    default: return 0;
    }
}

// The base class gets UTF-8 for what(), while the member keeps the wide text for Description().
AutomationError::AutomationError(const CString& description)
    : std::runtime_error(os::text::ToUtf8(description)), m_description(description)
{}

bool DispatchDriver::CreateDispatch(const CString& progId)
{
    // The object held before is replaced even when creation fails, so after false the driver is
    // empty.
    m_object = CreateObject(progId);
    return m_object != nullptr;
}

Variant DispatchDriver::GetProperty(std::int32_t dispId, const std::vector<Variant>& args) const
{
    if (!m_object) throw AutomationError(L"没有自动化对象");
    return m_object->Invoke(dispId, InvokeKind::PropertyGet, args);
}

void DispatchDriver::SetProperty(std::int32_t dispId, const Variant& value) const
{
    if (!m_object) throw AutomationError(L"没有自动化对象");
    m_object->Invoke(dispId, InvokeKind::PropertyPut, {value});
}

Variant DispatchDriver::InvokeMethod(std::int32_t dispId, const std::vector<Variant>& args) const
{
    if (!m_object) throw AutomationError(L"没有自动化对象");
    return m_object->Invoke(dispId, InvokeKind::Method, args);
}

CString DefaultServerTable() { return os::GetProgramFolder() + L"config/Automation.ini"; }

bool MapServer(const CString& serverTable, const CString& progId, const CString& library)
{
    return os::WritePrivateProfileString(L"Servers", progId, library, serverTable);
}

std::shared_ptr<IDispatch> CreateObjectFrom(const CString& progId, const CString& serverTable)
{
    const CString library = os::GetPrivateProfileString(L"Servers", progId, L"", serverTable);
    if (library.IsEmpty()) return nullptr;
    // A server library stays loaded for the process: its objects may outlive any one caller.
    static std::mutex lock;
    static std::map<CString, os::ModuleHandle> loaded;
    std::lock_guard<std::mutex> hold(lock);
    // A failed load leaves an empty handle under this name, so the next call tries the library
    // again. The lock also covers the factory call below; the mutex is not recursive, so a factory
    // must not come back into this function.
    os::ModuleHandle& module = loaded[library];
    if (!module) module = os::LoadModule(library);
    if (!module) return nullptr;
    auto create = reinterpret_cast<CreateServerObjectFn>(os::FindSymbol(module, kCreateServerObjectSymbol));
    if (!create) return nullptr;
    IDispatch* object = create(progId.c_str());
    // The shared pointer takes over the raw object and deletes it with its last holder.
    return std::shared_ptr<IDispatch>(object);
}

std::shared_ptr<IDispatch> CreateObject(const CString& progId)
{
    return CreateObjectFrom(progId, DefaultServerTable());
}

}  // namespace automation
