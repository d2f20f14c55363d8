#include <mutex>
#include <new>

#include "DimsCommon/PipelineTools.h"
#include "ProcessFrame.h"

// Each call makes a new frame that the caller (the worker) owns and deletes.
KVX_EXTERN_C IKVXBaseModule* GetBaseModule()
{
    static std::once_flag once;
    std::call_once(once, [] {
        CommonGJ::Tools().dims = DimsCommon::PipelineTools();
        CommonGJ::Tools().templates = [] { return GetKVXPublicFile(); };
    });
    try {
        return new CommonGJ::CGJProcessFrame();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
