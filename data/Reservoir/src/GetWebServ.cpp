#include "GetWebServ.h"

namespace {

constexpr const wchar_t* kServiceCoreLibrary = L"ServiceCore.dll";
constexpr const char* kServiceCoreEntry = "GetServiceCore";

}  // namespace

CGetWebServ::CGetWebServ()
{
    m_hServiceCore = os::LoadModule(kServiceCoreLibrary);
    if (!m_hServiceCore) return;
    auto entry = reinterpret_cast<GetServiceCoreFunc>(os::FindSymbol(m_hServiceCore, kServiceCoreEntry));
    if (entry) m_pServiceCore = entry();
}

// The broker itself belongs to the core and is never released.
CGetWebServ::~CGetWebServ()
{
    if (m_hServiceCore) os::FreeModule(m_hServiceCore);
}

CGetWebServ& GetWebServLoader()
{
    static CGetWebServ s_loader;
    return s_loader;
}

IServiceCore* GetServiceBroker() { return GetWebServLoader().GetServiceCore(); }
