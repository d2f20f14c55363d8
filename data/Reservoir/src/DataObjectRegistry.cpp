#include "DataObjectRegistry.h"

#include "CurUserInfoMng.h"
#include "DownloadInfoMng.h"
#include "LoginData.h"
#include "WebServFunc.h"

// One line per data object, in the order of construction.
CDataObjectRegistry::CDataObjectRegistry()
{
    Add<CCurUserInfoMng>();
    Add<CWebServFunc>();
    Add<CLoginData>();
    Add<CDownloadInfoMng>();
}

CDataObjectRegistry::~CDataObjectRegistry()
{
    while (!m_vecObjects.empty()) m_vecObjects.pop_back();
}

CDataObjectRegistry& GetDataObjectRegistry()
{
    static CDataObjectRegistry s_registry;
    return s_registry;
}

CCurUserInfoMng* GetCurUserInfoMng() { return GetDataObjectRegistry().Get<CCurUserInfoMng>(); }
CWebServFunc* GetWebServFunc() { return GetDataObjectRegistry().Get<CWebServFunc>(); }
