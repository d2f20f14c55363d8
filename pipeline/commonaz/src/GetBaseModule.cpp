#include <mutex>
#include <new>

#include "DimsCommon/PipelineTools.h"
#include "ProcessFrame.h"

// Each call makes a new frame that the caller (the worker) owns and deletes.
KVX_EXTERN_C IKVXBaseModule* GetBaseModule()
{
    static std::once_flag once;
    std::call_once(once, [] { CommonAZ::Tools() = DimsCommon::PipelineTools(); });
    try {
        return new CommonAZ::CProcessFrame();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
