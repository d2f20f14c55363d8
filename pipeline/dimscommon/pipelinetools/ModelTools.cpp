#include "DimsCommon/PipelineTools.h"

#include "SvcExtract/ExtractServices.h"

namespace DimsCommon {

DimsTools PipelineModelTools()
{
    DimsTools t;
    t.library.serviceAddress = [](int agentId, const CString& key, int kind, CString& address) {
        SvcExtract_Serv::ExtractConnInfo info;
        SvcExtract_Serv::IServUrl* urls = SvcExtract_Serv::GetServUrlInterface();
        if (!urls || !urls->GetServUrl(agentId, key, kind, info)) return false;
        address = info.baseUrl;
        return true;
    };
    t.model.convert = RunHoopsQvgCvt;
    t.model.snapshot = RunHoopsQvgApp;
    t.model.snapshotAhead = [](bool start) { start ? StartHoopsQvgAppAhead() : DropHoopsQvgAppAhead(); };
    t.model.upload = [] { return GetUpload3DFileInterface(); };
    return t;
}

}  // namespace DimsCommon
