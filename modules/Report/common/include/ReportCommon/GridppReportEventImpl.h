#pragma once

#include <memory>

#include "ReportKit/Report.h"

// The generic sink of a report's events: one handler per event number, each doing nothing, so a
// sink overrides only the events it takes. The report modules (report, audit, import, dispatch)
// derive their sinks from it.
class CGridppReportEventImpl : public report::IReportEventSink {
public:
    ~CGridppReportEventImpl() override = default;

    // Routes an event to its handler; numbers without one are ignored.
    void Invoke(int event, const report::EventArgs& args) override;

    // Advises `sink` on the report (once; a second connect first disconnects) and keeps the cookie.
    static void Connect(const std::shared_ptr<CGridppReportEventImpl>& sink, report::Report report);
    void Disconnect();
    bool IsConnected() const { return m_cookie != 0; }

protected:
    virtual void OnEvent1() {}
    virtual void OnEvent2() {}
    virtual void OnEvent3() {}
    virtual void OnEvent4(const CString& /*text*/) {}
    virtual void OnEvent20(const report::Object& /*object*/) {}
    virtual void OnEvent22(const report::Object& /*object*/) {}
    virtual void OnEvent23(const report::Object& /*object*/) {}
    virtual void OnEvent24(const report::Object& /*first*/, const report::Object& /*second*/, int, int, int, int) {}
    virtual void OnEvent30() {}
    virtual void OnEvent31() {}
    virtual void OnEvent32(const report::Object& /*object*/) {}
    virtual void OnEvent33(const report::Object& /*object*/) {}
    virtual void OnEvent34() {}
    virtual void OnEvent35() {}
    virtual void OnEvent36() {}
    virtual void OnEvent37() {}
    virtual void OnEvent40() {}
    virtual void OnEvent41() {}
    virtual void OnEvent42(int /*value*/) {}
    virtual void OnEvent43() {}
    virtual void OnEvent50(const report::Object& /*object*/) {}
    virtual void OnEvent51(const report::Object& /*object*/) {}
    virtual void OnEvent60(const report::Object& /*object*/) {}
    virtual void OnEvent65(const report::Object& /*object*/, const CString& /*text*/, bool /*flag*/) {}

private:
    report::Report m_report;
    int m_cookie = 0;
};
