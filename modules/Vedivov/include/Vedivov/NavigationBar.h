#pragma once

#include <functional>
#include <vector>

#include "Vedivov/VedivovTime.h"
#include "os/CString.h"
#include "os/Export.h"
#include "uikit/Bars.h"
#include "uikit/DateTimeCtrl.h"

namespace KVX_VEDIVOV {

// The five playback speeds: their texts and ticks a second (a tick is a day).
struct VedivovSpeed {
    const wchar_t* text;
    int ticksPerSecond;
};
KVX_API const std::vector<VedivovSpeed>& VedivovSpeeds();

// The bar's controls.
constexpr int kCmdSpeed = 3001;
constexpr int kCmdTimeControl = 3051;
constexpr int kNavigationRowHeight = 65;

// The navigation bar at the bottom of the cockpit: the playback state (period, current time,
// loaded-until time, speed, paused) and the cockpit's time subject. Times never pass the loaded-until
// time: Notify pulls a later current time back to it and announces nothing. On screen it paints
// itself, 65 pixels high: the progress strip across the top (loaded part, played part, knob; a
// press or a drag in it seeks, under the hand cursor) and the centred cluster of the speed list,
// stop, previous, play or pause, next, the date-time control and settings.
class KVX_API CNavigationBar : public uikit::ToolBar, public IVedivovSubject {
public:
    CNavigationBar(int id, bool hasSettingsButton = true);

    // Inserts the controls, selects "1X", shows the current time in the time control and loads the
    // pictures; once, before the bar goes on screen.
    void BuildButtons();
    // The index of a command's control on the bar, -1 when it has none.
    int IndexOf(int command) const;
    uikit::DateTimeCtrl& GetTimeControl() { return m_timeControl; }
    // Speed index := the speed list's selection.
    void UpdateSpeed();
    // Current time differs from the period start.
    bool CanStop() const { return m_current != m_start; }
    // The strip's hit band (client pixels) of a bar `width` wide.
    static uikit::Rect StripBand(int width);
    bool IsDragging() const { return m_dragging; }

    void Attach(IVedivovObserver* observer) override;
    void Detach(IVedivovObserver* observer) override;
    void Notify() override;
    const std::vector<IVedivovObserver*>& GetObservers() const { return m_observers; }

    // The period played; the current and loaded-until times go to its start.
    void SetPeriod(const COleDateTime& start, const COleDateTime& end);
    void SetLoadedUntil(const COleDateTime& until);
    // What gives the period of a time type (0 plan, 1 actual, 2 whole, 3 none); false when it has none.
    using PeriodSource = std::function<bool(int type, COleDateTime& start, COleDateTime& end)>;
    // The type and, when the source gives one, its period; the dates stay as they were otherwise.
    void LoadPeriod(int type, const PeriodSource& periodOf);
    // A changed type: its period loaded, the bar painted whole and Reset. The same type does nothing.
    void SetTimeType(int type, const PeriodSource& periodOf);
    int GetTimeType() const { return m_timeType; }
    // Whole days of the period (half a second added, truncated).
    double WholeDays() const;
    // The percent of t in the period (100 when the period is under a day).
    double PercentOf(const COleDateTime& t) const;

    // One day on (from the end: back to the start, playing); false when the end is reached.
    bool Tick();
    void StepForward();
    void StepBackward();
    // Back to the period start, paused.
    void Reset();
    // The typed time: outside the period a message and the control back at the current time; false
    // then. ApplyTypedTime() takes the time control's value.
    bool ApplyTypedTime(const COleDateTime& t);
    bool ApplyTypedTime() { return ApplyTypedTime(m_timeControl.GetTime()); }
    // A press in the strip at x of a bar W wide.
    void SeekTo(int x, int width);

    void SetSpeedIndex(int index);
    int GetSpeedIndex() const { return m_speed; }
    // The speed's ticks a second (a tick is a day).
    int GetTicksPerSecond() const { return VedivovSpeeds()[size_t(m_speed)].ticksPerSecond; }

    const COleDateTime& GetCurrentTime() const { return m_current; }
    const COleDateTime& GetPeriodStart() const { return m_start; }
    const COleDateTime& GetPeriodEnd() const { return m_end; }
    const COleDateTime& GetLoadedUntil() const { return m_loadedUntil; }
    double GetProgress() const { return m_progress; }
    double GetLoaded() const { return m_loaded; }
    bool IsPaused() const { return m_paused; }
    void SetPaused(bool paused);
    bool IsPreviousEnabled() const { return m_previousEnabled; }
    bool IsNextEnabled() const { return m_nextEnabled; }
    bool IsSettingsEnabled() const { return m_settingsEnabled; }
    void SetSettingsEnabled(bool enabled);

protected:
    void OnFillBackground(uikit::ItemPainter& painter, uikit::Size client) override;
    void AdjustLocations(uikit::Size client) override;
    void OnBarMouse(unsigned message, unsigned keys, uikit::Point p) override;

private:
    void SetProgress(double percent);
    void Apply();
    // The buttons' enabled states from the flags, the time control at the current time, painted again.
    void ShowState();
    void DrawButton(uikit::ItemPainter& painter, int index);
    bool m_hasSettings;
    bool m_dragging = false;
    uikit::DateTimeCtrl m_timeControl{kCmdTimeControl};
    std::vector<IVedivovObserver*> m_observers;
    COleDateTime m_start;
    COleDateTime m_end;
    COleDateTime m_current;
    COleDateTime m_loadedUntil;
    double m_progress = 0;
    double m_loaded = 0;
    int m_speed = 2;
    int m_timeType = 2;
    bool m_paused = true;
    bool m_previousEnabled = true;
    bool m_nextEnabled = true;
    bool m_settingsEnabled = true;
};

}  // namespace KVX_VEDIVOV
