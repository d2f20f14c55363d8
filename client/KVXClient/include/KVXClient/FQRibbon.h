#pragma once

#include <map>
#include <vector>

#include "UiParts/GUIRibbon.h"
#include "UiParts/RibbonFactory.h"
#include "uikit/Ribbon.h"

// A ribbon button of the client: a large button's label takes two lines of the narrowest width
// under its image in a text area of 72 × 40, whatever its length; a small button's label gets 10
// pixels more than its extent. A default-command split button takes over the item chosen from its
// menu and runs that command from then on.
class CFQRibbonButton : public uikit::RibbonButton {
public:
    static constexpr int kBottomTextWidth = 72;
    static constexpr int kBottomTextHeight = 40;
    static constexpr int kRightTextExtra = 10;

    using uikit::RibbonButton::RibbonButton;

    // The label as measured and shown: "&&" is one ampersand, a single "&" (a mnemonic) goes.
    CString GetDisplayLabel() const;
    // The text sizes in the ribbon's font; computed once until ResetTextSizes.
    void CalcTextSize(const uikit::RibbonTextMeasure& measure);
    void ResetTextSizes();
    uikit::Size GetRightTextSize() const { return m_rightText; }
    uikit::Size GetBottomTextSize() const { return m_bottomText; }
    // Measures the label under a large image and keeps the two-line break of the narrowest width
    // (an odd width goes down by one): (width, twice the label height); 0 × 0 without label or image.
    uikit::Size MeasureBottomText(const uikit::RibbonTextMeasure& measure);
    // The lines under a large image: the kept break's two parts, or the whole label.
    std::vector<CString> GetBottomLines() const;

    bool LayoutLabel(const uikit::RibbonTextMeasure& measure, bool large, uikit::RibbonLabelLayout& layout) override;

protected:
    uikit::RibbonElement* CloneEmpty() const override { return new CFQRibbonButton; }
    void OnMenuItemChosen(uikit::RibbonElement& item) override;

private:
    bool HasLargeImage() const { return m_largeImage >= 0; }
    uikit::Size m_rightText;
    uikit::Size m_bottomText;
    int m_break = -1;  // index of the blank the label breaks at; -1 none
};

// The client's ribbon bar: the kit's bar, replacing the frame caption; the client's look gives its
// colours and lines.
class CQXRibbonBar : public uikit::RibbonBar {
public:
    CQXRibbonBar() : uikit::RibbonBar(true) {}
};

// The client's ribbon: the framework's ribbon with the client's font, application button size,
// bar class and buttons.
class CFQCGUIRibbon : public GUI::CGUIRibbon {
public:
    static constexpr const wchar_t* kFontFace = L"微软雅黑";
    static constexpr int kFontHeight = -12;
    static constexpr uikit::Size kMainButtonSize{202, 45};

    // Makes every ribbon button a CFQRibbonButton; other elements are the framework's.
    class CRibbonFacotry : public GUI::IRibbonFactory {
    public:
        uikit::RibbonButton* CreateButton() override { return new CFQRibbonButton; }
    };

    CFQCGUIRibbon();
    bool CreateRibbon(uikit::Frame* frame, const CString& descriptionPath, const CString& imageFolder,
                      const std::map<CString, unsigned>& commandIds) override;

protected:
    uikit::RibbonBar* CreateRibbonBar() override;
};
