#include "TJBlockLog.h"

#include <cstdio>

#include "Journal/QXLog.h"
#include "os/Files.h"
#include "os/LogFolder.h"
#include "os/Module.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace SplitTJ {

namespace {
constexpr const wchar_t* kSwitchSection = L"TJSwitch";
constexpr const wchar_t* kYes = L"是";

// An empty value keeps the default.
void ReadSwitch(const os::ProfileSnapshot& ini, const wchar_t* key, bool& value)
{
    const CString text = ini.GetString(kSwitchSection, key, L"", os::kProfileBufferChars);
    if (!text.IsEmpty()) value = text == kYes;
}
}  // namespace

CTJBlockLog& CTJBlockLog::Instance()
{
    static CTJBlockLog log(os::GetProgramFolder());
    return log;
}

CTJBlockLog::CTJBlockLog(const CString& programFolder)
{
    const os::ProfileSnapshot ini(programFolder + L"config/BlockEAConfig.ini");
    ReadSwitch(ini, L"TempData", m_tempData);
    ReadSwitch(ini, L"LogData", m_logData);
    m_logFilePath = os::LogFolderIn(programFolder) + L"SplitTJ.log";
    FillUnits();
}

void CTJBlockLog::FillUnits()
{
    struct Name {
        const wchar_t* text;
        const wchar_t* base;
    };
    static const Name names[] = {{L"m3", L"m3"}, {L"立米", L"m3"}, {L"立方米", L"m3"},
                                 {L"m2", L"m2"}, {L"平米", L"m2"}, {L"平方米", L"m2"}};
    for (const Name& n : names) {
        // The base unit itself has no row: a miss keeps it as it is.
        if (CString(n.text) != n.base) m_units[n.text] = {n.base, 1};
        for (int multiple : {10, 100, 1000}) m_units[CString::Formatted(L"%d", multiple) + n.text] = {n.base, multiple};
    }
}

CString CTJBlockLog::BlockLine(int projectId, const CString& blockKey, const CString& text)
{
    return CString::Formatted(L"代理工程:%d 分块ID:", projectId) + blockKey + L"-" + text;
}

void CTJBlockLog::WriteBlockLog(int projectId, const CString& blockKey, const CString& text)
{
    WriteLog(BlockLine(projectId, blockKey, text));
}

void CTJBlockLog::WriteLog(const CString& text)
{
    // One line at a time from the worker's thread and the work thread, console and file alike.
    std::lock_guard<std::mutex> lock(m_lock);
    const std::string line = os::text::ToUtf8(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    if (!m_logData) return;
    if (QX_LOG::IQXLogMng* logs = GetQXLogMng()) {
        if (logs != m_logs || !m_logFile) {
            m_logs = logs;
            m_logFile = logs->GetLogFile(m_logFilePath);
        }
        if (m_logFile) m_logFile->Write(text);
    }
}

void CTJBlockLog::NormaliseUnit(CString& unit, double& quantity) const
{
    const auto it = m_units.find(unit);
    if (it == m_units.end()) return;
    unit = it->second.base;
    quantity *= it->second.multiple;
}

}  // namespace SplitTJ
