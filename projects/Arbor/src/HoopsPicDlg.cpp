/*
 * A click asks the display bridge whether the file for the key is present, then shows it or offers
 * the download.
 */
#include "HoopsPicDlg.h"

#include "DisplayBridge/DisplayBridge.h"
#include "uikit/Bitmaps.h"
#include "uikit/Dialog.h"
#include "uikit/Prompter.h"

using namespace uikit;

CHoopsPicDlg::CHoopsPicDlg() : TabButton(kTemplateId)
{
    Size size = DialogUnitsToPixels(13, 10);
    MoveWindow(Rect{0, 0, size.cx, size.cy});
    SetCommandHandler(kTemplateId, [this](int) { OnClicked(); });
}

void CHoopsPicDlg::Create(Window* parent)
{
    ShowWindow(false);
    SetPicture(LoadBitmapPicture(40037, 0xFFFFFF));
    SetHandCursor(true);
    Window::Create(parent);
}

void CHoopsPicDlg::MoveTo(Point point)
{
    Rect now = GetWindowRect();
    int x = point.x - 2, y = point.y + 4;
    // Only the corner moves: a 20 by 16 button sent to 100,50 ends at 98,54 to 118,70.
    MoveWindow(Rect{x, y, x + now.Width(), y + now.Height()});
}

void CHoopsPicDlg::OnClicked()
{
    displaybridge::IDisplayBridge* display = displaybridge::GetDisplayBridge();
    if (display->IsFilePresent(m_fileKey)) {
        display->Show();
        return;
    }
    if (MessageBox(L"三维文件未下载，是否下载？", L"提示", MB_YESNO | MB_ICONQUESTION) == IDYES)
        display->Download(m_displayName, m_fileKey);
    // Reached after either answer, since the prompt took the focus away.
    SetFocus();
}
