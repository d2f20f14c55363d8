#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "TestKit/FileBytes.h"
#include "os/LogFolder.h"
#include "os/TextCodec.h"

namespace DimsScripted {

// The lines a module log in the programs' log folder (os::GetLogFolder) gained since the mark was taken (the log is
// the library's, GBK). Journal writes its queue every two seconds: a line is waited for up to five.
class LogMark {
public:
    explicit LogMark(const std::string& logName) : m_path(os::text::ToUtf8(os::GetLogFolder()) + logName)
    {
        m_from = Text().size();
    }
    std::string Since() const
    {
        const std::string all = Text();
        return all.size() > m_from ? all.substr(m_from) : std::string();
    }
    bool Has(const CString& line) const
    {
        const std::string wanted = os::text::ToUtf8(line);
        for (int i = 0; i < 50; ++i) {
            if (Since().find(wanted) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // For a line that must not come: what the log holds once the writer has had its pass.
    bool HasNow(const CString& line) const
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        return Since().find(os::text::ToUtf8(line)) != std::string::npos;
    }

private:
    std::string Text() const { return os::text::ToUtf8(os::text::FromGbk(TestKit::FileBytes(m_path))); }
    std::string m_path;
    size_t m_from = 0;
};

}  // namespace DimsScripted
