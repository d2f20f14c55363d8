#pragma once

#include <vector>

#include "PopUpDlg.h"
#include "uikit/ListCtrl.h"

struct ProjectRecord;

// The popup listing a project's processed cost unit projects (name, upload time, uploader, remark).
// It shows information only: it never changes its item's check state.
class CDeptChoseDlg : public CPopUpDlg {
public:
    static constexpr int kTemplateId = 40031;
    static constexpr int kListId = 40023;

    CDeptChoseDlg();
    // The records stay the data layer's project cache's.
    void SetRecords(const std::vector<ProjectRecord*>& records) { m_records = records; }
    uikit::ListCtrl& GetList() { return m_list; }

    int GetPopupKind() override { return 0; }
    int SaveState() override { return 1; }

protected:
    bool OnInitDialog() override;

private:
    uikit::ListCtrl m_list;
    uikit::ImageList m_images;
    std::vector<ProjectRecord*> m_records;
};
