#pragma once

#include "MyGridCtrl.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"

namespace Ferry {

// Dialog 102 and its controls.
constexpr int kFerryDialogId = 102;
constexpr int kStartButtonId = 1000;
constexpr int kDeleteButtonId = 1001;
constexpr int kPauseButtonId = 1002;

// The layout of Ferry's main window, at least the template's 360 x 164 dialog units in 宋体 9: the three
// buttons in a row above the group box "文件列表", which holds the task grid, each from its contents. The
// behaviour is CFerryDlg's.
class CFerryDlgBase : public uikit::Dialog {
public:
    CFerryDlgBase();

    uikit::Button& StartButton() { return *m_start; }
    uikit::Button& PauseButton() { return *m_pause; }
    uikit::Button& DeleteButton() { return *m_delete; }
    CMyGridCtrl& Grid() { return *m_grid; }
    uikit::GroupBox& ListBox() { return *m_listBox; }

protected:
    uikit::Button* m_start;
    uikit::Button* m_pause;
    uikit::Button* m_delete;
    uikit::GroupBox* m_listBox;
    CMyGridCtrl* m_grid;
};

}  // namespace Ferry
