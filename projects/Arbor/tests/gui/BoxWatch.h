#pragma once

#include <cstdlib>

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

// Watches for the message box a step of the test brings up: while the object lives, the first modal
// dialog on screen is noted (its place on the screen and its caption) and answered with OK.
class BoxWatch {
public:
    BoxWatch()
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* w : wxTopLevelWindows) {
                auto* box = dynamic_cast<wxDialog*>(w);
                if (!box || !box->IsModal() || !box->IsShownOnScreen()) continue;
                m_rect = box->GetScreenRect();
                m_title = box->GetTitle();
                box->EndModal(wxID_OK);
            }
        });
        m_timer.Start(300);
    }
    ~BoxWatch() { m_timer.Stop(); }
    BoxWatch(const BoxWatch&) = delete;
    BoxWatch& operator=(const BoxWatch&) = delete;

    bool Seen() const { return !m_rect.IsEmpty(); }
    const wxRect& Rect() const { return m_rect; }
    const wxString& Title() const { return m_title; }
    // How far the box's centre lies from the centre of `owner` (a screen rectangle).
    wxPoint OffCentre(const wxRect& owner) const
    {
        const wxPoint d = owner.GetPosition() + owner.GetSize() / 2 - (m_rect.GetPosition() + m_rect.GetSize() / 2);
        return wxPoint(std::abs(d.x), std::abs(d.y));
    }

private:
    wxTimer m_timer;
    wxRect m_rect;
    wxString m_title;
};
