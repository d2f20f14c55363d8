#include "Vedivov/NavigationBar.h"

#include <algorithm>
#include <cmath>

#include "uikit/Prompter.h"

namespace KVX_VEDIVOV {

namespace {

COleDateTime Days(const COleDateTime& t, double days)
{
    return COleDateTime(t.m_dt + days);
}

}  // namespace

const std::vector<VedivovSpeed>& VedivovSpeeds()
{
    static const std::vector<VedivovSpeed> kSpeeds = {{L"0.25X", 1}, {L"0.5X", 3}, {L"1X", 7}, {L"2X", 14}, {L"4X", 30}};
    return kSpeeds;
}

CNavigationBar::CNavigationBar(int id) : uikit::ToolBar(id) {}

void CNavigationBar::Attach(IVedivovObserver* observer)
{
    if (observer) m_observers.push_back(observer);
}

void CNavigationBar::Detach(IVedivovObserver* observer)
{
    auto it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it != m_observers.end()) m_observers.erase(it);
}

void CNavigationBar::Notify()
{
    if (m_current > m_loadedUntil) {
        m_current = m_loadedUntil;
        return;
    }
    for (IVedivovObserver* observer : m_observers) observer->OnTimeChanged(m_current);
}

void CNavigationBar::SetPeriod(const COleDateTime& start, const COleDateTime& end)
{
    m_start = start;
    m_end = end;
    m_current = start;
    m_loadedUntil = start;
    m_loaded = PercentOf(start);
    m_progress = 0;
}

void CNavigationBar::SetLoadedUntil(const COleDateTime& until)
{
    m_loadedUntil = until;
    m_loaded = std::clamp(PercentOf(until), 0.0, 100.0);
}

double CNavigationBar::PercentOf(const COleDateTime& t) const
{
    const double days = std::floor(m_end.m_dt - m_start.m_dt);
    if (days <= 0) return 100;
    return (t.m_dt - m_start.m_dt) * 100 / days;
}

void CNavigationBar::SetProgress(double percent)
{
    m_progress = std::min(std::clamp(percent, 0.0, 100.0), m_loaded);
}

bool CNavigationBar::Tick()
{
    if (m_progress >= 100) {
        m_current = m_start;
        m_paused = false;
    } else {
        m_current = std::min(Days(m_current, 1), m_end);
    }
    m_previousEnabled = m_nextEnabled = true;
    const double progress = PercentOf(m_current);
    bool going = true;
    if (progress >= 100) {
        m_paused = true;
        m_nextEnabled = false;
        m_settingsEnabled = true;
        going = false;
    }
    SetProgress(progress);
    Notify();
    return going;
}

void CNavigationBar::Apply()
{
    const double progress = PercentOf(m_current);
    if (progress >= 100) {
        m_settingsEnabled = true;
        m_paused = true;
    }
    SetProgress(progress);
    Notify();
}

void CNavigationBar::StepForward()
{
    m_current = Days(m_current, 7);
    if (m_current > m_end) {
        m_current = m_end;
        m_nextEnabled = false;
    }
    m_previousEnabled = true;
    Apply();
}

void CNavigationBar::StepBackward()
{
    m_current = Days(m_current, -7);
    if (m_current < m_start) {
        m_current = m_start;
        m_previousEnabled = false;
    }
    m_nextEnabled = true;
    Apply();
}

void CNavigationBar::Reset()
{
    m_paused = true;
    m_current = m_start;
    m_previousEnabled = false;
    SetProgress(0);
    Notify();
}

bool CNavigationBar::ApplyTypedTime(const COleDateTime& typed)
{
    if (typed == m_current) return true;
    if (typed < m_start || typed > m_end) {
        uikit::MessageBox(L"请输入介于开始时间与结束时间之间的时间！", L"驾驶舱", uikit::MB_OK | uikit::MB_ICONWARNING);
        return false;
    }
    m_current = std::min(typed, m_loadedUntil);
    const double progress = PercentOf(m_current);
    if (progress >= 100) m_paused = true;
    SetProgress(progress);
    Notify();
    return true;
}

void CNavigationBar::SeekTo(int x, int width)
{
    const int p = width > 20 ? (x - 10) * 100 / (width - 20) : 0;
    SetProgress(p);
    const double days = std::floor(m_end.m_dt - m_start.m_dt);
    m_current = Days(m_start, std::floor(days * m_progress / 100));
    Notify();
    if (m_progress >= 100) m_paused = true;
}

void CNavigationBar::SetSpeedIndex(int index)
{
    m_speed = std::clamp(index, 0, int(VedivovSpeeds().size()) - 1);
}

}  // namespace KVX_VEDIVOV
