#include "KVXClient/FQRibbon.h"

#include <algorithm>
#include <climits>

CString CFQRibbonButton::GetDisplayLabel() const
{
    CString label;
    const CString& text = m_text;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] != L'&') {
            label += text[i];
        } else if (i + 1 < text.GetLength() && text[i + 1] == L'&') {
            label += L'&';
            ++i;
        }
    }
    return label;
}

void CFQRibbonButton::ResetTextSizes()
{
    m_rightText = uikit::Size{};
    m_bottomText = uikit::Size{};
    m_break = -1;
}

void CFQRibbonButton::CalcTextSize(const uikit::RibbonTextMeasure& measure)
{
    const CString label = GetDisplayLabel();
    if (label.IsEmpty() || dynamic_cast<uikit::RibbonMainButton*>(this)) {
        ResetTextSizes();
        return;
    }
    if (m_rightText.cx != 0 && m_rightText.cy != 0 && m_bottomText.cx != 0 && m_bottomText.cy != 0) return;
    m_rightText = measure(label);
    m_rightText.cx += kRightTextExtra;
    if (!HasLargeImage()) {
        m_bottomText = uikit::Size{};
        return;
    }
    MeasureBottomText(measure);
    m_bottomText = uikit::Size{kBottomTextWidth, kBottomTextHeight};
}

uikit::Size CFQRibbonButton::MeasureBottomText(const uikit::RibbonTextMeasure& measure)
{
    m_break = -1;
    const CString label = GetDisplayLabel();
    if (label.IsEmpty() || !HasLargeImage()) return uikit::Size{};
    // The menu arrow follows the second line, as the kit draws it.
    const int arrow = m_subItems.empty() ? 0 : measure(L" ▾").cx;
    const int height = measure(label).cy;
    int width = INT_MAX;
    for (int i = 0; i < label.GetLength(); ++i) {
        if (label[i] != L' ') continue;
        const int candidate = std::max(measure(label.Left(i)).cx, measure(label.Mid(i + 1)).cx + arrow);
        if (candidate < width) {
            width = candidate;
            m_break = i;
        }
    }
    if (m_break < 0) width = measure(label).cx;
    if (width % 2 != 0) --width;
    return uikit::Size{width, 2 * height};
}

std::vector<CString> CFQRibbonButton::GetBottomLines() const
{
    const CString label = GetDisplayLabel();
    if (m_break < 0) return {label};
    return {label.Left(m_break), label.Mid(m_break + 1)};
}

bool CFQRibbonButton::LayoutLabel(const uikit::RibbonTextMeasure& measure, bool large, uikit::RibbonLabelLayout& layout)
{
    // Every drawing of the bar is a new layout, so the sizes are measured in its current font.
    ResetTextSizes();
    CalcTextSize(measure);
    if (large && m_bottomText.cx > 0) {
        layout.lines = GetBottomLines();
        layout.textSize = m_bottomText;
    } else {
        layout.lines = {GetDisplayLabel()};
        layout.textSize = m_rightText;
    }
    return true;
}

void CFQRibbonButton::OnMenuItemChosen(uikit::RibbonElement& item)
{
    if (!IsDefaultCommand()) return;
    m_id = item.GetID();
    m_text = item.GetText();
    m_tip = item.GetToolTipText();
    if (auto* button = dynamic_cast<uikit::RibbonButton*>(&item)) {
        m_largeImage = button->GetImageIndex(true);
        m_smallImage = button->GetImageIndex(false);
    }
    ResetTextSizes();
    if (m_bar) m_bar->RecalcLayout();
}

CFQCGUIRibbon::CFQCGUIRibbon() { SetRibbonFactory(new CRibbonFacotry); }

bool CFQCGUIRibbon::CreateRibbon(uikit::Frame* frame, const CString& descriptionPath, const CString& imageFolder,
                                 const std::map<CString, unsigned>& commandIds)
{
    const bool created = GUI::CGUIRibbon::CreateRibbon(frame, descriptionPath, imageFolder, commandIds);
    if (uikit::RibbonBar* bar = GetRibbonBar()) {
        bar->SetLabelFont(kFontFace, kFontHeight);
        bar->SetMainButton(bar->GetMainButton(), kMainButtonSize);
    }
    return created;
}

uikit::RibbonBar* CFQCGUIRibbon::CreateRibbonBar() { return new CQXRibbonBar; }
