#include "DeptChoseDlg.h"

#include "Reservoir/ProjectRecords.h"
#include "uikit/Bitmaps.h"

using namespace uikit;

CDeptChoseDlg::CDeptChoseDlg() : CPopUpDlg(kTemplateId), m_list(kListId)
{
    SetInitialSize(DialogUnitsToPixels(268, 182));
    m_list.Create(this);
    m_list.MoveWindow(DialogUnitsToPixels(7, 7, 254, 168));
}

bool CDeptChoseDlg::OnInitDialog()
{
    CPopUpDlg::OnInitDialog();
    m_list.InsertColumn(0, L"工程名称", LVCFMT_CENTER, 80);
    m_list.InsertColumn(1, L"上传时间", LVCFMT_CENTER, 125);
    m_list.InsertColumn(2, L"上传人", LVCFMT_CENTER, 60);
    m_list.InsertColumn(3, L"备注", LVCFMT_CENTER, 110);
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
    m_images.SetImageSize(Size{16, 16});
    LoadBitmap(m_images, 40016, 0xFFFFFF);
    m_list.SetImageList(&m_images);
    int row = 0;
    for (ProjectRecord* record : m_records) {
        m_list.InsertItem(row, record->ProjName, 0);
        m_list.SetItemText(row, 1, record->UploadDate);
        m_list.SetItemText(row, 2, record->UploadUserName);
        m_list.SetItemText(row, 3, record->ProjMemo);
        m_list.SetItemData(row, reinterpret_cast<uintptr_t>(record));
        ++row;
    }
    return true;
}
