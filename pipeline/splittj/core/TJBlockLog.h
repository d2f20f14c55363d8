#pragma once

#include <map>
#include <mutex>
#include <utility>

#include "os/CString.h"

namespace QX_LOG {
class IQXLogFile;
class IQXLogMng;
}  // namespace QX_LOG

namespace SplitTJ {

// The module's one log and settings object: log lines to the standard output and, unless switched
// off in "config/BlockEAConfig.ini", to "log/SplitTJ.log"; the unit table of the quantity rows.
class CTJBlockLog {
public:
    struct Unit {
        CString base;
        int multiple = 1;
    };

    // The process-wide object, made on first use under the worker's program folder.
    static CTJBlockLog& Instance();

    // `programFolder` ends with "/"; its "config/BlockEAConfig.ini" sets the switches.
    explicit CTJBlockLog(const CString& programFolder);

    void WriteBlockLog(int projectId, const CString& blockKey, const CString& text);
    void WriteLog(const CString& text);

    static CString BlockLine(int projectId, const CString& blockKey, const CString& text);

    bool TempData() const { return m_tempData; }
    bool LogData() const { return m_logData; }
    const CString& LogFilePath() const { return m_logFilePath; }
    const std::map<CString, Unit>& Units() const { return m_units; }

    // On a hit the unit becomes its base unit and the quantity is multiplied; on a miss both stay.
    void NormaliseUnit(CString& unit, double& quantity) const;

private:
    void FillUnits();

    bool m_tempData = false;
    bool m_logData = true;
    CString m_logFilePath;
    std::mutex m_lock;
    // The log manager keeps a file for its life: looked up (and its folder made) at the first line.
    QX_LOG::IQXLogMng* m_logs = nullptr;
    QX_LOG::IQXLogFile* m_logFile = nullptr;
    std::map<CString, Unit> m_units;
};

}  // namespace SplitTJ
