#pragma once

#include <functional>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "uikit/ImageList.h"
#include "uikit/Menu.h"
#include "uikit/Window.h"

// The ribbon: a bar of categories (tabs) holding panels of elements, an application button with
// its main panel, elements at the right end of the tab row, and a quick-access toolbar. The whole
// ribbon is a plain model; the bar draws it when it is on screen and rebuilds the drawing in
// RecalcLayout. A click on an element sends the element's command id to the bar's parent chain.
namespace uikit {

class RibbonBar;
class RibbonCategory;
class RibbonPanel;

// Commands of the ribbon's own context menu.
constexpr int kRibbonCmdCustomizeQat = -2;
constexpr int kRibbonCmdAddToQat = -100;
constexpr int kRibbonCmdRemoveFromQat = -101;
constexpr int kRibbonCmdCustomizeRibbon = -102;
constexpr int kRibbonCmdQatBelow = -103;
constexpr int kRibbonCmdQatAbove = -104;
constexpr int kRibbonCmdMinimize = -107;
constexpr int kRibbonCmdMaximize = -108;

class KVX_API RibbonElement {
public:
    RibbonElement() = default;
    virtual ~RibbonElement();
    RibbonElement(const RibbonElement&) = delete;
    RibbonElement& operator=(const RibbonElement&) = delete;

    unsigned GetID() const { return m_id; }
    void SetID(unsigned id) { m_id = id; }
    CString GetText() const { return m_text; }
    virtual void SetText(const CString& text) { m_text = text; }
    CString GetToolTipText() const { return m_tip; }
    void SetToolTipText(const CString& tip) { m_tip = tip; }
    CString GetKeys() const { return m_keys; }
    CString GetMenuKeys() const { return m_menuKeys; }
    void SetKeys(const CString& keys, const CString& menuKeys = L"")
    {
        m_keys = keys;
        m_menuKeys = menuKeys;
    }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    // Quick-access copies: the copy of a command shown on the quick-access toolbar.
    bool IsQATMode() const { return m_qatMode; }
    void SetQATMode(bool on) { m_qatMode = on; }
    RibbonElement* GetOriginal() const { return m_original; }
    void SetOriginal(RibbonElement* original) { m_original = original; }
    virtual RibbonElement* CreateQATCopy();
    // Takes the other element's id, texts, keys and flags (and what the kind adds).
    virtual void CopyFrom(const RibbonElement& other);

    // The size the element takes in a panel, in plain metrics.
    virtual Size GetIntermediateSize() const;
    void SetMargins(int horizontal, int vertical)
    {
        m_marginX = horizontal;
        m_marginY = vertical;
    }
    int GetMarginX() const { return m_marginX; }
    int GetMarginY() const { return m_marginY; }

    RibbonCategory* GetParentCategory() const { return m_category; }
    RibbonBar* GetParentRibbonBar() const { return m_bar; }
    // Elements nested in this one (sub-items of a button, members of a group).
    virtual std::vector<RibbonElement*> GetChildren() const { return {}; }

    // What the user's click does: sends the command (when the id is not 0 and the element is
    // enabled) and returns true when it was sent.
    virtual bool Click();

    // Kit use: ties the element to its bar and category.
    void SetParents(RibbonBar* bar, RibbonCategory* category);

protected:
    // Makes a new, empty element of the same class (used by CreateQATCopy).
    virtual RibbonElement* CloneEmpty() const { return new RibbonElement; }
    bool SendCommand();

    unsigned m_id = 0;
    CString m_text;
    CString m_tip;
    CString m_keys;
    CString m_menuKeys;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_qatMode = false;
    RibbonElement* m_original = nullptr;
    int m_marginX = 4;
    int m_marginY = 4;
    RibbonCategory* m_category = nullptr;
    RibbonBar* m_bar = nullptr;
};

class KVX_API RibbonSeparator : public RibbonElement {
public:
    explicit RibbonSeparator(bool horizontal = false) : m_horizontal(horizontal) {}
    bool IsHorizontal() const { return m_horizontal; }
    Size GetIntermediateSize() const override;
    bool Click() override { return false; }

protected:
    RibbonElement* CloneEmpty() const override { return new RibbonSeparator(m_horizontal); }

private:
    bool m_horizontal;
};

// How a button lays out its label on screen: the lines of text and the size the text takes.
struct RibbonLabelLayout {
    std::vector<CString> lines;
    Size textSize;
};
// The extent of a text in the ribbon's font.
using RibbonTextMeasure = std::function<Size(const CString& text)>;

class KVX_API RibbonButton : public RibbonElement {
public:
    RibbonButton() = default;
    RibbonButton(unsigned id, const CString& text, int smallImage = -1, int largeImage = -1);
    ~RibbonButton() override;

    int GetImageIndex(bool large) const { return large ? m_largeImage : m_smallImage; }
    void SetImageIndex(int index, bool large) { (large ? m_largeImage : m_smallImage) = index; }
    bool IsDefaultCommand() const { return m_defaultCommand; }
    void SetDefaultCommand(bool on) { m_defaultCommand = on; }
    // Takes the sub-item; index -1 appends.
    void AddSubItem(RibbonElement* item, int index = -1);
    const std::vector<std::unique_ptr<RibbonElement>>& GetSubItems() const { return m_subItems; }
    std::vector<RibbonElement*> GetChildren() const override;
    // A button with sub-items and no default command opens its menu (through the prompter) and
    // sends the chosen sub-item's command.
    bool Click() override;
    // The menu part of a button with sub-items (the arrow of a split button): opens the menu and
    // clicks the chosen sub-item. False when nothing was chosen.
    bool ClickMenu();
    // A button class's own label layout (large: under a large image); false keeps the kit's.
    virtual bool LayoutLabel(const RibbonTextMeasure& measure, bool large, RibbonLabelLayout& layout)
    {
        (void)measure;
        (void)large;
        (void)layout;
        return false;
    }
    void CopyFrom(const RibbonElement& other) override;
    Size GetIntermediateSize() const override;
    // The images the button shows, from its category's image lists (null when none).
    const Picture* GetImage(bool large) const;

protected:
    RibbonElement* CloneEmpty() const override { return new RibbonButton; }
    // A sub-item was chosen from the button's menu, before its click.
    virtual void OnMenuItemChosen(RibbonElement& item) { (void)item; }
    int m_smallImage = -1;
    int m_largeImage = -1;
    bool m_defaultCommand = true;
    std::vector<std::unique_ptr<RibbonElement>> m_subItems;
};

class KVX_API RibbonMainButton : public RibbonButton {
public:
    void SetImage(const Picture& picture)
    {
        m_picture = picture;
        m_shownMade = false;
    }
    const Picture& GetPicture() const { return m_picture; }
    // What the bar draws: the picture with the look's main-button colour in place of its
    // RGB(0,0,192) pixels. Made again from the picture only when the picture or the colour has
    // changed since it was last made, not at every drawing.
    const Picture& GetShownPicture() const;
    // Goes up by one each time the shown picture is made again.
    int GetShownPictureVersion() const { return m_shownVersion; }

private:
    Picture m_picture;
    mutable Picture m_shown;
    mutable Colour m_shownColour = 0;
    mutable bool m_shownMade = false;
    mutable int m_shownVersion = 0;
};

class KVX_API RibbonLabel : public RibbonButton {
public:
    explicit RibbonLabel(const CString& text = L"", bool multiLine = false);
    bool IsMultiLine() const { return m_multiLine; }
    bool Click() override { return false; }

protected:
    RibbonElement* CloneEmpty() const override { return new RibbonLabel(L"", m_multiLine); }

private:
    bool m_multiLine;
};

class KVX_API RibbonCheckBox : public RibbonButton {
public:
    RibbonCheckBox(unsigned id = 0, const CString& text = L"") : RibbonButton(id, text) {}
    bool IsChecked() const { return m_checked; }
    void SetChecked(bool checked) { m_checked = checked; }
    bool Click() override;  // toggles, then sends the command

protected:
    RibbonElement* CloneEmpty() const override { return new RibbonCheckBox; }
    bool m_checked = false;
};

class KVX_API RibbonRadioButton : public RibbonCheckBox {
public:
    RibbonRadioButton() = default;
    bool Click() override;  // checks, then sends the command

protected:
    RibbonElement* CloneEmpty() const override { return new RibbonRadioButton; }
};

class KVX_API RibbonHyperlink : public RibbonButton {
public:
    RibbonHyperlink(unsigned id = 0, const CString& text = L"", const CString& link = L"")
        : RibbonButton(id, text), m_link(link)
    {}
    CString GetLink() const { return m_link; }
    void SetLink(const CString& link) { m_link = link; }

protected:
    RibbonElement* CloneEmpty() const override { return new RibbonHyperlink; }

private:
    CString m_link;
};

class KVX_API RibbonColorButton : public RibbonButton {
public:
    RibbonColorButton(unsigned id = 0, const CString& text = L"", int smallImage = -1, Colour colour = 0)
        : RibbonButton(id, text, smallImage), m_colour(colour)
    {}
    Colour GetColor() const { return m_colour; }
    void SetColor(Colour colour) { m_colour = colour; }

protected:
    RibbonElement* CloneEmpty() const override { return new RibbonColorButton; }

private:
    Colour m_colour;
};

class KVX_API RibbonEdit : public RibbonButton {
public:
    RibbonEdit(unsigned id = 0, int width = 60, const CString& label = L"", int image = -1);
    int GetWidth(bool floaty = false) const { return floaty ? m_widthFloaty : m_width; }
    void SetWidth(int width, bool floaty = false) { (floaty ? m_widthFloaty : m_width) = width; }
    int GetTextAlign() const { return m_textAlign; }
    void SetTextAlign(int align) { m_textAlign = align; }
    CString GetEditText() const { return m_editText; }
    virtual void SetEditText(const CString& text) { m_editText = text; }
    void EnableSpinButtons(int min, int max)
    {
        m_spin = true;
        m_spinMin = min;
        m_spinMax = max;
    }
    bool HasSpinButtons() const { return m_spin; }
    int GetSpinMin() const { return m_spinMin; }
    int GetSpinMax() const { return m_spinMax; }
    void EnableSearchMode(bool on, const CString& prompt)
    {
        m_search = on;
        m_searchPrompt = prompt;
    }
    bool IsSearchMode() const { return m_search; }
    CString GetLabel() const { return m_label; }
    // What typing does: the text changes and the command is sent.
    void Type(const CString& text);
    bool Click() override { return false; }
    void CopyFrom(const RibbonElement& other) override;
    Size GetIntermediateSize() const override;

protected:
    RibbonElement* CloneEmpty() const override { return new RibbonEdit; }
    int m_width;
    int m_widthFloaty;
    int m_textAlign = 0;
    CString m_label;
    CString m_editText;
    bool m_spin = false;
    int m_spinMin = 0;
    int m_spinMax = 0;
    bool m_search = false;
    CString m_searchPrompt;
};

class KVX_API RibbonComboBox : public RibbonEdit {
public:
    RibbonComboBox(unsigned id = 0, bool hasEditBox = true, int width = -1, const CString& label = L"", int image = -1,
                   int sortOrder = 0);
    bool HasEditBox() const { return m_hasEditBox; }
    int AddItem(const CString& text, uintptr_t data = 0);
    int GetCount() const { return static_cast<int>(m_items.size()); }
    CString GetItem(int index) const;
    bool SelectItem(int index);  // the edit text becomes the item's text
    int GetCurSel() const { return m_sel; }
    void RemoveAllItems();
    // What the user's choice does: selects and sends the command.
    void Choose(int index);
    void CopyFrom(const RibbonElement& other) override;

protected:
    RibbonElement* CloneEmpty() const override { return new RibbonComboBox; }

private:
    bool m_hasEditBox;
    int m_sortOrder;
    std::vector<std::pair<CString, uintptr_t>> m_items;
    int m_sel = -1;
};

class KVX_API RibbonSlider : public RibbonElement {
public:
    RibbonSlider(unsigned id = 0, int width = 100, unsigned style = 0) : m_width(width), m_style(style) { m_id = id; }
    void SetRange(int min, int max)
    {
        m_min = min;
        m_max = max;
    }
    void SetPos(int pos, bool redraw = true)
    {
        (void)redraw;
        m_pos = pos;
    }
    void SetZoomButtons(bool on) { m_zoomButtons = on; }
    int GetRangeMin() const { return m_min; }
    int GetRangeMax() const { return m_max; }
    int GetPos() const { return m_pos; }
    bool HasZoomButtons() const { return m_zoomButtons; }
    int GetWidth() const { return m_width; }
    unsigned GetStyle() const { return m_style; }
    bool Click() override { return false; }
    Size GetIntermediateSize() const override { return {m_width, 22}; }

protected:
    RibbonElement* CloneEmpty() const override { return new RibbonSlider; }

private:
    int m_width;
    unsigned m_style;
    int m_min = 0;
    int m_max = 100;
    int m_pos = 0;
    bool m_zoomButtons = false;
};

class KVX_API RibbonProgressBar : public RibbonElement {
public:
    RibbonProgressBar(unsigned id = 0, int width = 100, int height = 22, bool vertical = false)
        : m_width(width), m_height(height), m_vertical(vertical)
    {
        m_id = id;
    }
    void SetRange(int min, int max)
    {
        m_min = min;
        m_max = max;
    }
    void SetPos(int pos, bool redraw = true)
    {
        (void)redraw;
        m_pos = pos;
    }
    void SetInfiniteMode(bool on) { m_infinite = on; }
    int GetRangeMin() const { return m_min; }
    int GetRangeMax() const { return m_max; }
    int GetPos() const { return m_pos; }
    bool IsInfiniteMode() const { return m_infinite; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    bool IsVertical() const { return m_vertical; }
    bool Click() override { return false; }
    Size GetIntermediateSize() const override { return {m_width, m_height}; }

protected:
    RibbonElement* CloneEmpty() const override { return new RibbonProgressBar; }

private:
    int m_width;
    int m_height;
    bool m_vertical;
    int m_min = 0;
    int m_max = 100;
    int m_pos = 0;
    bool m_infinite = false;
};

// Buttons side by side in one small row.
class KVX_API RibbonButtonsGroup : public RibbonElement {
public:
    void AddButton(RibbonElement* button);  // takes it
    const std::vector<std::unique_ptr<RibbonElement>>& GetButtons() const { return m_buttons; }
    std::vector<RibbonElement*> GetChildren() const override;
    bool Click() override { return false; }
    Size GetIntermediateSize() const override;

protected:
    RibbonElement* CloneEmpty() const override { return new RibbonButtonsGroup; }

private:
    std::vector<std::unique_ptr<RibbonElement>> m_buttons;
};

class KVX_API RibbonPanel {
public:
    RibbonPanel(RibbonCategory* category, const CString& name, const Picture& icon);
    ~RibbonPanel();
    CString GetName() const { return m_name; }
    const Picture& GetIcon() const { return m_icon; }
    void Add(RibbonElement* element);  // takes it
    int GetCount() const { return static_cast<int>(m_elements.size()); }
    RibbonElement* GetElement(int index) const { return m_elements[static_cast<size_t>(index)].get(); }
    RibbonCategory* GetParentCategory() const { return m_category; }
    // The main panel's list of recent files.
    void AddRecentFilesList(const CString& label, int width = 300, bool showPins = false);
    bool HasRecentFilesList() const { return m_hasRecent; }
    CString GetRecentFilesLabel() const { return m_recentLabel; }
    int GetRecentFilesWidth() const { return m_recentWidth; }

private:
    RibbonCategory* m_category;
    CString m_name;
    Picture m_icon;
    std::vector<std::unique_ptr<RibbonElement>> m_elements;
    bool m_hasRecent = false;
    CString m_recentLabel;
    int m_recentWidth = 0;
};

// How a panel is drawn: its buttons large (picture above the label), small (picture left of the
// label, three to a column) or the whole panel as one button that opens its commands as a menu.
enum class RibbonPanelMode { Large, Small, Collapsed };

class KVX_API RibbonCategory {
public:
    RibbonCategory(RibbonBar* bar, const CString& name, Size smallImage, Size largeImage);
    ~RibbonCategory();
    CString GetName() const { return m_name; }
    ImageList& GetSmallImages() { return m_small; }
    ImageList& GetLargeImages() { return m_large; }
    RibbonPanel* AddPanel(const CString& name, const Picture& icon = {}, int index = -1);
    int GetPanelCount() const { return static_cast<int>(m_panels.size()); }
    RibbonPanel* GetPanel(int index) const { return m_panels[static_cast<size_t>(index)].get(); }
    void AddHidden(RibbonElement* element);  // takes it
    const std::vector<std::unique_ptr<RibbonElement>>& GetHiddenElements() const { return m_hidden; }
    // Which panels collapse first when the bar is too narrow: panel indexes, first collapses first.
    void SetCollapseOrder(const std::vector<int>& order) { m_collapseOrder = order; }
    const std::vector<int>& GetCollapseOrder() const { return m_collapseOrder; }
    RibbonBar* GetParentRibbonBar() const { return m_bar; }
    // Indexes of the panels that are collapsed at the given width: panels collapse one by one in
    // the collapse order (or right to left when none is set) until the rest fit.
    std::vector<int> CollapsedPanelsAt(int width) const;
    // The same with the panels' widths as drawn.
    std::vector<int> CollapsedPanelsAt(int width, const std::vector<int>& panelWidths) const;
    // How each panel is drawn at the given width, from the panels' widths drawn large and drawn small:
    // panels go small one by one in the collapse order while the rest does not fit (only those that
    // are narrower so), then collapse in the same order.
    std::vector<RibbonPanelMode> PanelModesAt(int width, const std::vector<int>& largeWidths,
                                              const std::vector<int>& smallWidths) const;
    int GetPanelWidth(int index) const;

private:
    // Panel indexes in the order they give up room: the collapse order, then right to left.
    std::vector<int> ReductionOrder() const;

    RibbonBar* m_bar;
    CString m_name;
    ImageList m_small;
    ImageList m_large;
    std::vector<std::unique_ptr<RibbonPanel>> m_panels;
    std::vector<std::unique_ptr<RibbonElement>> m_hidden;
    std::vector<int> m_collapseOrder;
};

// The default commands of the quick-access toolbar: (command id, shown) in order.
class KVX_API RibbonQATDefaultState {
public:
    void AddCommand(unsigned id, bool visible = true) { m_commands.emplace_back(id, visible); }
    const std::vector<std::pair<unsigned, bool>>& Commands() const { return m_commands; }
    void RemoveAll() { m_commands.clear(); }

private:
    std::vector<std::pair<unsigned, bool>> m_commands;
};

class KVX_API RibbonBar : public Window {
public:
    explicit RibbonBar(bool replaceFrameCaption = true);
    ~RibbonBar() override;

    void SetMainButton(RibbonMainButton* button, Size size);  // not owned
    RibbonMainButton* GetMainButton() const { return m_mainButton; }
    Size GetMainButtonSize() const { return m_mainButtonSize; }
    // The font of the bar's labels: a design face (mapped to an installed one) and a height in pixels
    // (negative: the character height, as the design gives it). Redraws.
    void SetLabelFont(const CString& face, int height);
    CString GetLabelFontFace() const { return m_fontFace; }
    int GetLabelFontHeight() const { return m_fontHeight; }
    RibbonPanel* AddMainCategory(const CString& name, Size smallImage, Size largeImage);
    RibbonCategory* GetMainCategory() const { return m_mainCategory.get(); }
    RibbonCategory* AddCategory(const CString& name, Size smallImage, Size largeImage, int index = -1);
    int GetCategoryCount() const { return static_cast<int>(m_categories.size()); }
    RibbonCategory* GetCategory(int index) const { return m_categories[static_cast<size_t>(index)].get(); }
    RibbonCategory* GetActiveCategory() const;
    bool SetActiveCategory(RibbonCategory* category);
    void AddToTabs(RibbonElement* element);  // takes it
    const std::vector<std::unique_ptr<RibbonElement>>& GetTabElements() const { return m_tabElements; }

    void SetScenicLook(bool scenic, bool recalc)
    {
        (void)recalc;
        m_scenic = scenic;
    }
    void EnableToolTips(bool enable, bool withDescription)
    {
        m_tooltips = enable;
        (void)withDescription;
    }
    void EnableKeyTips(bool enable) { m_keyTips = enable; }
    bool IsReplaceFrameCaption() const { return m_replaceCaption; }

    // The quick-access toolbar.
    virtual void SetQuickAccessDefaultState(const RibbonQATDefaultState& state);
    const RibbonQATDefaultState& GetQuickAccessDefaultState() const { return m_qatDefault; }
    void GetQuickAccessCommands(std::list<unsigned>& out) const;
    // Shows exactly these commands on the toolbar (quick-access copies of the elements).
    void SetQuickAccessCommands(const std::list<unsigned>& commands, bool recalc);
    const std::vector<std::unique_ptr<RibbonElement>>& GetQuickAccessElements() const { return m_qatElements; }
    bool IsQATOnBottom() const { return m_qatBelow; }
    bool IsMinimized() const { return m_minimized; }

    // Every element with the id: panels, groups, sub-items, hidden, tab row, main panel and the
    // quick-access copies.
    void GetElementsByID(unsigned id, std::vector<RibbonElement*>& out) const;
    // The first element with the id outside the quick-access toolbar, or null.
    RibbonElement* FindByID(unsigned id) const;

    // The user's right click on the bar (hit: the element under the mouse, may be null): the
    // context menu, through the prompter.
    void ShowContextMenu(Point screen, RibbonElement* hit);
    // The quick-access toolbar's own menu (the arrow at its end): check the default commands on
    // and off. Returns nonzero when the toolbar changed.
    int ShowQATMenu(Point screen, RibbonElement* hit) { return OnShowRibbonQATMenu(this, screen.x, screen.y, hit); }

    // Lays the bar out again from the model (on screen, right after the current event).
    void RecalcLayout();
    // On screen: clicks the drawn control of the element with the id (the first outside the
    // quick-access toolbar, or the quick-access copy when qat is set), as the mouse would; a
    // command of a collapsed panel is chosen as from the panel's menu. False when nothing drawn
    // shows it.
    bool ClickOnScreen(unsigned id, bool qat = false);
    // On screen: where the drawn control of that element is (screen pixels), and where the tab of a
    // category is; empty when nothing drawn shows it (a real pointer's target in tests).
    Rect GetScreenRect(unsigned id, bool qat = false) const;
    Rect GetTabScreenRect(int category) const;

protected:
    virtual int OnShowRibbonQATMenu(Window* window, int x, int y, RibbonElement* hit);
    virtual void OnBeforeShowContextMenu(Menu& menu) { (void)menu; }
    wxWindow* BuildPeer(wxWindow* parentPeer) override;

private:
    struct Drawing;
    void AdoptElement(RibbonElement* element, RibbonCategory* category);
    void Redraw();
    RibbonMainButton* m_mainButton = nullptr;
    Size m_mainButtonSize{0, 0};
    CString m_fontFace;
    int m_fontHeight = 0;
    std::unique_ptr<RibbonCategory> m_mainCategory;
    std::vector<std::unique_ptr<RibbonCategory>> m_categories;
    std::vector<std::unique_ptr<RibbonElement>> m_tabElements;
    std::vector<std::unique_ptr<RibbonElement>> m_qatElements;
    RibbonQATDefaultState m_qatDefault;
    int m_active = 0;
    bool m_replaceCaption;
    bool m_scenic = false;
    bool m_tooltips = false;
    bool m_keyTips = false;
    bool m_qatBelow = false;
    bool m_minimized = false;
    bool m_rebuildPending = false;
    std::unique_ptr<Drawing> m_drawing;
};

}  // namespace uikit
