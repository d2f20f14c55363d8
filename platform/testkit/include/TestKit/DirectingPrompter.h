#pragma once

// The screen prompter with a director beside it, for the end-to-end runs on screen: every dialog and
// frame runs on screen as the user meets it, after the director's hook had its look (timers set on it
// then work the window as a user does), and so do popup menus; the file choices get the director's
// answer (a save choice may be left to the screen); boxes are recorded and get the director's answer, by default the box's default one. Header only; the including program reaches the kit's headers.
#include <functional>
#include <vector>

#include "uikit/Dialog.h"
#include "uikit/Frame.h"
#include "uikit/Prompter.h"

namespace TestKit {

class DirectingPrompter : public uikit::Prompter {
public:
    // Installed at once over the prompter in force, which shows what the director does not answer.
    DirectingPrompter() : m_screen(uikit::GetPrompter()) { m_previous = uikit::SetPrompter(this); }
    ~DirectingPrompter() override { uikit::SetPrompter(m_previous); }
    DirectingPrompter(const DirectingPrompter&) = delete;
    DirectingPrompter& operator=(const DirectingPrompter&) = delete;

    std::function<void(uikit::Dialog&)> onDialog;
    std::function<void(uikit::Frame&)> onFrame;
    // The answer to every file choice.
    CString file;
    // The answer to a box (text, style); unset: the box's default answer.
    std::function<int(const CString&, unsigned)> onBox;
    // The texts of the boxes shown, in order.
    std::vector<CString> boxes;
    // The results of the frames run, in order.
    std::vector<int> framesRun;

    int MessageBox(const CString& text, const CString&, unsigned style) override
    {
        boxes.push_back(text);
        return onBox ? onBox(text, style) : uikit::DefaultAnswer(style);
    }
    int RunModal(uikit::Dialog& dialog) override
    {
        if (onDialog) onDialog(dialog);
        return m_screen.RunModal(dialog);
    }
    int TrackPopupMenu(uikit::Menu& menu, uikit::Point at) override { return m_screen.TrackPopupMenu(menu, at); }
    CString ChooseOpenFile(const uikit::OpenFileRequest&) override { return file; }
    // The save choice gets `file` too, or with `saveOnScreen` shows the save dialog on screen for the
    // user's typing; what the dialog proposed is kept.
    bool saveOnScreen = false;
    CString ChooseSaveFile(const CString& proposed, const CString& filter) override
    {
        savesProposed.push_back(proposed);
        return saveOnScreen ? m_screen.ChooseSaveFile(proposed, filter) : file;
    }
    std::vector<CString> savesProposed;
    int RunModalFrame(uikit::Frame& frame, uikit::Window* owner) override
    {
        if (onFrame) onFrame(frame);
        const int result = m_screen.RunModalFrame(frame, owner);
        framesRun.push_back(result);
        return result;
    }

private:
    uikit::Prompter& m_screen;
    uikit::Prompter* m_previous = nullptr;
};

}  // namespace TestKit
