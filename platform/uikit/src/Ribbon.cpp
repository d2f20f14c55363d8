/*
 * Holds the ribbon's element tree, its width-driven layout and its quick access toolbar (QAT). The
 * bar reaches categories, which hold panels, which hold elements; bar and category pointers are
 * pushed down as elements are added, and commands travel back up through the bar. Layout works on
 * estimated text widths, so panels can be measured and reduced without a display. The toolbar
 * holds copies of ribbon elements and is rebuilt from a list of command ids whenever it changes.
 * Containers here own the elements handed to them, while returned raw pointers are borrowed.
 */
#include "uikit/Ribbon.h"

#include <algorithm>

#include "uikit/Look.h"
#include "uikit/Prompter.h"

namespace uikit {
namespace {

// Plain metrics of the layout: what an element needs, without a display.
int TextWidth(const CString& text)
{
    int w = 0;
    // Characters from U+2E80 up, where the wide East Asian scripts begin, count 12 and the others
    // 7, so "Save" measures 28.
    for (wchar_t c : text) w += c >= 0x2E80 ? 12 : 7;
    return w;
}

constexpr int kCollapsedPanelWidth = 60;
constexpr int kPanelPadding = 12;

}  // namespace

RibbonElement::~RibbonElement() = default;

// Returns a new element that the caller must take over. Its original is the ribbon element at the
// root: copying a copy passes on the first original instead of building a chain.
RibbonElement* RibbonElement::CreateQATCopy()
{
    RibbonElement* copy = CloneEmpty();
    bool wasQat = m_qatMode;
    // CopyFrom also copies the mode flag, so the source pretends to be a toolbar element for the
    // duration of the call. The old value is put back afterwards, leaving the source as it was.
    m_qatMode = true;
    copy->CopyFrom(*this);
    m_qatMode = wasQat;
    copy->SetOriginal(m_original ? m_original : this);
    return copy;
}

// Overrides call their base version first and then copy their own fields if the source has the
// matching type. A field added to a subclass must be added to its override too, or toolbar copies
// will lack it.
void RibbonElement::CopyFrom(const RibbonElement& other)
{
    m_id = other.m_id;
    m_text = other.m_text;
    m_tip = other.m_tip;
    m_keys = other.m_keys;
    m_menuKeys = other.m_menuKeys;
    m_visible = other.m_visible;
    m_enabled = other.m_enabled;
    m_qatMode = other.m_qatMode;
    m_category = other.m_category;
    m_bar = other.m_bar;
}

Size RibbonElement::GetIntermediateSize() const { return Size{TextWidth(m_text) + 2 * m_marginX, 22 + 2 * m_marginY}; }

// Recurses through GetChildren, so a whole subtree can be built before it is attached and still
// end up with the right bar and category.
void RibbonElement::SetParents(RibbonBar* bar, RibbonCategory* category)
{
    m_bar = bar;
    m_category = category;
    for (RibbonElement* child : GetChildren()) child->SetParents(bar, category);
}

bool RibbonElement::SendCommand()
{
    // Id 0 means the element has no command. An element not yet attached to a bar has nowhere to
    // send one, so both cases report false, as does a disabled element.
    if (!m_enabled || m_id == 0 || !m_bar) return false;
    return m_bar->OnCommand(static_cast<int>(m_id));
}

bool RibbonElement::Click() { return SendCommand(); }

Size RibbonSeparator::GetIntermediateSize() const { return m_horizontal ? Size{40, 4} : Size{4, 66}; }

RibbonButton::RibbonButton(unsigned id, const CString& text, int smallImage, int largeImage)
    : m_smallImage(smallImage), m_largeImage(largeImage)
{
    // These fields belong to the base class, so they are assigned in the body rather than in the
    // initializer list.
    m_id = id;
    m_text = text;
}

RibbonButton::~RibbonButton() = default;

// Takes ownership of the item. A negative index or one past the end appends; with three items,
// index 3 also lands at the end, through the insert branch.
void RibbonButton::AddSubItem(RibbonElement* item, int index)
{
    if (!item) return;
    item->SetParents(m_bar, m_category);
    if (index < 0 || index > static_cast<int>(m_subItems.size())) m_subItems.emplace_back(item);
    else m_subItems.emplace(m_subItems.begin() + index, item);
}

std::vector<RibbonElement*> RibbonButton::GetChildren() const
{
    std::vector<RibbonElement*> out;
    for (const auto& s : m_subItems) out.push_back(s.get());
    return out;
}

bool RibbonButton::Click()
{
    if (!m_enabled) return false;
    // A button with sub-items sends its own command only if it is marked as having a default one
    // and its id is not 0; otherwise the click opens the menu.
    if (m_subItems.empty() || (m_defaultCommand && m_id != 0)) return SendCommand();
    return ClickMenu();
}

bool RibbonButton::ClickMenu()
{
    if (!m_enabled || m_subItems.empty()) return false;
    Menu menu;
    for (const auto& sub : m_subItems) {
        if (dynamic_cast<RibbonSeparator*>(sub.get())) menu.AppendSeparator();
        else menu.AppendMenu(MF_STRING, static_cast<int>(sub->GetID()), sub->GetText());
    }
    int chosen = menu.Track(Point{0, 0});
    // Zero means the menu closed without a choice. Returning here also keeps items with id 0,
    // separators among them, from being matched below.
    if (chosen == 0) return false;
    for (const auto& sub : m_subItems) {
        // The first sub-item with the chosen id wins if two share one. The hook runs before the
        // click, and a sub-item that has a menu of its own may open it in turn.
        if (static_cast<int>(sub->GetID()) == chosen) {
            OnMenuItemChosen(*sub);
            return sub->Click();
        }
    }
    return false;
}

void RibbonButton::CopyFrom(const RibbonElement& other)
{
    RibbonElement::CopyFrom(other);
    if (auto* b = dynamic_cast<const RibbonButton*>(&other)) {
        m_smallImage = b->m_smallImage;
        m_largeImage = b->m_largeImage;
        m_defaultCommand = b->m_defaultCommand;
    }
}

Size RibbonButton::GetIntermediateSize() const
{
    // An image index below 0 means no image. The tall form applies only on the ribbon; toolbar
    // copies use the 22-high form. "Save" with both images needs 32 plus margins when large, and
    // 18 + 28 = 46 plus margins when small.
    if (m_largeImage >= 0 && !m_qatMode) return Size{std::max(32, TextWidth(m_text)) + 2 * m_marginX, 66};
    return Size{(m_smallImage >= 0 ? 18 : 0) + TextWidth(m_text) + 2 * m_marginX, 22};
}

const Picture* RibbonButton::GetImage(bool large) const
{
    // Toolbar copies are given no category, so their images come from the lists of the original's
    // category, using the copied indexes. With neither available there is no image.
    RibbonCategory* category = m_category ? m_category : m_original ? m_original->GetParentCategory() : nullptr;
    if (!category) return nullptr;
    return large ? category->GetLargeImages().Get(m_largeImage) : category->GetSmallImages().Get(m_smallImage);
}

RibbonLabel::RibbonLabel(const CString& text, bool multiLine) : m_multiLine(multiLine) { m_text = text; }

bool RibbonCheckBox::Click()
{
    if (!m_enabled) return false;
    // The state flips before the command goes out, so a handler that reads it sees the new value.
    // The click counts as handled even if the command was not.
    m_checked = !m_checked;
    SendCommand();
    return true;
}

bool RibbonRadioButton::Click()
{
    if (!m_enabled) return false;
    // Clicking a button that is already checked leaves it checked but still sends the command.
    m_checked = true;
    SendCommand();
    return true;
}

RibbonEdit::RibbonEdit(unsigned id, int width, const CString& label, int image)
    : RibbonButton(id, L"", image), m_width(width), m_widthFloaty(width), m_label(label)
{}

void RibbonEdit::Type(const CString& text)
{
    if (!m_enabled) return;
    // The text is stored first so that the command handler can read what was typed.
    SetEditText(text);
    SendCommand();
}

void RibbonEdit::CopyFrom(const RibbonElement& other)
{
    RibbonButton::CopyFrom(other);
    if (auto* e = dynamic_cast<const RibbonEdit*>(&other)) {
        m_width = e->m_width;
        m_widthFloaty = e->m_widthFloaty;
        m_textAlign = e->m_textAlign;
        m_label = e->m_label;
        m_editText = e->m_editText;
        m_spin = e->m_spin;
        m_spinMin = e->m_spinMin;
        m_spinMax = e->m_spinMax;
        m_search = e->m_search;
        m_searchPrompt = e->m_searchPrompt;
    }
}

Size RibbonEdit::GetIntermediateSize() const
{
    // Toolbar copies use the floating width. Either width is raised to at least 20, so zero or
    // negative values still leave a usable field.
    int width = m_qatMode ? m_widthFloaty : m_width;
    return Size{TextWidth(m_text) + std::max(width, 20) + 2 * m_marginX, 22 + 2 * m_marginY};
}

RibbonComboBox::RibbonComboBox(unsigned id, bool hasEditBox, int width, const CString& label, int image, int sortOrder)
    : RibbonEdit(id, width < 0 ? 108 : width, label, image), m_hasEditBox(hasEditBox), m_sortOrder(sortOrder)
{}

int RibbonComboBox::AddItem(const CString& text, uintptr_t data)
{
    m_items.emplace_back(text, data);
    return GetCount() - 1;
}

CString RibbonComboBox::GetItem(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].first : CString();
}

// Changes the selection and the shown text together without sending a command; Choose is the
// variant that notifies. A bad index leaves both untouched.
bool RibbonComboBox::SelectItem(int index)
{
    if (index < 0 || index >= GetCount()) return false;
    m_sel = index;
    m_editText = m_items[static_cast<size_t>(index)].first;
    return true;
}

void RibbonComboBox::RemoveAllItems()
{
    // The selection and text go with the items, as the old index would otherwise point into an
    // empty list.
    m_items.clear();
    m_sel = -1;
    m_editText.clear();
}

void RibbonComboBox::Choose(int index)
{
    if (!m_enabled || !SelectItem(index)) return;
    SendCommand();
}

void RibbonComboBox::CopyFrom(const RibbonElement& other)
{
    RibbonEdit::CopyFrom(other);
    if (auto* c = dynamic_cast<const RibbonComboBox*>(&other)) {
        m_hasEditBox = c->m_hasEditBox;
        m_sortOrder = c->m_sortOrder;
        // Items and selection are copied as a pair, so the index means the same item in the copy.
        m_items = c->m_items;
        m_sel = c->m_sel;
    }
}

void RibbonButtonsGroup::AddButton(RibbonElement* button)
{
    if (!button) return;
    button->SetParents(m_bar, m_category);
    m_buttons.emplace_back(button);
}

std::vector<RibbonElement*> RibbonButtonsGroup::GetChildren() const
{
    std::vector<RibbonElement*> out;
    for (const auto& b : m_buttons) out.push_back(b.get());
    return out;
}

Size RibbonButtonsGroup::GetIntermediateSize() const
{
    // Buttons sit side by side: widths add up, while the height is that of the tallest, at least
    // 22. An empty group is 0 by 22.
    Size s{0, 22};
    for (const auto& b : m_buttons) {
        Size one = b->GetIntermediateSize();
        s.cx += one.cx;
        s.cy = std::max(s.cy, one.cy);
    }
    return s;
}

RibbonPanel::RibbonPanel(RibbonCategory* category, const CString& name, const Picture& icon)
    : m_category(category), m_name(name), m_icon(icon)
{}

RibbonPanel::~RibbonPanel() = default;

void RibbonPanel::Add(RibbonElement* element)
{
    if (!element) return;
    // The bar is taken from the category, so a panel without a category leaves its elements unable
    // to send commands until parents are set.
    element->SetParents(m_category ? m_category->GetParentRibbonBar() : nullptr, m_category);
    m_elements.emplace_back(element);
}

void RibbonPanel::AddRecentFilesList(const CString& label, int width, bool showPins)
{
    (void)showPins;
    // Only records the request and its settings; no elements are created here.
    m_hasRecent = true;
    m_recentLabel = label;
    m_recentWidth = width;
}

RibbonCategory::RibbonCategory(RibbonBar* bar, const CString& name, Size smallImage, Size largeImage)
    : m_bar(bar), m_name(name), m_small(smallImage), m_large(largeImage)
{}

RibbonCategory::~RibbonCategory() = default;

RibbonPanel* RibbonCategory::AddPanel(const CString& name, const Picture& icon, int index)
{
    auto panel = std::make_unique<RibbonPanel>(this, name, icon);
    RibbonPanel* raw = panel.get();
    if (index < 0 || index > GetPanelCount()) m_panels.push_back(std::move(panel));
    else m_panels.insert(m_panels.begin() + index, std::move(panel));
    return raw;
}

// Hidden elements appear in no panel and add nothing to its width, but the id search finds them,
// so they can still be placed on the quick access toolbar.
void RibbonCategory::AddHidden(RibbonElement* element)
{
    if (!element) return;
    element->SetParents(m_bar, this);
    m_hidden.emplace_back(element);
}

int RibbonCategory::GetPanelWidth(int index) const
{
    // The index must name an existing panel, since the result is used unchecked.
    const RibbonPanel* panel = GetPanel(index);
    int w = kPanelPadding;
    for (int i = 0; i < panel->GetCount(); ++i) w += panel->GetElement(i)->GetIntermediateSize().cx;
    // A panel is never narrower than its title plus padding. Elements totalling 30 give 42, but a
    // title 56 wide raises that to 68.
    return std::max(w, TextWidth(panel->GetName()) + kPanelPadding);
}

std::vector<int> RibbonCategory::CollapsedPanelsAt(int width) const
{
    std::vector<int> widths;
    for (int i = 0; i < GetPanelCount(); ++i) widths.push_back(GetPanelWidth(i));
    return CollapsedPanelsAt(width, widths);
}

std::vector<int> RibbonCategory::ReductionOrder() const
{
    std::vector<int> order;
    for (int index : m_collapseOrder) {
        // Indexes out of range and repeats are dropped, so each panel appears once in the result.
        // With four panels and a stored order of 2, 2, 9, the result is 2, 3, 1, 0.
        if (index >= 0 && index < GetPanelCount() && std::find(order.begin(), order.end(), index) == order.end())
            order.push_back(index);
    }
    // Panels the order does not name collapse afterwards, right to left.
    for (int i = GetPanelCount() - 1; i >= 0; --i) {
        if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
    }
    return order;
}

std::vector<int> RibbonCategory::CollapsedPanelsAt(int width, const std::vector<int>& widths) const
{
    int total = 0;
    for (int w : widths) total += w;
    std::vector<int> collapsed;
    for (int index : ReductionOrder()) {
        if (total <= width) break;
        if (static_cast<size_t>(index) >= widths.size()) continue;
        // A collapsed panel still takes 60, so only the difference is gained. Widths 100, 200, 150
        // in a width of 350, reduced right to left: 450 drops to 360, then to 220, and panels 2
        // and 1 are returned in that order.
        total -= widths[static_cast<size_t>(index)] - kCollapsedPanelWidth;
        collapsed.push_back(index);
    }
    return collapsed;
}

std::vector<RibbonPanelMode> RibbonCategory::PanelModesAt(int width, const std::vector<int>& largeWidths,
                                                          const std::vector<int>& smallWidths) const
{
    std::vector<RibbonPanelMode> modes(static_cast<size_t>(GetPanelCount()), RibbonPanelMode::Large);
    // Only panels with both widths given take part. Others stay Large and are left out of the
    // total.
    const size_t measured = std::min({modes.size(), largeWidths.size(), smallWidths.size()});
    int total = 0;
    for (size_t i = 0; i < measured; ++i) total += largeWidths[i];
    const std::vector<int> order = ReductionOrder();
    // First pass: panels shrink to their small form one by one until the row fits. Those that
    // would gain nothing are skipped and stay Large.
    for (int index : order) {
        const auto i = static_cast<size_t>(index);
        if (total <= width) break;
        if (i >= measured || smallWidths[i] >= largeWidths[i]) continue;
        total -= largeWidths[i] - smallWidths[i];
        modes[i] = RibbonPanelMode::Small;
    }
    // Second pass, reached with work left only if shrinking was not enough. With large widths 100,
    // 200, 150, small widths 80, 120, 90 and a width of 250, the first pass ends at 290;
    // collapsing panel 2 gives 260 and panel 1 gives 200, so panel 0 stays Small.
    for (int index : order) {
        const auto i = static_cast<size_t>(index);
        if (total <= width) break;
        if (i >= measured) continue;
        total -= (modes[i] == RibbonPanelMode::Small ? smallWidths[i] : largeWidths[i]) - kCollapsedPanelWidth;
        modes[i] = RibbonPanelMode::Collapsed;
    }
    return modes;
}

void RibbonBar::AdoptElement(RibbonElement* element, RibbonCategory* category) { element->SetParents(this, category); }

const Picture& RibbonMainButton::GetShownPicture() const
{
    const Colour colour = GetLook().MainButtonColour();
    // The recoloured picture is cached until the look's colour changes. The flag forces the first
    // build even if the stored colour happens to match, and the version number rises with each
    // rebuild so that a change can be noticed.
    if (!m_shownMade || colour != m_shownColour) {
        m_shown = colour == kNoMainButtonColour ? Picture{} : RecolourMainButton(m_picture, colour);
        m_shownColour = colour;
        m_shownMade = true;
        ++m_shownVersion;
    }
    return colour == kNoMainButtonColour ? m_picture : m_shown;
}

void RibbonBar::SetMainButton(RibbonMainButton* button, Size size)
{
    m_mainButton = button;
    m_mainButtonSize = size;
    if (button) AdoptElement(button, nullptr);
}

RibbonPanel* RibbonBar::AddMainCategory(const CString& name, Size smallImage, Size largeImage)
{
    // Replaces any earlier main category, which destroys its panels and elements. It is kept
    // outside the ordinary category list, so it cannot become the active category.
    m_mainCategory = std::make_unique<RibbonCategory>(this, name, smallImage, largeImage);
    return m_mainCategory->AddPanel(name);
}

RibbonCategory* RibbonBar::AddCategory(const CString& name, Size smallImage, Size largeImage, int index)
{
    auto category = std::make_unique<RibbonCategory>(this, name, smallImage, largeImage);
    RibbonCategory* raw = category.get();
    if (index < 0 || index > GetCategoryCount()) m_categories.push_back(std::move(category));
    else m_categories.insert(m_categories.begin() + index, std::move(category));
    return raw;
}

RibbonCategory* RibbonBar::GetActiveCategory() const
{
    return m_active >= 0 && m_active < GetCategoryCount() ? GetCategory(m_active) : nullptr;
}

bool RibbonBar::SetActiveCategory(RibbonCategory* category)
{
    for (int i = 0; i < GetCategoryCount(); ++i) {
        if (GetCategory(i) == category) {
            m_active = i;
            RecalcLayout();
            return true;
        }
    }
    // A category that is not in the list changes nothing and triggers no layout.
    return false;
}

void RibbonBar::AddToTabs(RibbonElement* element)
{
    if (!element) return;
    AdoptElement(element, nullptr);
    m_tabElements.emplace_back(element);
}

void RibbonBar::SetQuickAccessDefaultState(const RibbonQATDefaultState& state)
{
    m_qatDefault = state;
    std::list<unsigned> shown;
    // Each entry pairs a command id with whether it is shown at first. Applying the defaults
    // replaces the current toolbar at once, but hidden entries remain available in the toolbar
    // menu.
    for (const auto& c : state.Commands()) {
        if (c.second) shown.push_back(c.first);
    }
    SetQuickAccessCommands(shown, true);
}

void RibbonBar::GetQuickAccessCommands(std::list<unsigned>& out) const
{
    out.clear();
    for (const auto& e : m_qatElements) out.push_back(e->GetID());
}

void RibbonBar::SetQuickAccessCommands(const std::list<unsigned>& commands, bool recalc)
{
    // Destroys the current copies, so pointers to toolbar elements taken before this call are no
    // longer valid. The new ones are made from ribbon elements, which FindByID ensures by skipping
    // toolbar copies.
    m_qatElements.clear();
    for (unsigned id : commands) {
        if (id == 0) continue;  // no command: nothing to put on the toolbar
        RibbonElement* original = FindByID(id);
        if (!original) continue;  // a command the ribbon does not hold cannot be shown
        RibbonElement* copy = original->CreateQATCopy();
        copy->SetParents(this, nullptr);  // a copy belongs to the toolbar, not to a category
        m_qatElements.emplace_back(copy);
    }
    // The drawing must not keep showing copies that are gone, whatever the caller asked.
    (void)recalc;
    RecalcLayout();
}

namespace {

// Walks depth first and adds a parent before its children. It does not stop at a match, since
// several elements may share an id.
void Collect(RibbonElement* e, unsigned id, std::vector<RibbonElement*>& out)
{
    if (!e) return;
    if (e->GetID() == id) out.push_back(e);
    for (RibbonElement* child : e->GetChildren()) Collect(child, id, out);
}

void CollectCategory(RibbonCategory* c, unsigned id, std::vector<RibbonElement*>& out)
{
    if (!c) return;
    for (int p = 0; p < c->GetPanelCount(); ++p) {
        RibbonPanel* panel = c->GetPanel(p);
        for (int i = 0; i < panel->GetCount(); ++i) Collect(panel->GetElement(i), id, out);
    }
    for (const auto& h : c->GetHiddenElements()) Collect(h.get(), id, out);
}

}  // namespace

void RibbonBar::GetElementsByID(unsigned id, std::vector<RibbonElement*>& out) const
{
    out.clear();
    // The order matters to FindByID, which returns the first match outside the toolbar: the main
    // category comes before the ordinary ones, and those before the tab elements.
    CollectCategory(m_mainCategory.get(), id, out);
    for (const auto& c : m_categories) CollectCategory(c.get(), id, out);
    for (const auto& t : m_tabElements) Collect(t.get(), id, out);
    for (const auto& q : m_qatElements) Collect(q.get(), id, out);
}

RibbonElement* RibbonBar::FindByID(unsigned id) const
{
    std::vector<RibbonElement*> all;
    GetElementsByID(id, all);
    for (RibbonElement* e : all) {
        if (!e->IsQATMode()) return e;
    }
    return nullptr;
}

void RibbonBar::ShowContextMenu(Point screen, RibbonElement* hit)
{
    Menu menu;
    // Without an element that has a command, the add and remove entries are left out here; their
    // cases below rely on this when they use hit without a check.
    if (hit && hit->GetID() != 0) {
        if (hit->IsQATMode()) menu.AppendMenu(MF_STRING, kRibbonCmdRemoveFromQat, L"Remove from Quick Access Toolbar");
        else menu.AppendMenu(MF_STRING, kRibbonCmdAddToQat, L"Add to Quick Access Toolbar");
        menu.AppendSeparator();
    }
    menu.AppendMenu(MF_STRING, kRibbonCmdCustomizeQat, L"Customize Quick Access Toolbar...");
    menu.AppendMenu(MF_STRING, kRibbonCmdCustomizeRibbon, L"Customize the Ribbon...");
    if (m_qatBelow) menu.AppendMenu(MF_STRING, kRibbonCmdQatAbove, L"Show Quick Access Toolbar Above the Ribbon");
    else menu.AppendMenu(MF_STRING, kRibbonCmdQatBelow, L"Show Quick Access Toolbar Below the Ribbon");
    menu.AppendSeparator();
    if (m_minimized) menu.AppendMenu(MF_STRING, kRibbonCmdMaximize, L"Maximize the Ribbon");
    else menu.AppendMenu(MF_STRING, kRibbonCmdMinimize, L"Minimize the Ribbon");
    OnBeforeShowContextMenu(menu);
    int chosen = menu.Track(screen);
    std::list<unsigned> qat;
    GetQuickAccessCommands(qat);
    switch (chosen) {
    case kRibbonCmdAddToQat:
        // A command already on the toolbar is not added twice.
        if (std::find(qat.begin(), qat.end(), hit->GetID()) == qat.end()) {
            qat.push_back(hit->GetID());
            SetQuickAccessCommands(qat, true);
        }
        break;
    case kRibbonCmdRemoveFromQat:
        // The hit element is itself a toolbar copy here and is destroyed by the rebuild, so it
        // must not be used after the next call.
        qat.remove(hit->GetID());
        SetQuickAccessCommands(qat, true);
        break;
    case kRibbonCmdCustomizeQat: ShowQATMenu(screen, hit); break;
    case kRibbonCmdQatBelow:
    case kRibbonCmdQatAbove:
        m_qatBelow = chosen == kRibbonCmdQatBelow;
        RecalcLayout();
        break;
    case kRibbonCmdMinimize:
    case kRibbonCmdMaximize:
        m_minimized = chosen == kRibbonCmdMinimize;
        RecalcLayout();
        break;
    default: break;
    }
}

int RibbonBar::OnShowRibbonQATMenu(Window*, int x, int y, RibbonElement*)
{
    std::list<unsigned> qat;
    GetQuickAccessCommands(qat);
    Menu menu;
    for (const auto& c : m_qatDefault.Commands()) {
        RibbonElement* e = FindByID(c.first);
        // Default commands that no ribbon element carries are left out, as there is no text to
        // show and nothing to copy.
        if (!e) continue;
        bool shown = std::find(qat.begin(), qat.end(), c.first) != qat.end();
        menu.AppendMenu(shown ? MF_CHECKED : MF_STRING, static_cast<int>(c.first), e->GetText());
    }
    int chosen = menu.Track(Point{x, y});
    if (chosen == 0) return 0;
    unsigned id = static_cast<unsigned>(chosen);
    // Checking a command adds it at the end of the toolbar; unchecking removes it.
    if (std::find(qat.begin(), qat.end(), id) != qat.end()) qat.remove(id);
    else qat.push_back(id);
    SetQuickAccessCommands(qat, true);
    return 1;
}

}  // namespace uikit
