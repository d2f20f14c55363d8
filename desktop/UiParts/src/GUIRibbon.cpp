// Building the kit's ribbon from the descriptions, and the questions the host asks afterwards.
#include "UiParts/GUIRibbon.h"

#include <algorithm>
#include <climits>

#include "UiParts/GUIRibbonBar.h"
#include "os/Files.h"

namespace GUI {
namespace {

constexpr uikit::Size kSmallImage{16, 16};
constexpr uikit::Size kLargeImage{32, 32};
constexpr uikit::Size kMainButtonSize{45, 45};
constexpr uikit::Colour kTransparent = uikit::Rgb(255, 0, 255);
constexpr const wchar_t* kRecentFilesLabel = L"最近的文件";
constexpr int kRecentFilesWidth = 300;
// The frame's ribbon bar window takes the frame's standard ribbon-bar control id.
constexpr int kRibbonBarId = 0xE806;

uikit::Picture LoadIfExists(const CString& path)
{
    if (path.IsEmpty() || !os::PathExists(path)) return {};
    return uikit::Picture::Load(path);
}

// Appends the file's image to the list and returns the index it was given (the list's size before
// the append, also when the file gives nothing).
int AppendImage(uikit::ImageList* list, const CString& path, uikit::Size size)
{
    if (!list || path.IsEmpty()) return -1;
    int index = list->GetCount();
    uikit::ImageList temp(size);
    temp.SetTransparentColor(kTransparent);
    if (temp.Load(path)) list->AddImage(temp, 0);
    return index;
}

}  // namespace

IGUIRibbon::~IGUIRibbon() = default;

CGUIRibbon::CGUIRibbon()
    : m_pTabElements(new Element), m_pMainCategory(new Element), m_pFactory(new CRibbonFactoryProxy)
{}

CGUIRibbon::~CGUIRibbon()
{
    // The bar paints the main button until its windows are gone (a destroyed window may still be
    // painted on its way out): the bar goes first.
    delete m_pRibbonBar;
    delete m_pMainButton;
    for (Element* c : m_categories) delete c;
    delete m_pTabElements;
    delete m_pMainCategory;
    delete m_pFactory;
}

void CGUIRibbon::SetRibbonFactory(IRibbonFactory* factory) { m_pFactory->SetHostFactory(factory); }

unsigned CGUIRibbon::LookupCommandId(const CString& name) const
{
    auto it = m_commandIds.find(name);
    if (it != m_commandIds.end()) return it->second;
    return name == L"-1" ? UINT_MAX : 0u;
}

unsigned CGUIRibbon::ElementCommandId(const CString& name) const
{
    if (name.IsEmpty() || name == L"0") return 0;
    return LookupCommandId(name);
}

bool CGUIRibbon::CreateRibbon(uikit::Frame* frame, const CString& descriptionPath, const CString& imageFolder,
                              const std::map<CString, unsigned>& commandIds)
{
    m_pFrame = frame;
    m_strXmlFile = descriptionPath;
    m_strImageFolder = imageFolder;
    m_commandIds = commandIds;
    if (descriptionPath.IsEmpty() || imageFolder.IsEmpty() || commandIds.empty() || !frame) return false;
    if (!LoadRibbon()) return false;
    uikit::RibbonBar* bar = GetRibbonBar();
    if (!bar) return false;
    CreateRibbonMainCategory(bar);
    CreateRibbonCategory(bar);
    CreateRibbonTab(bar);
    InitQuickAccessToolBar(bar);
    bar->RecalcLayout();
    return true;
}

uikit::RibbonBar* CGUIRibbon::CreateRibbonBar() { return new CGUIRibbonBar(true); }

uikit::RibbonBar* CGUIRibbon::GetRibbonBar()
{
    if (m_pRibbonBar && m_pRibbonBar->GetParent()) return m_pRibbonBar;
    if (!m_pFrame) return nullptr;
    // A frame that already carries a ribbon bar keeps it.
    for (uikit::Window* bar : m_pFrame->GetTopBars()) {
        if (bar != m_pRibbonBar) {
            if (auto* ribbon = dynamic_cast<uikit::RibbonBar*>(bar)) return ribbon;
        }
    }
    delete m_pRibbonBar;
    m_pRibbonBar = CreateRibbonBar();
    if (!m_pRibbonBar) return nullptr;
    m_pRibbonBar->SetDlgCtrlID(kRibbonBarId);
    m_pFrame->AddTopBar(m_pRibbonBar);
    m_pRibbonBar->SetScenicLook(false, true);
    m_pRibbonBar->EnableToolTips(true, true);
    m_pRibbonBar->EnableKeyTips(true);
    return m_pRibbonBar;
}

void CGUIRibbon::CreateRibbonMainCategory(uikit::RibbonBar* bar)
{
    if (m_pMainCategory->m_strName.IsEmpty()) return;
    uikit::Picture image = LoadIfExists(m_pMainCategory->m_strLargeImage);
    m_pMainButton = m_pFactory->CreateMainButton();
    m_pMainButton->SetImage(image);
    m_pMainButton->SetToolTipText(m_pMainCategory->m_strTip);
    m_pMainButton->SetText(m_pMainCategory->m_strKeys);
    bar->SetMainButton(m_pMainButton, kMainButtonSize);
    if (m_pMainCategory->m_children.empty()) return;
    uikit::RibbonPanel* panel = bar->AddMainCategory(m_pMainCategory->m_strName, kSmallImage, kLargeImage);
    for (const Element* description : m_pMainCategory->m_children) {
        if (uikit::RibbonElement* element = CreateRibbonElement(description, nullptr, nullptr)) panel->Add(element);
    }
    panel->AddRecentFilesList(kRecentFilesLabel, kRecentFilesWidth, false);
}

void CGUIRibbon::CreateRibbonCategory(uikit::RibbonBar* bar)
{
    for (const Element* e : m_categories) {
        const auto* description = static_cast<const CategoryInfo*>(e);
        uikit::RibbonCategory* category = bar->AddCategory(description->m_strName, kSmallImage, kLargeImage, -1);
        category->GetLargeImages().SetImageSize(kLargeImage);
        category->GetSmallImages().SetImageSize(kSmallImage);
        category->GetLargeImages().SetTransparentColor(kTransparent);
        category->GetSmallImages().SetTransparentColor(kTransparent);
        ConstructCategory(category, description);
        for (const Element* p : description->m_children) {
            uikit::RibbonPanel* panel = category->AddPanel(p->m_strName, LoadIfExists(p->m_strLargeImage), -1);
            for (const Element* child : p->m_children) {
                if (!IsVisible(child->m_strName)) continue;
                if (uikit::RibbonElement* element =
                        CreateRibbonElement(child, &category->GetLargeImages(), &category->GetSmallImages()))
                    panel->Add(element);
            }
        }
        for (const Element* hidden : description->m_hiddenElements) {
            if (uikit::RibbonElement* element =
                    CreateRibbonElement(hidden, &category->GetLargeImages(), &category->GetSmallImages()))
                category->AddHidden(element);
        }
    }
}

void CGUIRibbon::ConstructCategory(uikit::RibbonCategory* category, const CategoryInfo* description)
{
    category->SetCollapseOrder(ParseCollapseOrder(description->m_strCollapseOrder));
}

int CGUIRibbon::IsVisible(const CString& caption) const
{
    auto it = m_authVisMap.find(caption);
    return it == m_authVisMap.end() ? 1 : it->second;
}

void CGUIRibbon::CreateRibbonTab(uikit::RibbonBar* bar)
{
    for (const Element* description : m_pTabElements->m_children) {
        if (uikit::RibbonElement* element = CreateRibbonElement(description, nullptr, nullptr)) bar->AddToTabs(element);
    }
}

void CGUIRibbon::InitQuickAccessToolBar(uikit::RibbonBar* bar)
{
    if (m_qatDefaults.empty()) return;
    std::vector<std::pair<int, bool>> state;
    for (const auto& entry : m_qatDefaults) {
        if (entry.first.IsEmpty()) continue;
        state.emplace_back(static_cast<int>(LookupCommandId(entry.first)), entry.second);
    }
    if (auto* gui = dynamic_cast<CGUIRibbonBar*>(bar)) gui->SetQuickAccessDefaultState(state);
}

uikit::RibbonElement* CGUIRibbon::CreateRibbonElement(const Element* description, uikit::ImageList* large,
                                                      uikit::ImageList* small)
{
    constexpr unsigned kNoId = static_cast<unsigned>(-1);
    uikit::RibbonElement* element = nullptr;
    switch (description->GetType()) {
    case kElementSeparator:
        element = m_pFactory->CreateSeparator(static_cast<const ElementSeparator*>(description)->m_nHorizontal);
        ConstructBaseElement(element, description, large, small);
        break;
    case kElementGroup: {
        uikit::RibbonButtonsGroup* group = m_pFactory->CreateButtonsGroup();
        for (const Element* child : description->m_children) {
            if (uikit::RibbonElement* member = CreateRibbonElement(child, large, small)) group->AddButton(member);
        }
        element = group;
        ConstructBaseElement(element, description, large, small);
        break;
    }
    case kElementButton:
        element = m_pFactory->CreateButton();
        ConstructBaseElement(element, description, large, small);
        break;
    case kElementLabel:
        element = m_pFactory->CreateLabel(description->m_strName.c_str(), 0);
        ConstructBaseElement(element, description, large, small);
        break;
    case kElementCheckButton:
        element = m_pFactory->CreateCheckBox(kNoId, description->m_strName.c_str());
        ConstructBaseElement(element, description, large, small);
        break;
    case kElementRadioButton:
        element = m_pFactory->CreateRadioButton();
        ConstructBaseElement(element, description, large, small);
        break;
    case kElementHyperlink:
        element =
            m_pFactory->CreateHyperlink(kNoId, description->m_strName.c_str(),
                                        static_cast<const ElementHyperlinkButton*>(description)->m_strLink.c_str());
        ConstructBaseElement(element, description, large, small);
        break;
    case kElementColorButton:
        element = m_pFactory->CreateColorButton(kNoId, description->m_strName.c_str(), -1, uikit::Rgb(0, 0, 0));
        ConstructBaseElement(element, description, large, small);
        break;
    case kElementEdit: {
        const auto* d = static_cast<const ElementEdit*>(description);
        uikit::RibbonEdit* edit = m_pFactory->CreateEdit(kNoId, d->m_nWidth, L"", -1);
        ConstructBaseElement(edit, description, large, small);
        edit->SetImageIndex(-1, true);  // an edit box never shows a large image
        if (d->m_nWidthFloaty > 0) edit->SetWidth(d->m_nWidthFloaty, true);
        edit->SetTextAlign(d->m_nTextAlign);
        CString text;
        if (d->m_nSearchMode) {
            edit->EnableSearchMode(true, L"");
        } else if (d->m_nHasSpinButtons) {
            edit->EnableSpinButtons(d->m_nMin, d->m_nMax);
            text.Format(L"%d", d->m_nMin);
        }
        edit->SetEditText(text);
        element = edit;
        break;
    }
    case kElementComboBox:
        element = CreateRibbonCombo(static_cast<const ElementComboBox*>(description), large, small);
        ConstructBaseElement(element, description, large, small);
        break;
    case kElementSlider: {
        const auto* d = static_cast<const ElementSlider*>(description);
        uikit::RibbonSlider* slider = m_pFactory->CreateSlider(kNoId, d->m_nWidth, static_cast<unsigned>(d->m_nStyle));
        ConstructBaseElement(slider, description, large, small);
        slider->SetZoomButtons(d->m_nZoomButtons != 0);
        slider->SetRange(d->m_nMin, d->m_nMax);
        slider->SetPos(d->m_nPos, false);
        element = slider;
        break;
    }
    case kElementProgressBar: {
        const auto* d = static_cast<const ElementProgressBar*>(description);
        uikit::RibbonProgressBar* bar = m_pFactory->CreateProgressBar(kNoId, d->m_nWidth, d->m_nHeight, 0);
        ConstructBaseElement(bar, description, large, small);
        bar->SetRange(d->m_nMin, d->m_nMax);
        bar->SetPos(d->m_nPos, false);
        bar->SetInfiniteMode(d->m_nInfinite != 0);
        element = bar;
        break;
    }
    default: break;  // categories, panels, quick-access entries and plain holders build nothing
    }
    return element;
}

uikit::RibbonComboBox* CGUIRibbon::CreateRibbonCombo(const ElementComboBox* description, uikit::ImageList*,
                                                     uikit::ImageList*)
{
    unsigned id = ElementCommandId(description->m_strCmdName);
    uikit::RibbonComboBox* combo = m_pFactory->CreateComboBox(
        id, description->m_bHasEditBox ? 1 : 0, description->m_nComboWidth, description->m_strLabel.c_str(), -1);
    combo->SetToolTipText(description->m_strTip);
    combo->SetKeys(description->m_strKeys, L"");
    combo->SetWidth(description->m_nComboWidth, true);
    combo->SetTextAlign(0);
    for (const CString& item : description->m_items) combo->AddItem(item, 0);
    combo->SelectItem(0);
    return combo;
}

void CGUIRibbon::ConstructBaseElement(uikit::RibbonElement* element, const Element* description,
                                      uikit::ImageList* large, uikit::ImageList* small)
{
    if (!element) return;
    element->SetID(ElementCommandId(description->m_strCmdName));
    element->SetText(description->m_strName);
    element->SetToolTipText(description->m_strTip);
    element->SetKeys(description->m_strKeys, L"");
    // Elements built without image lists (main menu, tab row) take no images.
    int largeIndex = AppendImage(large, description->m_strLargeImage, kLargeImage);
    int smallIndex = AppendImage(small, description->m_strSmallImage, kSmallImage);
    auto* button = dynamic_cast<uikit::RibbonButton*>(element);
    if (!button) return;
    button->SetImageIndex(smallIndex, false);
    button->SetImageIndex(largeIndex, true);
    button->SetDefaultCommand(description->m_bDefaultCommand);
    for (const Element* child : description->m_children) {
        if (uikit::RibbonElement* sub = CreateRibbonElement(child, large, small)) button->AddSubItem(sub, -1);
    }
}

uikit::RibbonElement* CGUIRibbon::GetRibbonElement(const CString& commandName, bool quickAccessCopy)
{
    uikit::RibbonBar* bar = GetRibbonBar();
    if (!bar) return nullptr;
    std::vector<uikit::RibbonElement*> elements;
    bar->GetElementsByID(LookupCommandId(commandName), elements);
    for (uikit::RibbonElement* e : elements) {
        if (e && e->IsQATMode() == quickAccessCopy) return e;
    }
    return nullptr;
}

CString CGUIRibbon::GetCommandText(const CString& commandName)
{
    if (auto* combo = dynamic_cast<CGUIRibbonComboBox*>(GetRibbonElement(commandName, true)))
        return combo->GetEditText();
    return CString();
}

void CGUIRibbon::HideRibbonElement(const CString& commandName, bool hide, bool)
{
    uikit::RibbonBar* bar = GetRibbonBar();
    if (!bar) return;
    unsigned id = LookupCommandId(commandName);
    std::list<unsigned> commands;
    bar->GetQuickAccessCommands(commands);
    bool shown = std::find(commands.begin(), commands.end(), id) != commands.end();
    if (shown && hide) {
        commands.remove(id);
        bar->SetQuickAccessCommands(commands, true);
    } else if (!shown && !hide) {
        commands.push_back(id);
        bar->SetQuickAccessCommands(commands, false);
        bar->SendMessage(WM_FRESH_QAT, reinterpret_cast<uintptr_t>(&commands), 0);
    }
}

}  // namespace GUI
