#include "FormBuilder/PromptEdit.h"

namespace {

constexpr unsigned kTabKey = 0x09;

// The keys a dialog takes before its edit sees them (moving on, OK, Cancel).
bool IsDialogKey(std::uintptr_t vk) { return vk == kTabKey || vk == uikit::VK_RETURN || vk == uikit::VK_ESCAPE; }

// A key or a button pressed on the edit ends its prompt state before the edit handles it.
class PromptEndHook : public uikit::WindowHook {
public:
    explicit PromptEndHook(CXEditPrompt& edit) : m_edit(edit) {}

    std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        if ((message == uikit::WM_KEYDOWN && !IsDialogKey(wParam)) || message == uikit::WM_LBUTTONDOWN ||
            message == uikit::WM_MBUTTONDOWN || message == uikit::WM_RBUTTONDOWN)
            m_edit.Click();
        return uikit::WindowHook::HandleMessage(message, wParam, lParam);
    }

private:
    CXEditPrompt& m_edit;
};

}  // namespace

CXEditPrompt::CXEditPrompt(int id) : uikit::Edit(id), m_inputHook(std::make_unique<PromptEndHook>(*this))
{
    m_inputHook->Hook(this);
    ShowPrompt();
}

void CXEditPrompt::ShowPrompt()
{
    // The text stays empty; the kit shows the prompt as the edit's cue.
    SetCueText(m_promptState ? m_prompt : CString(), m_colour);
}

void CXEditPrompt::SetPromptText(const CString& text)
{
    const CString former = m_prompt;
    m_prompt = text;
    if (text.IsEmpty() && m_promptState) {
        // The prompt on view stays in the edit as ordinary text.
        m_promptState = false;
        SetCueText(CString(), m_colour);
        SetWindowText(former);
        return;
    }
    ShowPrompt();
}

void CXEditPrompt::SetPromptColor(uikit::Colour colour)
{
    m_colour = colour;
    ShowPrompt();
}

void CXEditPrompt::Reset()
{
    m_promptState = true;
    SetWindowText(CString());
    ShowPrompt();
    SetCaretPos(0);
}

void CXEditPrompt::SetText(const CString& text)
{
    if (m_promptState) {
        if (text.IsEmpty() || text == m_prompt) return;
        m_promptState = false;
        ShowPrompt();
    }
    SetWindowText(text);
}

void CXEditPrompt::KeyPress(const CString& typed)
{
    Click();
    Type(GetWindowText() + typed);
}

void CXEditPrompt::Click()
{
    if (!m_promptState) return;
    m_promptState = false;
    ShowPrompt();
    SetWindowText(CString());
}

CColorStatic::CColorStatic(int id, const CString& text) : uikit::StaticText(id, text) {}

void CColorStatic::SetBkColor(uikit::Colour colour)
{
    m_back = colour;
    SetColours(m_text, m_back);
    RedrawWindow();
}

void CColorStatic::SetTextColor(uikit::Colour colour)
{
    m_text = colour;
    SetColours(m_text, m_back);
    RedrawWindow();
}
