// A module add-in for the client's process tests. When the client loads it (signed in, while the
// main frame comes up) it hands one upload to the transfer manager through the data layer, as the
// project desk's upload does, writes StartUpload's answer to the file named by
// KVX_UPLOAD_PROBE_OUT, and offers no module.
#include <cstdlib>
#include <fstream>
#include <string>

#include "AddinHost/KVXModule.h"
#include "Reservoir/IUploadOperator.h"

extern "C" KVX_API KVX_AUTHMNG::IKVXModule* GetKVXModule()
{
    UploadRequest request;
    request.DeptID = 3;
    request.ProxyID = 9;
    request.ProjName = L"住宅楼";
    request.ProjAttr = L"ZJ";
    const int answer = GetIUploaderSupport()->StartUpload(&request);
    if (const char* out = std::getenv("KVX_UPLOAD_PROBE_OUT")) std::ofstream(out) << answer;
    return nullptr;
}
