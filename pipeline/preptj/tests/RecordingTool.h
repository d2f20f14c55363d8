#pragma once

#include <algorithm>
#include <vector>

#include "InnerTool.h"

namespace PrepTJ {

// The frame's side of the data classes for tests: the work information, the lines and the error.
class RecordingTool : public IInnerTool {
public:
    TJWorkInfo* GetWorkInfo() override { return &info; }
    void WriteLog(const CString& text) override { lines.push_back(text); }
    void SetError(const CString& k, const CString& m) override
    {
        kind = k;
        message = m;
        errors++;
    }
    bool Logged(const CString& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

    TJWorkInfo info;
    std::vector<CString> lines;
    CString kind, message;
    int errors = 0;
};

}  // namespace PrepTJ
