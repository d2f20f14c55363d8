#include "FormBuilder/PromptEdit.h"

CXEditPrompt::CXEditPrompt(int id) : uikit::Edit(id) { ShowPrompt(); }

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
    if (m_promptState) {
        m_promptState = false;
        ShowPrompt();
        SetWindowText(CString());
    }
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
