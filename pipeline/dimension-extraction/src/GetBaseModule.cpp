#include <mutex>
#include <new>

#include "DimsCommon/PipelineTools.h"
#include "ModelFrame.h"

// Each call makes a new frame that the caller owns and deletes.
KVX_EXTERN_C IKVXBaseModule* GetBaseModule()
{
    static std::once_flag once;
    std::call_once(once, [] { DimsTJ::Tools() = DimsCommon::PipelineTools(); });
    try {
        return new DimsTJ::ModelFrame();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
