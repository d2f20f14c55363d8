/*
 * Converts an edit's text and caret positions to and from the toolkit control's form, and carries
 * out the edit's caret, Return and text size operations. The edit's own text and caret stay in the
 * two-character line break form, so lengths and limits count a break as two. Return and the Home
 * and End keys all move the caret through SetCaretPos or its to-the-end counterpart, and the peer
 * is brought up to date from there when one exists.
 */
#include "EditText.h"

#include <algorithm>

#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Popup.h"

namespace uikit {

CString ToPeerText(const CString& text)
{
    CString shown;
    shown.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a return directly before a newline is dropped; a lone one stays as a character.
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
        shown.push_back(text[i]);
    }
    return shown;
}

CString FromPeerText(const CString& shown)
{
    CString text;
    text.reserve(shown.size());
    for (wchar_t c : shown) {
        if (c == L'\n') text.push_back(L'\r');
        text.push_back(c);
    }
    return text;
}

long ToPeerPos(const CString& text, int pos)
{
    // For "a\r\nb", position 3 (before b) becomes 2; a position past the end stops at the shown
    // length.
    long shown = 0;
    for (int i = 0; i < pos && i < static_cast<int>(text.size()); ++i) {
        if (text[static_cast<size_t>(i)] == L'\r' && i + 1 < static_cast<int>(text.size()) &&
            text[static_cast<size_t>(i) + 1] == L'\n')
            continue;
        ++shown;
    }
    return shown;
}

int FromPeerPos(const CString& shown, long pos)
{
    // The way back: in "a\nb", position 2 counts 1 for a and 2 for the newline, giving 3.
    int text = 0;
    for (long i = 0; i < pos && i < static_cast<long>(shown.size()); ++i)
        text += shown[static_cast<size_t>(i)] == L'\n' ? 2 : 1;
    return text;
}

void Edit::PressReturn()
{
    if (!m_enabled) return;
    if (m_multiLine && m_wantReturn) {
        if (m_readOnly) return;
        int at = std::min(m_caret, m_text.GetLength());
        CString now = m_text.substr(0, static_cast<size_t>(at)) + L"\r\n" + m_text.substr(static_cast<size_t>(at));
        // The limit counts both characters of the new break, and 0 means no limit. Nothing has
        // changed yet at this point, so a refused Return leaves text and caret alone.
        if (m_limit > 0 && now.GetLength() > m_limit) return;
        // The text goes in first, since SetCaretPos clamps to the current length.
        SetWindowText(now);
        SetCaretPos(at + 2);
        OnCommand(m_id);
        return;
    }
    // The dialog manager's Return: the enclosing dialog's key filter, then its OK, whatever its OnOK
    // makes of it.
    for (Window* w = GetParent(); w; w = w->GetParent()) {
        if (auto* dialog = dynamic_cast<Dialog*>(w)) {
            dialog->PressKey(VK_RETURN);
            return;
        }
    }
}

void Edit::SetWordWrap(bool wrap) { m_wordWrap = wrap; }

int Edit::GetLineCount() const
{
    int width = m_multiLine && m_wordWrap ? GetWindowRect().Width() - 2 * GetScreenMetrics().edgeWidth : 0;
    if (!m_multiLine) return 1;
    return LaidOutLineCount(GetFont(), m_text, width);
}

void Edit::SetDefaultTextSize(int points)
{
    m_textPoints = points;
    // Adding 36, half of 72, rounds to the nearest pixel: 10 points at 96 dpi give 996 / 72 = 13.
    int pixels = (points * GetScreenMetrics().dpi + 36) / 72;
    SetFont(GetFont().face, pixels, GetFont().weight, GetFont().italic);
}

void Edit::SetCaretPos(int pos)
{
    m_caret = std::clamp(pos, 0, m_text.GetLength());
    // Never between the two characters of a line break.
    if (m_caret > 0 && m_caret < m_text.GetLength() && m_text[static_cast<size_t>(m_caret) - 1] == L'\r' &&
        m_text[static_cast<size_t>(m_caret)] == L'\n')
        ++m_caret;
    if (GetPeer()) SyncPeer();
}

void Edit::KeyDown(unsigned virtualKey)
{
    if (virtualKey == VK_END) SetCaretToEnd();
    else if (virtualKey == VK_HOME) SetCaretPos(0);
    else if (virtualKey == VK_RETURN) PressReturn();
}

}  // namespace uikit
