#include <new>

#include "GJBlockFrame.h"

// A new frame for each block; the caller owns it and deletes it through the interface.
KVX_EXTERN_C IKVXBaseModule* GetBaseModule()
{
    try {
        return new GJBlock::CGJBlockFrame();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
