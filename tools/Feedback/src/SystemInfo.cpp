#include "SystemInfo.h"

#include <sys/utsname.h>

#include <fstream>

#include "os/TextCodec.h"

namespace feedback {

CString GetOsName(const std::string& osRelease)
{
    std::ifstream in(osRelease);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string value = line.substr(12);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        if (!value.empty()) return os::text::FromUtf8(value);
    }
    return kUnknownOs;
}

CString GetOsBitness(const std::string& machine) { return machine.find("64") != std::string::npos ? L"64位" : L"32位"; }

CString GetOsBitness()
{
    utsname name{};
    return GetOsBitness(::uname(&name) == 0 ? std::string(name.machine) : std::string());
}

CString GetProcessorName(const std::string& cpuinfo)
{
    std::ifstream in(cpuinfo);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("model name", 0) != 0) continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) return {};
        std::size_t start = colon + 1;
        if (start < line.size() && line[start] == ' ') ++start;  // the separator's blank, not the name's
        const CString name = os::text::FromUtf8(line.substr(start));
        return name.size() < kProcessorNameChars ? name : CString();
    }
    return {};
}

CString GetSystemInfoText(const std::string& osRelease, const std::string& cpuinfo)
{
    return L"操作系统:" + GetOsName(osRelease) + L" " + GetOsBitness() + L" 处理器:" + GetProcessorName(cpuinfo);
}

}  // namespace feedback
