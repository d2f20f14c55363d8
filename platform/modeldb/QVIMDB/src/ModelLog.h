#pragma once

#include <string>
#include <vector>

// The library's log ("log/QVIMDB.log" in the program folder) and the call recorder.
namespace QVIMEXPIMP::Interface {

void WriteModelLog(const std::wstring& message);

bool IsRecording();
void RecordCall(const std::string& call);

inline std::string TraceArg(int value) { return std::to_string(value); }
std::string TraceArg(const std::wstring& text);
std::string TraceArg(const std::vector<int>& values);

// "Class::Op(a, b)", formatted only while a recorder is set.
template <typename... Args>
void Trace(const char* op, const Args&... args)
{
    if (!IsRecording()) return;
    std::string call = std::string(op) + "(";
    bool first = true;
    ((call += (first ? "" : ", ") + TraceArg(args), first = false), ...);
    RecordCall(call + ")");
}

}  // namespace QVIMEXPIMP::Interface
