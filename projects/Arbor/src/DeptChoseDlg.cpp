/*
 * Lists project records in a four-column report that fills the popup. The constructor creates the
 * list and its layout; OnInitDialog then adds the columns, the icons and one row per entry of
 * m_records, which therefore has to be filled beforehand.
 */
#include "DeptChoseDlg.h"

#include "Reservoir/ProjectRecords.h"
#include "uikit/Bitmaps.h"
#include "uikit/Layout.h"

using namespace uikit;

CDeptChoseDlg::CDeptChoseDlg() : CPopUpDlg(kTemplateId), m_list(kListId)
{
    // The template's geometry (dialog units), each a floor: 268 x 182, the list 254 x 168 at 7, 7. A
    // longer name widens the list's columns, and the popup grows with the list.
    constexpr Size kPopupSize = DialogUnitsToPixels(268, 182);
    constexpr Size kListSize = DialogUnitsToPixels(254, 168);
    // The margin leaves out kLineEdge, so that the two together make the 7 dialog units.
    constexpr int kEdge = DialogUnitsToPixels(7, 0).cx - Dialog::kLineEdge;
    SetInitialSize(kPopupSize);
    m_list.Create(this);
    SetLayout(Line::Down().Add(m_list, {1, true, kListSize}).Margin(kEdge));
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
    // Every entry must be a valid pointer. Each row keeps its record's address as item data, so
    // the records must outlive the use of the rows.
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
