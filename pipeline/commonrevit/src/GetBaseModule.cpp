/*
 * Exports the entry point that gives the host a new frame and, on its first call, fills the tool
 * set which frames share.
 */
#include <mutex>
#include <new>

#include "DimsCommon/PipelineTools.h"
#include "RevitPubFrame.h"
#include "RevitTools.h"
#include "SvcExtract/ExtractServices.h"

// Each call makes a new frame that the caller (the worker) owns and deletes.
KVX_EXTERN_C IKVXBaseModule* GetBaseModule()
{
    // Filled once only, so a later call cannot replace the functions while an earlier frame's
    // worker is calling them.
    static std::once_flag once;
    std::call_once(once, [] {
        const DimsCommon::DimsTools pipeline = DimsCommon::PipelineModelTools();
        CommonRevit::RevitTools& tools = CommonRevit::Tools();
        tools.model = pipeline.model;
        tools.serviceAddress = pipeline.library.serviceAddress;
        tools.verifyName = [](int agentId, const CString& key, int size, CString& name, CString& second) {
            SvcExtract_Serv::I3DFileMngService* files = SvcExtract_Serv::Get3DFileMngInterface();
            return files && files->getVerifyFileName(agentId, key, size, name, second);
        };
        tools.docUpload = [] { return GetDocUpLPtr(); };
    });
    try {
        return new CommonRevit::CRevitPubFrame();
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes a null result, not an exception crossing the C interface.
        return nullptr;
    }
}
