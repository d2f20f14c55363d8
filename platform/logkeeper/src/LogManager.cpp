#include <ctime>
#include <mutex>
#include <string>

#include "LogKeeper/LogManager.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace LogKeeper {

namespace {

// A field never breaks its line or its columns.
std::string Field(const CString& text)
{
    std::string bytes = os::text::ToUtf8(text.GetString());
    for (char& c : bytes)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return bytes;
}

class CLogManager : public ILogManager {
public:
    explicit CLogManager(const CString& path) : m_path(path) {}

    bool SetLogFile(const CString& path) override
    {
        if (path.IsEmpty()) return false;
        std::lock_guard<std::mutex> hold(m_lock);
        m_path = path;
        return true;
    }

    bool WriteLog(const CString& message, const CString& operation, const CString& source,
                  const CString& module) override
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char when[32];
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
        const std::string line = std::string(when) + "\t" + Field(module) + "\t" + Field(source) + "\t" +
                                 Field(operation) + "\t" + Field(message) + "\n";
        CString path;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            path = m_path;
        }
        // Appended under the file's lock: writers of several processes never interleave.
        return !path.IsEmpty() && os::AppendToFile(path, line);
    }

private:
    std::mutex m_lock;
    CString m_path;
};

}  // namespace

}  // namespace LogKeeper

LogKeeper::ILogManager* GetLogManager(const CString& path) { return new LogKeeper::CLogManager(path); }

void FreeLogManager(LogKeeper::ILogManager* manager) { delete manager; }
