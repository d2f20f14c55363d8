#pragma once

#include <vector>

#include "Vedivov/VedivovTime.h"
#include "os/CString.h"
#include "os/Export.h"
#include "uikit/Bars.h"

namespace KVX_VEDIVOV {

// The five playback speeds: their texts and ticks a second (a tick is a day).
struct VedivovSpeed {
    const wchar_t* text;
    int ticksPerSecond;
};
KVX_API const std::vector<VedivovSpeed>& VedivovSpeeds();

// The navigation bar at the bottom of the cockpit: the playback state (period, current time,
// loaded-until time, speed, paused) and the cockpit's time subject. Times never pass the loaded-until
// time: Notify pulls a later current time back to it and announces nothing.
class KVX_API CNavigationBar : public uikit::ToolBar, public IVedivovSubject {
public:
    explicit CNavigationBar(int id);

    void Attach(IVedivovObserver* observer) override;
    void Detach(IVedivovObserver* observer) override;
    void Notify() override;
    const std::vector<IVedivovObserver*>& GetObservers() const { return m_observers; }

    // The period played; the current and loaded-until times go to its start.
    void SetPeriod(const COleDateTime& start, const COleDateTime& end);
    void SetLoadedUntil(const COleDateTime& until);
    // The percent of t in the period (100 when the period is under a day).
    double PercentOf(const COleDateTime& t) const;

    // One day on (from the end: back to the start, playing); false when the end is reached.
    bool Tick();
    void StepForward();
    void StepBackward();
    // Back to the period start, paused.
    void Reset();
    // The typed time: outside the period a message and nothing else; false then.
    bool ApplyTypedTime(const COleDateTime& t);
    // A press in the strip at x of a bar W wide.
    void SeekTo(int x, int width);

    void SetSpeedIndex(int index);
    int GetSpeedIndex() const { return m_speed; }
    unsigned GetTimerInterval() const { return 1000u / unsigned(VedivovSpeeds()[size_t(m_speed)].ticksPerSecond); }

    const COleDateTime& GetCurrentTime() const { return m_current; }
    const COleDateTime& GetPeriodStart() const { return m_start; }
    const COleDateTime& GetPeriodEnd() const { return m_end; }
    const COleDateTime& GetLoadedUntil() const { return m_loadedUntil; }
    double GetProgress() const { return m_progress; }
    double GetLoaded() const { return m_loaded; }
    bool IsPaused() const { return m_paused; }
    void SetPaused(bool paused) { m_paused = paused; }
    bool IsPreviousEnabled() const { return m_previousEnabled; }
    bool IsNextEnabled() const { return m_nextEnabled; }
    bool IsSettingsEnabled() const { return m_settingsEnabled; }
    void SetSettingsEnabled(bool enabled) { m_settingsEnabled = enabled; }

private:
    void SetProgress(double percent);
    void Apply();
    std::vector<IVedivovObserver*> m_observers;
    COleDateTime m_start;
    COleDateTime m_end;
    COleDateTime m_current;
    COleDateTime m_loadedUntil;
    double m_progress = 0;
    double m_loaded = 0;
    int m_speed = 2;
    bool m_paused = true;
    bool m_previousEnabled = false;
    bool m_nextEnabled = true;
    bool m_settingsEnabled = true;
};

}  // namespace KVX_VEDIVOV
