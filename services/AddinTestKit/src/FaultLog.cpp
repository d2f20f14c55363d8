#include "AddinTestKit/FaultLog.h"

#include "CommonKit/SoapFault.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace AddinTestKit {
namespace {

std::string ReadLog()
{
    std::string bytes;
    os::ReadFile(GetWaypoints()->GetLogDir() + TKVX_TOOLBOX::kSoapLogFile, bytes);
    return bytes;
}

// Every record of `log` (GBK) whose endpoint starts with `endpoint`, each from its "EndPoint:" line
// up to the next record's date line.
std::vector<std::string> RecordsOf(const std::string& log, const std::string& endpoint)
{
    const std::string text = os::text::ToUtf8(os::text::FromGbk(log));
    const std::string mark = "EndPoint:" + endpoint;
    std::vector<std::string> records;
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
        const std::size_t next = text.find("\r\n[", at);
        records.push_back(next == std::string::npos ? text.substr(at) : text.substr(at, next + 2 - at));
    }
    return records;
}

}  // namespace

FaultLog::FaultLog() : m_mark(ReadLog().size()) {}

std::vector<std::string> FaultLog::Since(const std::string& endpoint) const
{
    const std::string log = ReadLog();
    return RecordsOf(m_mark < log.size() ? log.substr(m_mark) : std::string(), endpoint);
}

std::string FaultLog::TextSince(const std::string& endpoint) const
{
    std::string text;
    for (const std::string& record : Since(endpoint)) text += record;
    return text;
}

std::string FaultLog::Last(const std::string& endpoint)
{
    const std::vector<std::string> records = RecordsOf(ReadLog(), endpoint);
    return records.empty() ? std::string() : records.back();
}

std::string FaultLog::LastFaultText(const std::string& endpoint)
{
    const std::string record = Last(endpoint);
    const std::size_t at = record.find("FaultStr:");
    if (at == std::string::npos) return std::string();
    return record.substr(at + 9, record.find('\r', at) - at - 9);
}

}  // namespace AddinTestKit
