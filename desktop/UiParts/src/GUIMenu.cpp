#include "UiParts/GUIMenu.h"

#include <climits>
#include <memory>

#include "UiParts/GUIToolBar.h"
#include "UiParts/RibbonElement.h"
#include "XmlKit/XMLTreeCreator.h"
#include "XmlKit/XmlLookup.h"

namespace GUI {

unsigned ResolveCommandId(const std::map<CString, unsigned>& commandIds, const CString& name)
{
    auto it = commandIds.find(name);
    unsigned id = it != commandIds.end() ? it->second : name == L"-1" ? UINT_MAX : 0u;
    // A file may give numeric ids directly.
    if (id == 0) id = static_cast<unsigned>(ParseInt(name));
    return id;
}

CGUIMenu::CGUIMenu() : m_menuBar(new uikit::MenuBar(uikit::kMenuBarId)) {}

CGUIMenu::~CGUIMenu() { delete m_menuBar; }

bool CGUIMenu::CreateMenu(uikit::Frame* frame, const CString& menuFile, const CString& pictureFolder,
                          const std::map<CString, unsigned>& commandIds)
{
    m_commandIds = commandIds;
    std::unique_ptr<XmlKit::IXMLTree> tree;
    XmlKit::CXMLTreeCreator::Allocate(tree);
    if (!tree || !tree->LoadFile(menuFile) || !frame) return false;
    m_menuBar->EnableDocking(uikit::CBRS_ALIGN_TOP);
    m_menuBar->RemoveAllButtons();
    if (tree->EnterNode(L"MENUS")) {
        int count = 0;
        tree->GetChildCount(L"MENU", count);
        for (int i = 0; i < count; ++i) {
            if (!tree->EnterChildAt(L"MENU", i)) continue;
            uikit::Menu popup;
            FillPopup(*tree, popup, pictureFolder);
            m_menuBar->AppendButton(XmlKit::AttributeText(*tree, L"GUINAME"), std::move(popup));
            tree->GoParent();
        }
    }
    frame->AddTopBar(m_menuBar);
    return true;
}

void CGUIMenu::FillPopup(XmlKit::IXMLTree& tree, uikit::Menu& popup, const CString& pictureFolder)
{
    CString caption = XmlKit::AttributeText(tree, L"GUINAME");
    CString command = XmlKit::AttributeText(tree, L"CMDNAME");
    CString tip = XmlKit::AttributeText(tree, L"TIP");
    CString normal = XmlKit::AttributeText(tree, L"PICNormal");
    CString hot = XmlKit::AttributeText(tree, L"PICHot");
    CString disabled = XmlKit::AttributeText(tree, L"PICDis");
    if (XmlKit::AttributeText(tree, L"MENUSHOW") == L"FALSE") return;
    if (!normal.IsEmpty()) {
        CString n = pictureFolder + normal;
        m_pictures.push_back(Pictures{command, n, hot.IsEmpty() ? n : pictureFolder + hot,
                                      disabled.IsEmpty() ? n : pictureFolder + disabled});
    }
    int children = 0;
    tree.GetChildCount(L"ITEM", children);
    if (children > 0) {
        // A group adds no entry of its own: its items go into the same popup.
        for (int i = 0; i < children; ++i) {
            if (!tree.EnterChildAt(L"ITEM", i)) continue;
            FillPopup(tree, popup, pictureFolder);
            tree.GoParent();
        }
        return;
    }
    if (caption.IsEmpty()) {
        popup.AppendSeparator();
        return;
    }
    unsigned id = command.IsEmpty() ? 0u : ResolveCommandId(m_commandIds, command);
    popup.AppendMenu(uikit::MF_STRING, static_cast<int>(id), caption);
    if (!normal.IsEmpty()) popup.SetItemBitmap(static_cast<int>(id), pictureFolder + normal);
    m_tips[id] = tip;
}

bool CGUIMenu::GetCmdPic(const CString& commandName, CString& normal, CString& hot, CString& disabled) const
{
    for (const auto& p : m_pictures) {
        if (p.command == commandName) {
            normal = p.normal;
            hot = p.hot;
            disabled = p.disabled;
            return true;
        }
    }
    return false;
}

CString CGUIMenu::GetCmdTip(unsigned commandId) const
{
    auto it = m_tips.find(commandId);
    return it == m_tips.end() ? CString() : it->second;
}

}  // namespace GUI
