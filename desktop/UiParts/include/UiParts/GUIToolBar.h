#pragma once

#include <map>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"
#include "uikit/Bars.h"
#include "uikit/Frame.h"

namespace GUI {

// A toolbar that answers the tooltip request of a button with the button's text.
class KVX_API CBCGPToolBarEx : public uikit::ToolBar {
public:
    CString GetToolTipText(int index) const override;
};

// Builds a frame's docked toolbars from a toolbar description file ("TOOLBAR" / "ITEM" / "ITEM").
class KVX_API CGUIToolBar {
public:
    explicit CGUIToolBar(bool locked = false);
    virtual ~CGUIToolBar();
    CGUIToolBar(const CGUIToolBar&) = delete;
    CGUIToolBar& operator=(const CGUIToolBar&) = delete;

    void SetLockSize(uikit::Size button, uikit::Size image)
    {
        m_buttonSize = button;
        m_imageSize = image;
    }
    void CreateToolBar(uikit::Frame* parent, const CString& toolbarFile, const std::map<CString, unsigned>& commandIds,
                       const CString& pictureFolder);
    // The toolbars made, in creation order, with their docking sides.
    const std::vector<std::pair<CBCGPToolBarEx*, unsigned>>& GetToolBars() const { return m_toolBars; }

private:
    bool m_locked;
    uikit::Size m_buttonSize{0, 0};
    uikit::Size m_imageSize{0, 0};
    std::vector<std::pair<CBCGPToolBarEx*, unsigned>> m_toolBars;
};

// The id a command name stands for: the map's id; else -1 (all bits) for "-1"; else the name's own
// decimal value; else 0.
KVX_API unsigned ResolveCommandId(const std::map<CString, unsigned>& commandIds, const CString& name);

}  // namespace GUI
