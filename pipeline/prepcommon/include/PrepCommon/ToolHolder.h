#pragma once

namespace PrepCommon {

// The base of a module's data classes that holds the module's inner-tool interface (the frame), which
// the frame sets when it makes the class and the class hands on to what it makes.
template <class Tool>
class CToolHolder {
public:
    virtual ~CToolHolder() = default;
    virtual void SetTool(Tool* tool) { m_pTool = tool; }

protected:
    Tool* m_pTool = nullptr;
};

}  // namespace PrepCommon
