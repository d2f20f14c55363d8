#include "UiParts/GUIToolBar.h"

#include <memory>

#include "UiParts/RibbonElement.h"
#include "XmlKit/XMLTreeCreator.h"
#include "XmlKit/XmlLookup.h"

namespace GUI {
namespace {

constexpr uikit::Size kLockedButton{23, 22};
constexpr uikit::Size kLockedImage{16, 15};

unsigned DockingSide(const CString& text)
{
    if (text == L"TOP") return uikit::CBRS_ALIGN_TOP;
    if (text == L"LEFT") return uikit::CBRS_ALIGN_LEFT;
    if (text == L"RIGHT") return uikit::CBRS_ALIGN_RIGHT;
    if (text == L"BOTTOM") return uikit::CBRS_ALIGN_BOTTOM;
    return uikit::CBRS_ALIGN_ANY;
}

uikit::DockSide FrameSide(unsigned side)
{
    switch (side) {
    case uikit::CBRS_ALIGN_LEFT: return uikit::DockSide::Left;
    case uikit::CBRS_ALIGN_RIGHT: return uikit::DockSide::Right;
    case uikit::CBRS_ALIGN_BOTTOM: return uikit::DockSide::Bottom;
    default: return uikit::DockSide::Top;
    }
}

// "a;b;;c;" gives a, b, "", c: an empty last piece is dropped, empty inner pieces stay.
std::vector<CString> SplitItems(const CString& text)
{
    std::vector<CString> items;
    size_t start = 0;
    while (start < text.size()) {
        size_t semi = text.find(L';', start);
        if (semi == std::wstring::npos) {
            items.push_back(text.substr(start));
            break;
        }
        items.push_back(text.substr(start, semi - start));
        start = semi + 1;
    }
    return items;
}

int AppendPicture(uikit::ImageList& list, const CString& path)
{
    uikit::ImageList one(uikit::Size{0, 0});
    if (!one.Load(path)) return -1;
    return list.AddImage(one, 0);
}

}  // namespace

CString CBCGPToolBarEx::GetToolTipText(int index) const
{
    return index >= 0 && index < GetCount() ? GetButton(index).text : CString();
}

CGUIToolBar::CGUIToolBar(bool locked) : m_locked(locked)
{
    if (locked) {
        m_buttonSize = kLockedButton;
        m_imageSize = kLockedImage;
    }
}

CGUIToolBar::~CGUIToolBar()
{
    for (auto& t : m_toolBars) delete t.first;
}

void CGUIToolBar::CreateToolBar(uikit::Frame* parent, const CString& toolbarFile,
                                const std::map<CString, unsigned>& commandIds, const CString& pictureFolder)
{
    std::unique_ptr<XmlKit::IXMLTree> tree;
    XmlKit::CXMLTreeCreator::Allocate(tree);
    if (!tree || !tree->LoadFile(toolbarFile) || !parent) return;
    if (!tree->EnterNode(L"TOOLBAR")) return;
    int bars = 0;
    tree->GetChildCount(L"ITEM", bars);
    for (int i = 0; i < bars; ++i) {
        if (!tree->EnterNode(L"TOOLBAR") || !tree->EnterChildAt(L"ITEM", i)) continue;
        CString name = XmlKit::AttributeText(*tree, L"NAME");
        unsigned side = DockingSide(XmlKit::AttributeText(*tree, L"DOCKING"));
        int buttons = 0;
        tree->GetChildCount(L"ITEM", buttons);
        if (buttons == 0) continue;
        auto* bar = new CBCGPToolBarEx;
        bar->SetWindowText(name);
        bar->EnableDocking(side);
        if (m_locked) bar->SetLockedImages(m_buttonSize, m_imageSize);
        // Command and pictures carry over from one button element to the next.
        CString command, normal, hot, disabled;
        for (int b = 0; b < buttons; ++b) {
            if (!tree->EnterChildAt(L"ITEM", b)) continue;
            CString value;
            if (tree->GetAttribute(L"CMDNAME", value)) command = value;
            if (tree->GetAttribute(L"PICNormal", value)) normal = value;
            if (tree->GetAttribute(L"PICHot", value)) hot = value;
            if (tree->GetAttribute(L"PICDis", value)) disabled = value;
            CString tip = XmlKit::AttributeText(*tree, L"TIP");
            CString style = XmlKit::AttributeText(*tree, L"Style");
            if (!(normal.IsEmpty() && hot.IsEmpty() && disabled.IsEmpty())) {
                AppendPicture(bar->Images(uikit::ToolBar::kColdImages), pictureFolder + normal);
                AppendPicture(bar->Images(uikit::ToolBar::kDisabledImages), pictureFolder + disabled);
                int image = AppendPicture(bar->Images(uikit::ToolBar::kHotImages), pictureFolder + hot);
                unsigned id = ResolveCommandId(commandIds, command);
                if (id == 0) {
                    bar->AppendSeparator();
                } else if (style != L"COMBOBOX") {
                    bar->AppendButton(static_cast<int>(id), image, tip);
                } else {
                    std::vector<CString> items = SplitItems(XmlKit::AttributeText(*tree, L"Text"));
                    CString selected = XmlKit::AttributeText(*tree, L"Sel");
                    int sel = -1;
                    for (size_t k = 0; k < items.size(); ++k) {
                        if (items[k] == selected) {
                            sel = static_cast<int>(k);
                            break;
                        }
                    }
                    const int width = ParseInt(XmlKit::AttributeText(*tree, L"Width"));
                    bar->AppendCombo(static_cast<int>(id), items, sel, width);
                }
            }
            tree->GoParent();
        }
        m_toolBars.emplace_back(bar, side);
    }
    // Docked in creation order: each further toolbar of a side goes left of the previous one.
    std::map<unsigned, CBCGPToolBarEx*> lastOfSide;
    for (auto& t : m_toolBars) {
        auto it = lastOfSide.find(t.second);
        t.first->SetDockedLeftOf(it == lastOfSide.end() ? nullptr : it->second);
        lastOfSide[t.second] = t.first;
        parent->AddBar(t.first, FrameSide(t.second));
    }
}

}  // namespace GUI
