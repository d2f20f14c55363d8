#include <ctime>
#include <memory>
#include <mutex>
#include <string>

#include "LogKeeper/LogManager.h"
#include "os/AppendingFile.h"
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
    explicit CLogManager(const CString& path) { Use(path); }

    bool SetLogFile(const CString& path) override
    {
        if (path.IsEmpty()) return false;
        std::lock_guard<std::mutex> hold(m_lock);
        Use(path);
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
        // Appended under the file's lock: writers of several processes never interleave.
        std::lock_guard<std::mutex> hold(m_lock);
        return m_file && m_file->Append(line);
    }

private:
    // Under m_lock. The catalog reader names the file again before each line: the same path keeps the file
    // open (one open for the trace, not one a line).
    void Use(const CString& path)
    {
        if (path.IsEmpty()) m_file.reset();
        else if (!m_file || m_file->Path() != path) m_file = std::make_unique<os::AppendingFile>(path);
    }

    std::mutex m_lock;
    std::unique_ptr<os::AppendingFile> m_file;
};

}  // namespace

}  // namespace LogKeeper

LogKeeper::ILogManager* GetLogManager(const CString& path) { return new LogKeeper::CLogManager(path); }

void FreeLogManager(LogKeeper::ILogManager* manager) { delete manager; }
