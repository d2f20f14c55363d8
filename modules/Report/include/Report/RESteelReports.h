#pragma once

#include "Report/ReportEvent.h"

class CDataTransfer;
class CPicPrepare;
class IReportColumnSetting;

// The rebar reports on their own templates: the templates keep their columns; the events set the
// grade font, the widths and the visibility by the user's settings, and fill the records (the type
// in the symbol font, floors as labels). The comparisons drop row classes by the settings.
class KVX_API CRESteelBase : public CBaseReportEvent {
public:
    CRESteelBase();
    void OnEvent5(report::Report report) override;
    void OnSectionFormat(const report::Object&) override {}

protected:
    // The column follows the setting of its title (of `fallback` when the title is empty).
    void ShowByTitle(const CString& column, const CString& fallback);
    void SetSymbolFont(const CString& control);
    void SetWidth(const CString& column, double width);
    void SetTitleRowHeight();
    void SetText(const CString& field, const CString& text);
    void SetNumber(const CString& field, double value);
    void SetInteger(const CString& field, long long value);

    CDataTransfer* m_data;
    CPicPrepare* m_pictures;
    IReportColumnSetting* m_settings;
};

// 钢筋汇总表 (table kind 1, with the project) and 钢筋汇总表规格 (table kind 2, without).
class KVX_API CRESteelSummary : public CRESteelBase {
public:
    void OnInitialize() override;
    void OnFetchRecord() override;
};

class KVX_API CRESteelJointSummary : public CRESteelBase {
public:
    void OnInitialize() override;
    void OnFetchRecord() override;
};

class KVX_API CRESteelContrast : public CRESteelBase {
public:
    void OnInitialize() override;
    void OnFetchRecord() override;

private:
    bool m_specRows = true;
    bool m_totalRows = true;
    bool m_stirrupRows = true;
};

class KVX_API CRESteelJointContrast : public CRESteelBase {
public:
    void OnInitialize() override;
    void OnFetchRecord() override;

private:
    bool m_subtotalRows = false;
    bool m_specRows = false;
};
