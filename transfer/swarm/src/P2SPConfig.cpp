#include "P2SPConfig.h"

#include <sys/stat.h>

#include "Digest.h"
#include "os/TextCodec.h"

namespace {
CP2SPConfig* g_config = nullptr;
}

CP2SPConfig* CP2SPConfig::Instance()
{
    if (!g_config) g_config = new CP2SPConfig;
    return g_config;
}

void CP2SPConfig::Release()
{
    delete g_config;
    g_config = nullptr;
}

CP2SPConfig::CP2SPConfig() : m_shareDir(GetEngineFolder() + L"Shared/") {}

CString CP2SPConfig::GetShareDir()
{
    if (!m_shareDir.IsEmpty()) {
        ::mkdir(os::text::ToUtf8(m_shareDir).c_str(), 0755);
        if (m_shareDir.Right(1) != L"/") m_shareDir += L'/';
    }
    return m_shareDir;
}
