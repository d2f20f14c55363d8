#include "UpLTask.h"

#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "os/TextCodec.h"

namespace NORQ_BLOCKUPL {

CUpLTask::CUpLTask(const Ferry::UpProjXUnit& unit, int reconnectWait, const UpLPlaces& places)
    : m_result(std::make_unique<UploadedProjInfo>()), m_reconnectWait(reconnectWait), m_places(places)
{
    TaskID = unit.TaskID;
    UsrName = unit.UsrName;
    Password = unit.Password;
    CreateDate = unit.CreateDate;
    FilePath = unit.FilePath;
    DeptID = unit.DeptID;
    ProxyID = unit.ProxyID;
    ProjTitle = unit.ProjTitle;
    GUID = unit.GUID;
    MD5 = unit.MD5;
    ProjName = unit.ProjName;
    ProjType = unit.ProjType;
    m_memo = unit.Desc;
    m_description = unit.Desc;
    EPID = unit.EPID;
    UUID = unit.UUID;
    ProjVersion = unit.ProjVersion;
}

namespace {

std::vector<std::string> SplitAtSpaces(const std::string& text)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = text.find(' ', start);
        fields.push_back(text.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) return fields;
        start = space + 1;
    }
}

bool ToInt(const std::string& text, int& value)
{
    if (text.empty()) return false;
    std::size_t used = 0;
    try {
        value = std::stoi(text, &used);
    } catch (...) {
        return false;
    }
    return used == text.size();
}

// The C library's English month abbreviations ("Jan" ... "Dec"), as a date printed by ctime has them.
int MonthOfWord(const std::string& word)
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i)
        if (word == kMonths[i]) return i + 1;
    return 0;
}

}  // namespace

bool CUpLTask::ParseCreateDate(const CString& text, std::int64_t& time)
{
    if (text.IsEmpty()) return false;
    const std::vector<std::string> f = SplitAtSpaces(os::text::ToUtf8(text));
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (f.size() == 6) {
        if (!ToInt(f[0], y) || !ToInt(f[1], mo) || !ToInt(f[2], d) || !ToInt(f[3], h) || !ToInt(f[4], mi) ||
            !ToInt(f[5], s))
            return false;
    } else if (f.size() == 5) {
        mo = MonthOfWord(f[1]);
        const std::vector<std::string> tod = [&] {
            std::vector<std::string> parts;
            std::stringstream in(f[3]);
            for (std::string part; std::getline(in, part, ':');) parts.push_back(part);
            return parts;
        }();
        if (tod.size() != 3 || !ToInt(f[2], d) || !ToInt(f[4], y) || !ToInt(tod[0], h) || !ToInt(tod[1], mi) ||
            !ToInt(tod[2], s))
            return false;
    } else {
        return false;
    }
    if (y < 1900 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return false;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return false;
    time = static_cast<std::int64_t>(t);
    return true;
}

int CUpLTask::BeginRun()
{
    std::lock_guard<std::mutex> lock(m_liveLock);
    ++m_live;
    return m_run.fetch_add(1) + 1;
}

void CUpLTask::EndRun()
{
    std::lock_guard<std::mutex> lock(m_liveLock);
    if (--m_live == 0) m_idle.notify_all();
}

void CUpLTask::WaitIdle()
{
    std::unique_lock<std::mutex> lock(m_liveLock);
    m_idle.wait(lock, [&] { return m_live == 0; });
}

}  // namespace NORQ_BLOCKUPL
