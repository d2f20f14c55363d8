#pragma once

#include <string>

#include "os/CString.h"

// The computer's description a feedback record carries: "操作系统:" + system name + " " + bitness
// + " 处理器:" + processor name.
namespace feedback {

inline const wchar_t* const kUnknownOs = L"unknown OperatingSystem.";
// The processor's name is read into 50 characters with its terminating zero.
constexpr std::size_t kProcessorNameChars = 50;

// PRETTY_NAME of os-release; kUnknownOs when the file cannot be read or lacks it.
CString GetOsName(const std::string& osRelease = "/etc/os-release");
// "64位" for a 64-bit machine (uname's), else "32位".
CString GetOsBitness(const std::string& machine);
CString GetOsBitness();
// The first "model name" of cpuinfo; empty when missing or 50 characters or longer.
CString GetProcessorName(const std::string& cpuinfo = "/proc/cpuinfo");

CString GetSystemInfoText(const std::string& osRelease = "/etc/os-release",
                          const std::string& cpuinfo = "/proc/cpuinfo");

}  // namespace feedback
