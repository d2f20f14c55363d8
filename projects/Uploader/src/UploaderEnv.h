#pragma once

#include <functional>

#include "Reservoir/IProjAuthMng.h"
#include "Reservoir/IUploadOperator.h"
#include "os/CString.h"

// The library's outside objects: the Adapter's two objects (asked again at every call site), the
// version probe and the program folder ("ExportPDF.ini"). Tests replace them with stand-ins.
struct UploaderEnv {
    std::function<IUploaderSupport*()> support;
    std::function<KVX_PROJAUTH::IProjAuthMng*()> auth;
    std::function<bool(int kind, const CString& folder, CString& version)> probeVersion;
    CString programFolder;  // with a trailing '/'
};

UploaderEnv& GetUploaderEnv();
IUploaderSupport* UploadSupport();
KVX_PROJAUTH::IProjAuthMng* UploadAuth();

namespace upload {
// A warning box of the road ("提示").
void Warn(const CString& text);
// "ExportPDF.ini" beside the program.
CString ExportPdfIniPath();
}  // namespace upload
