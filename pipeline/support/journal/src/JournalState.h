#pragma once

#include <mutex>
#include <vector>

#include "Journal/QXLog.h"
#include "LogCore/BufferedLog.h"
#include "LogManagers.h"

class CQXNewLog : public logcore::BufferedLogManager<QX_LOG::IQXLogMng, QX_LOG::IQXLogFile> {};

namespace journal {

// Journal's process-wide objects, made when the library is loaded and destroyed when it is
// unloaded.
struct JournalState {
    CErrorLogManager errorLog;
    CRunLogManager runLog;
    CQXNewLog logs;
    std::mutex codesMutex;
    std::vector<CString> innerCodes;
};

JournalState& State();

}  // namespace journal
