#include "Utilities/KVXLog.h"

#include "LogCore/BufferedLog.h"

class CKVXLog : public logcore::BufferedLogManager<KVX_LOG::IKVXLogMng, KVX_LOG::IKVXLogFile> {};

KVX_LOG::IKVXLogMng* GetKVXLogMng()
{
    // Made once, also when two threads make the first call together; flushed and ended at unload.
    static CKVXLog manager;
    return &manager;
}
