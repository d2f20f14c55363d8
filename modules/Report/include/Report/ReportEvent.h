#pragma once

#include <map>
#include <memory>

#include "ReportCommon/GridppReportEventImpl.h"
#include "ReportKit/Report.h"
#include "os/Export.h"

// What one kind of report does with the engine's events while it runs.
class IReportEvent {
public:
    virtual ~IReportEvent() = default;
    virtual void OnInitialize() = 0;
    virtual void OnFetchRecord() = 0;
    virtual void OnEvent3(const report::Object& first, const report::Object& second, int a, int b, int c, int d) = 0;
    virtual void OnEvent4(const report::Object& object) = 0;
    // Called once, right after the object is made: the report it works on.
    virtual void OnEvent5(report::Report report) = 0;
    virtual void OnSectionFormat(const report::Object& section) = 0;
};

// What every report-event class here shares: it keeps the report it is given and ignores the
// engine's events 20 and 24.
class KVX_API CBaseReportEvent : public IReportEvent {
public:
    void OnEvent3(const report::Object&, const report::Object&, int, int, int, int) override {}
    void OnEvent4(const report::Object&) override {}
    void OnEvent5(report::Report report) override { m_report = report; }

protected:
    report::Report m_report;
};

// The report type (0-15) of an analysis type and a table kind: it picks the event class.
KVX_API int ReportTypeOf(int analyseType, int tableKind);
// The template of an analysis type and a table kind ("统计分析.grf" unless a rebar report).
KVX_API CString ReportTemplateOf(int analyseType, int tableKind);
// The event object of a report type.
KVX_API std::unique_ptr<IReportEvent> CreateReportEvent(int reportType);

// The report page's sink: picks the event object of the report on show at every initialise (one
// per report type, kept) and forwards the run's events to it. Events before the first initialise
// are dropped.
class KVX_API CReportEventProxy : public CGridppReportEventImpl {
public:
    CReportEventProxy();
    ~CReportEventProxy() override;
    void SetReport(report::Report report) { m_report = report; }
    IReportEvent* GetCurrent() const { return m_current; }
    // The kept object of a report type; null when none was made.
    IReportEvent* Find(int reportType) const;

protected:
    void OnEvent1() override;
    void OnEvent2() override;
    void OnEvent20(const report::Object& object) override;
    void OnEvent23(const report::Object& object) override;
    void OnEvent24(const report::Object& first, const report::Object& second, int a, int b, int c, int d) override;

private:
    IReportEvent* m_current = nullptr;
    std::map<int, std::unique_ptr<IReportEvent>> m_events;
    report::Report m_report;
};
