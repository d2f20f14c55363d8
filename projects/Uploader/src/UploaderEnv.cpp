/*
 * Binds the uploader to the Adapter's services through one shared set of functions, built on first
 * use and returned by reference, so that replacing a function takes effect at the next call.
 */
#include "UploaderEnv.h"

#include "Adapter/Adapter.h"
#include "VersionProbe/VersionProbe.h"
#include "os/Module.h"
#include "uikit/Prompter.h"

UploaderEnv& GetUploaderEnv()
{
    static UploaderEnv env{
        [] { return GetAdapter()->GetUploaderSupport(); },
        [] { return GetAdapter()->GetProjAuthMng(); },
        [](int kind, const CString& folder, CString& version) {
            PROJ_VER::IVersionProbe* probe = GetVersionProbe();
            return probe && probe->GetVersion(kind, folder, version);
        },
        os::GetProgramFolder(),
    };
    return env;
}

IUploaderSupport* UploadSupport()
{
    auto& env = GetUploaderEnv();
    // Calling an empty std::function would throw, so a missing one gives nullptr, which callers
    // have to test.
    return env.support ? env.support() : nullptr;
}

KVX_PROJAUTH::IProjAuthMng* UploadAuth()
{
    auto& env = GetUploaderEnv();
    return env.auth ? env.auth() : nullptr;
}

namespace upload {

void Warn(const CString& text) { uikit::MessageBox(text, L"提示", uikit::MB_OK | uikit::MB_ICONWARNING); }

CString ExportPdfIniPath() { return GetUploaderEnv().programFolder + L"ExportPDF.ini"; }

}  // namespace upload
