#include "DimsCommon/PipelineTools.h"

#include "SvcExtract/ExtractServices.h"

namespace DimsCommon {

DimsTools PipelineTools()
{
    DimsTools t;
    t.library.serviceAddress = [](int agentId, const CString& key, int kind, CString& address) {
        SvcExtract_Serv::ExtractConnInfo info;
        SvcExtract_Serv::IServUrl* urls = SvcExtract_Serv::GetServUrlInterface();
        if (!urls || !urls->GetServUrl(agentId, key, kind, info)) return false;
        address = info.baseUrl;
        return true;
    };
    t.library.fetcher = [] { return std::unique_ptr<ZJPUBLIB::IPubLibMng>(GetPubLibMng()); };
    t.library.support = [] { return GetSuppInfo(); };
    t.library.bills = [] { return GetStdQDInfo(); };
    t.library.quotas = [] { return GetStdDEInfo(); };
    t.model.convert = RunHoopsQvgCvt;
    t.model.snapshot = RunHoopsQvgApp;
    t.model.upload = [] { return GetUpload3DFileInterface(); };
    t.model.drawingExport = [] { return GetDrawingExportTool(); };
    return t;
}

}  // namespace DimsCommon
