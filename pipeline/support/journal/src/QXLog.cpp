#include "Journal/QXLog.h"

#include "LogCore/BufferedLog.h"
#include "JournalState.h"

QX_LOG::IQXLogMng* GetQXLogMng() { return &journal::State().logs; }
