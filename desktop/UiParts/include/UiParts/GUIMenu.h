/*
 * Keeps a built menu bar together with its lookups: three picture strings for a command name and a
 * tip text for a command id. CreateMenu receives the description file, picture folder and
 * name-to-id map in one call, and the getters are meant for use after it.
 */
#pragma once

#include <map>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"
#include "uikit/Bars.h"
#include "uikit/Frame.h"

namespace XmlKit {
class IXMLTree;
}  // namespace XmlKit

namespace GUI {

// Builds a frame's menu bar from a menu description file ("MENUS" / "MENU" / "ITEM").
class KVX_API CGUIMenu {
public:
    CGUIMenu();
    virtual ~CGUIMenu();
    CGUIMenu(const CGUIMenu&) = delete;
    CGUIMenu& operator=(const CGUIMenu&) = delete;

    bool CreateMenu(uikit::Frame* frame, const CString& menuFile, const CString& pictureFolder,
                    const std::map<CString, unsigned>& commandIds);
    uikit::MenuBar* GetBCGMenu() const { return m_menuBar; }
    bool GetCmdPic(const CString& commandName, CString& normal, CString& hot, CString& disabled) const;
    CString GetCmdTip(unsigned commandId) const;

private:
    struct Pictures {
        CString command;
        CString normal;
        CString hot;
        CString disabled;
    };
    void FillPopup(XmlKit::IXMLTree& tree, uikit::Menu& popup, const CString& pictureFolder);

    // Has no initializer here, so the constructor has to set it before GetBCGMenu may be called.
    uikit::MenuBar* m_menuBar;
    std::vector<Pictures> m_pictures;
    std::map<unsigned, CString> m_tips;
    std::map<CString, unsigned> m_commandIds;
};

}  // namespace GUI
