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
// The template's inside, 360 x 164 dialog units.
constexpr uikit::Size kFerryInsideSize = uikit::DialogUnitsToPixels(360, 164);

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

    // The inside's least height: the list down to its header and three rows.
    int LeastInsideHeight() const;
    // The inside `height` high (the template's at most, the least at least): the list is shortened by
    // what the window loses.
    void SetInsideHeight(int height);

protected:
    uikit::Button* m_start;
    uikit::Button* m_pause;
    uikit::Button* m_delete;
    uikit::GroupBox* m_listBox;
    CMyGridCtrl* m_grid;

private:
    // The buttons' row over the group box, the box at least `boxHeight` high.
    void LayOut(int boxHeight);
    // The box with the grid's header and three rows.
    int LeastBoxHeight() const;

    int m_boxHeight = 0;  // the box's least height in the window's line
};

}  // namespace Ferry
