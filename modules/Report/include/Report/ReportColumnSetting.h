#pragma once

#include <map>
#include <memory>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"

// Which report columns the user shows, per report key: a section of "ReportSetting.ini" with one key
// per caption ("1" shown; missing or "" shown; anything else hidden). Price captions the current
// report does not list are hidden from a user without "与价相关".
class KVX_API IReportColumnSetting {
public:
    virtual ~IReportColumnSetting() = default;
    // Runs "显示设置" for the current analysis; true when the user confirmed and the choice was stored.
    virtual bool EditColumns() = 0;
    virtual bool IsColumnShown(const CString& caption) = 0;
    // The report now on show: its table kind, analysis type and single flag.
    virtual void SelectReport(int tableKind, int analyseType, int single) = 0;
};

struct ColumnSetting {
    CString caption;
    bool shown = true;
};
using ColumnSettings = std::vector<ColumnSetting>;

// The dialog "显示设置": a check box per caption, 24 pixels apart.
class KVX_API CReportSettingDlg : public uikit::Dialog {
public:
    static constexpr int IDD = 10530;
    static constexpr int IDC_GROUP = 10539;
    static constexpr int kFirstBoxId = 3300;
    static constexpr int kWidth = 260;

    explicit CReportSettingDlg(ColumnSettings settings);
    const ColumnSettings& GetSettings() const { return m_settings; }
    uikit::CheckBox* GetBox(int index) const
    {
        return index >= 0 && index < static_cast<int>(m_boxes.size()) ? m_boxes[index].get() : nullptr;
    }
    uikit::GroupBox* GetGroup() const { return m_group.get(); }
    uikit::Button* GetOk() const { return m_ok.get(); }
    uikit::Button* GetCancel() const { return m_cancel.get(); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    ColumnSettings m_settings;
    // Children placed in pixels (not in the dialog's rows), so they keep their rectangles on screen.
    std::unique_ptr<uikit::GroupBox> m_group;
    std::unique_ptr<uikit::Button> m_ok;
    std::unique_ptr<uikit::Button> m_cancel;
    std::vector<std::unique_ptr<uikit::CheckBox>> m_boxes;
};

class KVX_API CReportSettingMng : public IReportColumnSetting {
public:
    CReportSettingMng();
    ~CReportSettingMng() override;
    bool EditColumns() override;
    bool IsColumnShown(const CString& caption) override;
    void SelectReport(int tableKind, int analyseType, int single) override;

    const CString& GetReportKey() const { return m_key; }
    const ColumnSettings& GetCurrent() const;

private:
    std::map<CString, ColumnSettings> m_cache;
    CString m_key;
    std::vector<CString> m_captions;
    CString m_file;
};

// The process-wide settings, made on first use; the data transfer's release deletes them (and the
// catalog of report keys with them).
KVX_API IReportColumnSetting* GetReportColumnSetting();
KVX_API void ReleaseReportColumnSetting();
