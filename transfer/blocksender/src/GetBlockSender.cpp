#include "BlockSender/UpLoadMng.h"
#include "UpLTaskMng.h"

// Made on the first call, destroyed (its workers waited for) when the library is unloaded.
extern "C" KVX_API NORQ_BLOCKUPL::IUpLoadMng* GetBlockSender()
{
    static NORQ_BLOCKUPL::CUpLTaskMng manager;
    return &manager;
}
