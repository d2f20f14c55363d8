#include "DimsCommon/PipelineTools.h"

namespace DimsCommon {

DimsTools PipelineTools()
{
    DimsTools t = PipelineModelTools();
    t.library.fetcher = [] { return std::unique_ptr<ZJPUBLIB::IPubLibMng>(GetPubLibMng()); };
    t.library.support = [] { return GetSuppInfo(); };
    t.library.bills = [] { return GetStdQDInfo(); };
    t.library.quotas = [] { return GetStdDEInfo(); };
    t.model.drawingExport = [] { return GetDrawingExportTool(); };
    return t;
}

}  // namespace DimsCommon
