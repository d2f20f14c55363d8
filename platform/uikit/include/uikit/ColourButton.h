#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "uikit/Controls.h"

namespace uikit {

class ColourPalette;

// A button that holds a colour and shows it beside its caption. A press opens its palette under it:
// the palette's colours in rows of its column count and, when enabled, a button for further colours
// that asks for one with the colour box (ChooseColour, through the prompter in force). A choice closes
// the palette, stores the colour and tells the handler; Esc or a click elsewhere closes it unchanged.
// The palette and the choice are plain state; on screen the palette is a popup.
class KVX_API ColourButton : public Button {
public:
    static constexpr Colour kAutomatic = 0xFFFFFFFF;  // no colour chosen
    static constexpr int kDefaultColumns = 14;

    explicit ColourButton(int id = 0, const CString& text = L"");
    ~ColourButton() override;

    Colour GetColour() const { return m_colour; }
    // Stored and shown; the handler is not told.
    void SetColour(Colour colour);
    void SetPalette(std::vector<Colour> colours, int columns = kDefaultColumns);
    const std::vector<Colour>& GetPalette() const { return m_palette; }
    int GetColumns() const { return m_columns; }
    // The button for further colours with its label; an empty label takes it away.
    void EnableOtherButton(const CString& label) { m_otherLabel = label; }
    const CString& GetOtherLabel() const { return m_otherLabel; }
    void SetColourChosenHandler(std::function<void(Colour)> handler) { m_onChosen = std::move(handler); }

    // The kit's standard colours: a row of greys, a row of full hues and a row of their light tints,
    // 14 each.
    static const std::vector<Colour>& StandardColours();

    // Input, as the user gives it (nothing while disabled): the press opens the palette; in the open
    // palette a colour or the button for further colours; Esc closes it.
    void Click() override;
    void PickPaletteColour(int index);
    void ClickOther();
    void ClosePalette();
    bool IsPaletteOpen() const { return m_open; }

    // The palette's geometry in its client pixels: a colour's cell, the button for further colours.
    Rect GetPaletteCellRect(int index) const;
    Rect GetOtherButtonRect() const;
    Size GetPaletteSize() const;
    // The palette's window while it is on screen (null headless or before the first press).
    Window* GetPaletteWindow() const;

protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;

private:
    void Choose(Colour colour);
    Colour m_colour = kAutomatic;
    std::vector<Colour> m_palette;
    int m_columns = kDefaultColumns;
    CString m_otherLabel;
    bool m_open = false;
    std::function<void(Colour)> m_onChosen;
    std::unique_ptr<ColourPalette> m_popup;
};

}  // namespace uikit
