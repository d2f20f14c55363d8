/*
 * Logs the use, then runs the desk modally; IDOK gives 1, any other end 0.
 */
#include "ProjMngFrame.h"

#include "DeskLogic.h"
#include "ProjMngDlg.h"

int CProjMngFrame::ShowProjMngDlg()
{
    desk::LogFunctionUse(L"工程文件", nullptr);
    CProjMngDlg dialog(m_functions);
    return dialog.DoModal() == uikit::IDOK ? 1 : 0;
}
