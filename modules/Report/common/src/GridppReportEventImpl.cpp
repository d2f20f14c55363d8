/*
 * Turns a report's numbered events into calls of virtual handlers and manages the subscription
 * behind them. Connect stores the report and its cookie in the sink, Invoke dispatches what
 * arrives, and Disconnect hands the cookie back and lets go of the report.
 */
#include "ReportCommon/GridppReportEventImpl.h"

void CGridppReportEventImpl::Invoke(int event, const report::EventArgs& a)
{
    switch (event) {
    case 1: OnEvent1(); break;
    case 2: OnEvent2(); break;
    case 3: OnEvent3(); break;
    case 4: OnEvent4(a.text); break;
    case 20: OnEvent20(a.object); break;
    case 22: OnEvent22(a.object); break;
    case 23: OnEvent23(a.object); break;
    // Only one object and one number are passed on; the handler's other parameters get an empty
    // object and zeros.
    case 24: OnEvent24(a.object, report::Object(), a.number, 0, 0, 0); break;
    case 30: OnEvent30(); break;
    case 31: OnEvent31(); break;
    case 32: OnEvent32(a.object); break;
    case 33: OnEvent33(a.object); break;
    case 34: OnEvent34(); break;
    case 35: OnEvent35(); break;
    case 36: OnEvent36(); break;
    case 37: OnEvent37(); break;
    case 40: OnEvent40(); break;
    case 41: OnEvent41(); break;
    case 42: OnEvent42(a.number); break;
    case 43: OnEvent43(); break;
    case 50: OnEvent50(a.object); break;
    case 51: OnEvent51(a.object); break;
    case 60: OnEvent60(a.object); break;
    case 65: OnEvent65(a.object, a.text, a.flag); break;
    default: break;
    }
}

void CGridppReportEventImpl::Connect(const std::shared_ptr<CGridppReportEventImpl>& sink, report::Report report)
{
    if (!sink || !report) return;
    // Must precede the new Advise, which overwrites the cookie needed to end the earlier
    // subscription.
    sink->Disconnect();
    sink->m_report = report;
    sink->m_cookie = report.Advise(sink);
}

void CGridppReportEventImpl::Disconnect()
{
    if (m_cookie != 0 && m_report) m_report.Unadvise(m_cookie);
    // Cookie 0 means not connected, so a repeated Disconnect unadvises nothing.
    m_cookie = 0;
    m_report = report::Report();
}
