// Reading "Ribbon.xml" into descriptions.
#include "UiParts/GUIRibbon.h"

#include <initializer_list>

#include "XmlKit/XMLTreeCreator.h"
#include "XmlKit/XmlLookup.h"
#include "uikit/Prompter.h"

namespace GUI {
namespace {

// Integer attributes read "if given" keep the default when the text is empty.
void ReadIfGiven(XmlKit::IXMLTree& tree, const wchar_t* name, int& field)
{
    CString value = XmlKit::AttributeText(tree, name);
    if (!value.IsEmpty()) field = ParseInt(value);
}

// A whole-number attribute of an element kind and the member it is read into when given.
template <class E>
struct IntAttribute {
    const wchar_t* name;
    int E::*field;
};

template <class E>
void ReadGiven(XmlKit::IXMLTree& tree, Element* description, std::initializer_list<IntAttribute<E>> attributes)
{
    auto* element = static_cast<E*>(description);
    for (const IntAttribute<E>& a : attributes) ReadIfGiven(tree, a.name, element->*a.field);
}

int ChildCount(XmlKit::IXMLTree& tree, const wchar_t* name)
{
    int count = 0;
    if (!tree.GetChildCount(name, count)) return 0;
    return count;
}

Element* NewDescription(const CString& kind)
{
    if (kind.IsEmpty()) return new QATInfo;
    if (kind == L"Separator") return new ElementSeparator;
    if (kind == L"Group") return new ElementGroup;
    if (kind == L"Label") return new ElementLabel;
    if (kind == L"CheckButton") return new ElementCheckButton;
    if (kind == L"RadioButton") return new ElementRadioButton;
    if (kind == L"HyperlinkButton") return new ElementHyperlinkButton;
    if (kind == L"EditBox") return new ElementEdit;
    if (kind == L"Combobox") return new ElementComboBox;
    if (kind == L"Slider") return new ElementSlider;
    if (kind == L"ProgressBar") return new ElementProgressBar;
    if (kind == L"ColorButton") return new ElementColorButton;
    return new ElementButton;  // "Button" and every name the file does not know
}

}  // namespace

bool CGUIRibbon::LoadRibbon()
{
    std::unique_ptr<XmlKit::IXMLTree> tree;
    XmlKit::CXMLTreeCreator::Allocate(tree);
    if (!tree || !tree->LoadFile(m_strXmlFile)) {
        // The file is missing or not well-formed: say so and build no ribbon.
        uikit::MessageBox(CString::Formatted(L"加载文件[%s]失败，", m_strXmlFile.c_str()) + L"不能加载数据!", L"提示",
                          uikit::MB_OK | uikit::MB_ICONWARNING);
        return false;
    }
    LoadQvRibbon(*tree);
    return true;
}

void CGUIRibbon::LoadQvRibbon(XmlKit::IXMLTree& tree)
{
    // A section the file lacks reads as empty (the cursor would otherwise stay on the previous
    // section and read it twice).
    if (tree.EnterNode(L"//RIBBONBAR//CATEGORY_MAIN")) LoadQvRibbonMainCategory(tree, m_pMainCategory);

    Element holder;
    if (tree.EnterNode(L"//RIBBONBAR//QAT_ELEMENTS")) LoadElementsInfo(tree, holder.m_children);
    InitQuickAccessInfo(&holder);

    if (tree.EnterNode(L"//RIBBONBAR//TAB_ELEMENTS")) LoadElementsInfo(tree, m_pTabElements->m_children);

    if (!tree.EnterNode(L"RIBBONBAR//CATEGORIES")) return;
    int count = ChildCount(tree, L"CATEGORY");
    for (int i = 0; i < count; ++i) {
        if (!tree.EnterChildAt(L"CATEGORY", i)) continue;
        auto* category = new CategoryInfo;
        LoadElementAttr(tree, category);
        LoadPanelsInfo(tree, category->m_children);
        LoadElementsInfo(tree, category->m_hiddenElements);
        m_categories.push_back(category);
        tree.GoParent();
    }
}

void CGUIRibbon::LoadQvRibbonMainCategory(XmlKit::IXMLTree& tree, Element* description)
{
    LoadElementAttr(tree, description);
    LoadElementsInfo(tree, description->m_children);
}

void CGUIRibbon::LoadElementsInfo(XmlKit::IXMLTree& tree, std::vector<Element*>& list)
{
    if (ChildCount(tree, L"ELEMENTS") < 1) return;
    if (!tree.EnterChildAt(L"ELEMENTS", 0)) return;
    int count = ChildCount(tree, L"ELEMENT");
    for (int j = 0; j < count; ++j) {
        if (!tree.EnterChildAt(L"ELEMENT", j)) continue;
        Element* description = CreateRibbonElement(tree);
        LoadElementsInfo(tree, description->m_children);
        list.push_back(description);
        tree.GoParent();
    }
    tree.GoParent();
}

void CGUIRibbon::LoadPanelsInfo(XmlKit::IXMLTree& tree, std::vector<Element*>& list)
{
    if (ChildCount(tree, L"PANELS") < 1) return;
    if (!tree.EnterChildAt(L"PANELS", 0)) return;
    int count = ChildCount(tree, L"PANEL");
    for (int j = 0; j < count; ++j) {
        if (!tree.EnterChildAt(L"PANEL", j)) continue;
        auto* panel = new PanelInfo;
        LoadElementAttr(tree, panel);
        LoadElementsInfo(tree, panel->m_children);
        list.push_back(panel);
        tree.GoParent();
    }
    tree.GoParent();
}

Element* CGUIRibbon::CreateRibbonElement(XmlKit::IXMLTree& tree)
{
    Element* description = NewDescription(XmlKit::AttributeText(tree, L"ELEMENT_NAME"));
    LoadElementAttr(tree, description);
    return description;
}

void CGUIRibbon::LoadCommonAttr(XmlKit::IXMLTree& tree, Element* description)
{
    description->m_strName = XmlKit::AttributeText(tree, L"NAME");
    description->m_strCmdName = XmlKit::AttributeText(tree, L"CMDNAME");
    description->m_strTip = XmlKit::AttributeText(tree, L"TIP");
    description->m_strKeys = XmlKit::AttributeText(tree, L"KEYS");
    CString large = XmlKit::AttributeText(tree, L"IMAGE_LARGE");
    CString small = XmlKit::AttributeText(tree, L"IMAGE_SMALL");
    description->m_bDefaultCommand = XmlKit::AttributeText(tree, L"DEFAULT_COMMAND") != L"FALSE";
    // The folder as the caller gave it, one separator, then the file.
    if (!large.IsEmpty()) description->m_strLargeImage = m_strImageFolder + L"/" + large;
    if (!small.IsEmpty()) description->m_strSmallImage = m_strImageFolder + L"/" + small;
}

void CGUIRibbon::LoadElementAttr(XmlKit::IXMLTree& tree, Element* description)
{
    LoadCommonAttr(tree, description);
    switch (description->GetType()) {
    case kElementSeparator:
        static_cast<ElementSeparator*>(description)->m_nHorizontal =
            ParseInt(XmlKit::AttributeText(tree, L"HORIZONTAL"));
        break;
    case kElementHyperlink:
        static_cast<ElementHyperlinkButton*>(description)->m_strLink = XmlKit::AttributeText(tree, L"HYPERLINK");
        break;
    case kElementEdit:
        ReadGiven<ElementEdit>(tree, description,
                               {{L"WIDTH", &ElementEdit::m_nWidth},
                                {L"WIDTHFLOATY", &ElementEdit::m_nWidthFloaty},
                                {L"TEXTALIGN", &ElementEdit::m_nTextAlign},
                                {L"HASSPINBUTTONS", &ElementEdit::m_nHasSpinButtons},
                                {L"MIN", &ElementEdit::m_nMin},
                                {L"MAX", &ElementEdit::m_nMax},
                                {L"SEARCHMODE", &ElementEdit::m_nSearchMode}});
        break;
    case kElementComboBox: {
        auto* c = static_cast<ElementComboBox*>(description);
        // A combo box without a width keeps its initial width rather than none at all.
        ReadIfGiven(tree, L"WIDTH", c->m_nComboWidth);
        c->m_bHasEditBox = XmlKit::AttributeText(tree, L"EDIT_BOX") == L"TRUE";
        c->m_strLabel = XmlKit::AttributeText(tree, L"TEXT");
        LoadComboDropDown(tree, c->m_items);
        break;
    }
    case kElementSlider:
        ReadGiven<ElementSlider>(tree, description,
                                 {{L"STYLE", &ElementSlider::m_nStyle},
                                  {L"WIDTH", &ElementSlider::m_nWidth},
                                  {L"MIN", &ElementSlider::m_nMin},
                                  {L"MAX", &ElementSlider::m_nMax},
                                  {L"POS", &ElementSlider::m_nPos},
                                  {L"ZOOMBUTTONS", &ElementSlider::m_nZoomButtons}});
        break;
    case kElementProgressBar:
        ReadGiven<ElementProgressBar>(tree, description,
                                      {{L"WIDTH", &ElementProgressBar::m_nWidth},
                                       {L"HEIGHT", &ElementProgressBar::m_nHeight},
                                       {L"MIN", &ElementProgressBar::m_nMin},
                                       {L"MAX", &ElementProgressBar::m_nMax},
                                       {L"POS", &ElementProgressBar::m_nPos},
                                       {L"INFINITE", &ElementProgressBar::m_nInfinite}});
        break;
    case kElementCategory:
        static_cast<CategoryInfo*>(description)->m_strCollapseOrder = XmlKit::AttributeText(tree, L"COLLAPSE_ORDER");
        break;
    case kElementQAT:
        static_cast<QATInfo*>(description)->m_bVisible = XmlKit::AttributeText(tree, L"VISIBLE") != L"FALSE";
        break;
    default: break;
    }
}

void CGUIRibbon::LoadComboDropDown(XmlKit::IXMLTree& tree, std::vector<CString>& list)
{
    if (ChildCount(tree, L"ITEMS") < 1) return;
    if (!tree.EnterChildAt(L"ITEMS", 0)) return;
    int count = ChildCount(tree, L"ITEM");
    for (int k = 0; k < count; ++k) {
        if (!tree.EnterChildAt(L"ITEM", k)) continue;
        CString text;
        tree.GetNodeText(text);
        list.push_back(text);
        tree.GoParent();
    }
    tree.GoParent();
}

void CGUIRibbon::InitQuickAccessInfo(Element* holder)
{
    m_qatDefaults.clear();
    for (Element* child : holder->m_children) {
        // An entry that names an element kind is not a quick-access entry.
        if (auto* qat = dynamic_cast<QATInfo*>(child)) m_qatDefaults.emplace_back(qat->m_strCmdName, qat->m_bVisible);
    }
}

}  // namespace GUI
