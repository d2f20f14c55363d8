#pragma once

#include <vector>

#include "uikit/Controls.h"

namespace IntakeModule {

// A drop-down list that draws its items itself: the text 5 pixels in, white on RGB(49, 106, 197) when
// selected, and a red "(正在处理)" 10 pixels after the text of an item on the marked list.
class CQVComboBox : public uikit::ComboBox {
public:
    static constexpr uikit::Colour kSelectedBack = uikit::Rgb(49, 106, 197);
    static constexpr uikit::Colour kMarkColour = uikit::Rgb(255, 0, 0);
    static constexpr const wchar_t* kProcessing = L"(正在处理)";

    explicit CQVComboBox(int id);
    // Appends to the item list and the control.
    void AddItem(const CString& text);
    // Empties both.
    void ResetItems();
    // Replaces the marked list.
    void SetMarked(std::vector<CString> marked) { m_marked = std::move(marked); }
    const std::vector<CString>& GetMarked() const { return m_marked; }
    bool IsMarked(const CString& text) const;
    // The shown text: the selected item's, or empty.
    CString GetText() const;

private:
    void Draw(uikit::ItemPainter& painter, int index, const uikit::Rect& rect, bool selected) const;

    std::vector<CString> m_items;
    std::vector<CString> m_marked;
};

}  // namespace IntakeModule
