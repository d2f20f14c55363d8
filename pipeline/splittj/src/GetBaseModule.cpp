#include <new>

#include "TJBlockFrame.h"

// Each call makes a new frame that the caller owns and deletes.
KVX_EXTERN_C IKVXBaseModule* GetBaseModule()
{
    try {
        return new SplitTJ::CTJBlockFrame();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
