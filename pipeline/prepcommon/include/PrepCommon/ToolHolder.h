#pragma once

#include "os/CString.h"

namespace PrepCommon {

// The base of a module's data classes that holds the module's inner-tool interface (the frame), which
// the frame sets when it makes the class and the class hands on to what it makes.
template <class Tool>
class CToolHolder {
public:
    virtual ~CToolHolder() = default;
    virtual void SetTool(Tool* tool) { m_pTool = tool; }

protected:
    // A progress line through the tool, when there is one.
    void Report(const CString& text) const
    {
        if (m_pTool) m_pTool->ReportStatus(text);
    }

    Tool* m_pTool = nullptr;
};

}  // namespace PrepCommon
