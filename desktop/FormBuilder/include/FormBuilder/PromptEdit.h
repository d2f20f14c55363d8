#pragma once

#include <memory>

#include "os/CString.h"
#include "os/Export.h"
#include "uikit/Controls.h"
#include "uikit/WindowInput.h"

// An edit that shows a grey prompt while the user has typed nothing and reads as empty meanwhile.
// The prompt state ends at the first key or click, or when a text other than the prompt is set;
// only Reset brings it back.
class KVX_API CXEditPrompt : public uikit::Edit {
public:
    static constexpr const wchar_t* kDefaultPrompt = L"<Enter text here>";
    static constexpr uikit::Colour kDefaultColour = uikit::Rgb(119, 121, 118);

    explicit CXEditPrompt(int id = 0);
    void SetPromptText(const CString& text);
    const CString& GetPromptText() const { return m_prompt; }
    // The prompt's colour, also for the prompt on view.
    void SetPromptColor(uikit::Colour colour);
    uikit::Colour GetPromptColor() const { return m_colour; }
    bool IsPromptState() const { return m_promptState; }
    void Reset();
    // The design's SetWindowText: an empty text in the prompt state is ignored, any text other than
    // the prompt ends the state.
    void SetText(const CString& text);
    // What the edit shows (the prompt while in the prompt state).
    CString GetShownPrompt() const { return m_promptState ? m_prompt : GetWindowText(); }
    // The user's first key or click in the prompt state empties the edit first. On screen the
    // edit's key and button presses reach Click through the edit's own hook before the toolkit
    // handles them.
    void KeyPress(const CString& typed);
    void Click();

private:
    void ShowPrompt();
    std::unique_ptr<uikit::WindowHook> m_inputHook;
    CString m_prompt = kDefaultPrompt;
    uikit::Colour m_colour = kDefaultColour;
    bool m_promptState = true;
};

// A static text with colours of its own.
class KVX_API CColorStatic : public uikit::StaticText {
public:
    explicit CColorStatic(int id = 0, const CString& text = L"");
    void SetBkColor(uikit::Colour colour);
    void SetTextColor(uikit::Colour colour);
    uikit::Colour GetBkColor() const { return m_back; }
    uikit::Colour GetTextColor() const { return m_text; }

private:
    uikit::Colour m_back = uikit::Rgb(240, 240, 240);
    uikit::Colour m_text = 0;
};
