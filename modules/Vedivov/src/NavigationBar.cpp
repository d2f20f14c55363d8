/*
 * Draws a playback bar with a progress strip over a centred cluster of buttons, and keeps the
 * current time behind it. Ticks, steps and typed times set m_current and turn it into a percentage
 * with PercentOf, while a click on the strip goes from percentage to time. Each route then passes
 * through SetProgress, Notify and ShowState, which move the strip, tell the observers and refresh
 * the controls. The loaded limit caps both strip and time, so playback cannot run ahead of the
 * data. Buttons come from BuildButtons, and a period must be set before percentages have a
 * meaning.
 */
#include "Vedivov/NavigationBar.h"

#include <algorithm>
#include <cmath>

#include "Vedivov/VedivovFrame.h"
#include "uikit/Application.h"
#include "uikit/Bitmaps.h"
#include "uikit/Prompter.h"
#include "uikit/WindowInput.h"

namespace KVX_VEDIVOV {

namespace {

// m_dt counts days as a double, so adding 7 moves a week on and keeps the time of day.
COleDateTime Days(const COleDateTime& t, double days) { return COleDateTime(t.m_dt + days); }

// The strip: 9 pixels high from y = 2; its hit band from 2 to 17.
constexpr int kStripTop = 2;
constexpr int kStripHeight = 9;
constexpr int kBandBottom = 17;
// The cluster: 146 pixels left of the middle, 14 down, buttons centred in a 43-pixel band; the time
// control 11 lower and 20 high, settings 40 further right; separators 8 wide.
constexpr int kClusterLeft = 146;
constexpr int kClusterTop = 14;
constexpr int kClusterBand = 43;
constexpr int kTimeLower = 11;
constexpr int kTimeHeight = 20;
constexpr int kSettingsRight = 40;
constexpr int kSeparatorWidth = 8;
constexpr int kSpeedWidth = 55;
constexpr int kSpeedHeight = 20;
constexpr int kTimeWidth = 105;
constexpr int kGlow = 5;
constexpr int kDateFontHeight = 12;

// A strip of equal cells, cut from a PNG resource.
struct Cells {
    uikit::ImageList list;
    Cells(const wchar_t* name, uikit::Size cell) : list(cell) { uikit::LoadPngResource(list, name); }
    const uikit::Picture* Get(int index) const { return list.Get(index); }
    uikit::Size Size() const { return list.GetImageSize(); }
};

// Each row of cells is indexed by a button's look. The strip pictures are loaded whole, since
// Stretch fits them to the bar's width at each paint.
struct NavPictures {
    Cells stopBack{L"IDB_BTN_NORMAL", {25, 25}};
    Cells stopIcon{L"IDB_NAVI_STOP_ICON", {25, 25}};
    Cells prevBack{L"IDB_NAVI_PREV", {54, 27}};
    Cells prevIcon{L"IDB_NAVI_PREV_ICON", {54, 25}};
    Cells play{L"IDB_NAVI_PLAY", {42, 43}};
    Cells playing{L"IDB_NAVI_PLAY_ICON", {42, 43}};
    Cells glow{L"IDB_NAVI_PLAY_H", {52, 52}};
    Cells nextBack{L"IDB_NAVI_NEXT", {54, 27}};
    Cells nextIcon{L"IDB_NAVI_NEXT_ICON", {54, 25}};
    Cells setting{L"IDB_SETTING", {22, 22}};
    Cells settingBack{L"IDB_SET_BACK", {22, 22}};
    uikit::Picture stripBack = uikit::Picture::Load(uikit::PngResourcePath(L"IDB_NAVI_PROGRESS_BACK"));
    uikit::Picture stripLoaded = uikit::Picture::Load(uikit::PngResourcePath(L"IDB_NAVI_PROGRESS_CACHE"));
    uikit::Picture stripPlayed = uikit::Picture::Load(uikit::PngResourcePath(L"IDB_NAVI_PROGRESS_ICON"));
    uikit::Picture knob = uikit::Picture::Load(uikit::PngResourcePath(L"IDB_NAVI_PROGRESS_ICON_R"));
    uikit::Picture cluster = uikit::Picture::Load(uikit::PngResourcePath(L"IDB_BACK_NAVI_CTRL"));
};

const NavPictures& Pictures()
{
    // Loaded at the first call and kept until the process ends. Layout needs the pictures as well
    // as painting, because the button sizes come from the cells.
    static const NavPictures pictures;
    return pictures;
}

// A renderer's picture stretched to `width`: the corners kept, the middle columns repeated.
uikit::Picture Stretch(const uikit::Picture& source, int width, int left, int right)
{
    uikit::Picture out;
    if (source.IsEmpty() || width <= 0) return out;
    out.width = width;
    out.height = source.height;
    out.rgba.resize(size_t(width) * size_t(source.height) * 4);
    // At least 1, or the modulo below would divide by zero when the two caps cover the whole
    // source.
    const int middle = std::max(1, source.width - left - right);
    for (int x = 0; x < width; ++x) {
        // With a 30-pixel source, caps of 10 and a width of 100, column 25 takes source column 10
        // + 15 % 10 = 15, and column 95 takes 30 - 5 = 25 from the right cap.
        int from = x < left ? x : x >= width - right ? source.width - (width - x) : left + (x - left) % middle;
        // Keeps the column inside the picture when the source is narrower than its caps.
        from = std::clamp(from, 0, source.width - 1);
        for (int y = 0; y < source.height; ++y)
            std::copy_n(&source.rgba[(size_t(y) * size_t(source.width) + size_t(from)) * 4], 4,
                        &out.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]);
    }
    return out;
}

void DrawCell(uikit::ItemPainter& painter, const Cells& cells, int index, uikit::Point at)
{
    if (const uikit::Picture* p = cells.Get(index)) painter.DrawPicture(*p, at);
}

}  // namespace

const std::vector<VedivovSpeed>& VedivovSpeeds()
{
    static const std::vector<VedivovSpeed> kSpeeds = {
        {L"0.25X", 1}, {L"0.5X", 3}, {L"1X", 7}, {L"2X", 14}, {L"4X", 30}};
    return kSpeeds;
}

CNavigationBar::CNavigationBar(int id, bool hasSettingsButton) : uikit::ToolBar(id), m_hasSettings(hasSettingsButton)
{
    SetSelfDrawn(true);
    SetRowHeight(kNavigationRowHeight);
    m_timeControl.SetFormat(L"yyyy-MM-dd");
    // A change in the time control arrives as an ordinary bar command, like a button press.
    m_timeControl.SetChangeHandler([this] { OnCommand(kCmdTimeControl); });
}

void CNavigationBar::BuildButtons()
{
    // A second call adds nothing, so the buttons cannot be doubled.
    if (GetCount() > 0) return;
    std::vector<CString> speeds;
    for (const VedivovSpeed& speed : VedivovSpeeds()) speeds.emplace_back(speed.text);
    AppendCombo(kCmdSpeed, speeds, m_speed, kSpeedWidth);
    SetToolTip(IndexOf(kCmdSpeed), L"播放速度");
    AppendSeparator();
    AppendSeparator();
    AppendButton(kCmdStop, -1, L"Stop");
    SetToolTip(IndexOf(kCmdStop), L"重置");
    AppendSeparator();
    AppendButton(kCmdPrevious, -1, L"Previous");
    SetToolTip(IndexOf(kCmdPrevious), L"慢进");
    AppendButton(kCmdPlay, -1, L"Play");
    SetToolTip(IndexOf(kCmdPlay), L"播放");
    AppendButton(kCmdNext, -1, L"Next");
    SetToolTip(IndexOf(kCmdNext), L"快进");
    AppendSeparator();
    AppendSeparator();
    AppendWindow(kCmdTimeControl, &m_timeControl, kTimeWidth);
    SetToolTip(IndexOf(kCmdTimeControl), L"时间控件");
    if (m_hasSettings) AppendButton(kCmdSettings, -1, L"设置");
    // The time and the enabled flags may have been set before the buttons existed, so they are
    // brought to the controls here.
    m_timeControl.SetTime(m_current);
    ShowState();
}

int CNavigationBar::IndexOf(int command) const
{
    // Separators are passed over, so their id is not compared. The answer is -1 for a command that
    // was not added, such as settings on a bar without that button.
    for (int i = 0; i < GetCount(); ++i)
        if (!GetButton(i).separator && GetButton(i).id == command) return i;
    return -1;
}

// Takes the list's selection into m_speed, the opposite direction to SetSpeedIndex. Without a list
// or a selection the old speed stays.
void CNavigationBar::UpdateSpeed()
{
    const int index = IndexOf(kCmdSpeed);
    if (index >= 0 && GetButton(index).selected >= 0)
        m_speed = std::clamp(GetButton(index).selected, 0, int(VedivovSpeeds().size()) - 1);
}

void CNavigationBar::SetPaused(bool paused)
{
    m_paused = paused;
    ShowState();
}

void CNavigationBar::SetSettingsEnabled(bool enabled)
{
    m_settingsEnabled = enabled;
    ShowState();
}

void CNavigationBar::ShowState()
{
    // Lets the setters run before BuildButtons; they then only store their values.
    if (GetCount() == 0) return;
    SetButtonState(IndexOf(kCmdStop), CanStop(), false);
    SetButtonState(IndexOf(kCmdPrevious), m_previousEnabled, false);
    SetButtonState(IndexOf(kCmdNext), m_nextEnabled, false);
    if (m_hasSettings) SetButtonState(IndexOf(kCmdSettings), m_settingsEnabled, false);
    // The play button pauses while the model plays, and says so.
    SetToolTip(IndexOf(kCmdPlay), m_paused ? L"播放" : L"暂停");
    if (m_timeControl.GetTime() != m_current) m_timeControl.SetTime(m_current);
    Invalidate();
}

uikit::Rect CNavigationBar::StripBand(int width) { return uikit::Rect{0, kStripTop, width, kBandBottom}; }

void CNavigationBar::AdjustLocations(uikit::Size client)
{
    // The kit's own layout: left to right at each control's size.
    const NavPictures& pictures = Pictures();
    // The cluster hangs on the middle of the client area, so the buttons move with every change of
    // width.
    const int originX = client.cx / 2 - kClusterLeft;
    int x = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const Button& b = GetButton(i);
        int width = kSeparatorWidth, height = 0;
        if (b.combo) {
            width = kSpeedWidth;
            height = kSpeedHeight;
        } else if (b.window) {
            width = kTimeWidth;
            height = kTimeHeight;
        } else if (!b.separator) {
            const Cells& cells = b.id == kCmdStop       ? pictures.stopBack
                                 : b.id == kCmdPrevious ? pictures.prevBack
                                 : b.id == kCmdPlay     ? pictures.play
                                 : b.id == kCmdNext     ? pictures.nextBack
                                                        : pictures.setting;
            // Previous and next count one pixel less than their pictures and play two less, which
            // makes 53, 40 and 53 from 54, 42 and 54. DrawButton relies on these widths for its
            // overlap.
            width = cells.Size().cx - (b.id == kCmdPrevious || b.id == kCmdNext ? 1 : b.id == kCmdPlay ? 2 : 0);
            height = cells.Size().cy;
        }
        uikit::Rect r{x + originX, kClusterTop + (kClusterBand - height) / 2, x + originX + width, 0};
        r.bottom = r.top + height;
        // The top starts at 14 + (43 - 20) / 2 = 25, goes down 11 to 36 and up (20 + 12) / 2 = 16,
        // so the control stands from 20 to 40.
        if (b.window) {
            r.top += kTimeLower;
            r.top -= (height + 12) / 2;
            r.bottom = r.top + kTimeHeight;
        }
        // Only the rectangle shifts; x is left alone, so a button added after this one would not
        // move with it.
        if (b.id == kCmdSettings) {
            r.left += kSettingsRight;
            r.right += kSettingsRight;
        }
        // A separator keeps its width for the spacing but gets no height.
        SetButtonRect(i, b.separator ? uikit::Rect{r.left, 0, r.right, 0} : r);
        x += width;
    }
}

void CNavigationBar::DrawButton(uikit::ItemPainter& painter, int index)
{
    // IndexOf gives -1 for a button the bar does not have, and the paint loop passes that straight
    // in.
    if (index < 0) return;
    const NavPictures& pictures = Pictures();
    const Button& b = GetButton(index);
    const int look = GetButtonLook(index);
    uikit::Rect r = GetButtonRect(index);
    // Previous one pixel wider on the right, next on the left, play on both: they overlap.
    if (b.id == kCmdNext || b.id == kCmdPlay) r.left -= 1;
    const uikit::Point at{r.left, r.top};
    const int icon = look == 0 ? 1 : 0;
    switch (b.id) {
    case kCmdStop:
        DrawCell(painter, pictures.stopBack, look, at);
        DrawCell(painter, pictures.stopIcon, icon, at);
        break;
    case kCmdPrevious:
        DrawCell(painter, pictures.prevBack, look, at);
        DrawCell(painter, pictures.prevIcon, icon, at);
        break;
    case kCmdNext:
        DrawCell(painter, pictures.nextBack, look, at);
        DrawCell(painter, pictures.nextIcon, icon, at);
        break;
    case kCmdPlay:
        // The glow is 52 pixels wide against 42 for the button, so it starts 5 to the left and
        // above. It is drawn first so that the button covers its middle.
        if (look == 2) DrawCell(painter, pictures.glow, 0, uikit::Point{r.left - kGlow, r.top - kGlow});
        DrawCell(painter, m_paused ? pictures.play : pictures.playing, look, at);
        break;
    case kCmdSettings: DrawCell(painter, look == 1 ? pictures.setting : pictures.settingBack, 0, at); break;
    default: break;
    }
}

void CNavigationBar::OnFillBackground(uikit::ItemPainter& painter, uikit::Size client)
{
    const NavPictures& pictures = Pictures();
    const int w = client.cx, h = client.cy;
    painter.DrawPicture(Stretch(pictures.stripBack, w, 10, 10), uikit::Point{0, kStripTop});
    // With w = 1020 and 50 percent, played is 500: the played piece covers 510 pixels and the
    // knob's right edge is at 520. At 100 percent the knob ends exactly at w.
    const int played = int((w - 20) * m_progress / 100);
    const int loadedEnd = int((w - 8) * m_loaded / 100);
    // The loaded piece begins where the played one ends, and is left out when it would have no
    // width.
    if (loadedEnd > played)
        painter.DrawPicture(Stretch(pictures.stripLoaded, loadedEnd - played, 9, 1), uikit::Point{played, kStripTop});
    if (played > 0) {
        painter.DrawPicture(Stretch(pictures.stripPlayed, played + 10, 9, 1), uikit::Point{0, kStripTop});
        painter.DrawPicture(pictures.knob, uikit::Point{played + 20 - pictures.knob.width, kStripTop});
    }
    painter.DrawPicture(pictures.cluster, uikit::Point{(w - pictures.cluster.width) / 2, 0});
    // Painted after the cluster picture, which would otherwise cover the buttons. The order also
    // matters among them, since next overlaps play by a pixel.
    for (int command : {kCmdStop, kCmdPrevious, kCmdPlay, kCmdNext, kCmdSettings})
        DrawButton(painter, IndexOf(command));
    painter.SetFontFace(uikit::MapFontName(L"宋体"), kDateFontHeight, false);
    const CString first = m_start.Format(L"%Y-%m-%d"), last = m_end.Format(L"%Y-%m-%d");
    painter.DrawText(uikit::Rect{3, h / 2 - 6, 103, h / 2 + 14}, first, uikit::Rgb(0, 0, 0), false);
    const int lastWidth = painter.GetTextWidth(last);
    // Right-aligned to 5 pixels from the edge, but never starting left of w - 105. With w = 1020,
    // a text 60 wide starts at 955 and one 120 wide at 915.
    painter.DrawText(uikit::Rect{std::max(w - 105, w - 5 - lastWidth), h / 2 - 6, w - 5, h / 2 + 14}, last,
                     uikit::Rgb(0, 0, 0), false);
    painter.SetFontFace(L"", 0, false);
}

void CNavigationBar::OnBarMouse(unsigned message, unsigned keys, uikit::Point p)
{
    (void)keys;
    const uikit::Size client = GetClientSize();
    const bool inBand = StripBand(client.cx).Contains(p);
    if (message == uikit::WM_MOUSEMOVE || message == uikit::WM_LBUTTONDOWN)
        uikit::SetWindowCursor(*this, inBand ? uikit::Cursor::Hand : uikit::Cursor::Arrow);
    switch (message) {
    case uikit::WM_LBUTTONDOWN:
        if (inBand) {
            m_dragging = true;
            SeekTo(p.x, client.cx);
        }
        break;
    case uikit::WM_MOUSEMOVE:
        // Leaving the band does not end the drag: seeking pauses and goes on when the pointer
        // comes back with the button still down. Releasing the button or leaving the bar ends it.
        if (m_dragging && inBand) SeekTo(p.x, client.cx);
        break;
    case uikit::WM_LBUTTONUP: m_dragging = false; break;
    case uikit::WM_MOUSELEAVE:
        m_dragging = false;
        uikit::SetWindowCursor(*this, uikit::Cursor::Arrow);
        break;
    default: break;
    }
}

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
    // A time past the loaded data is pulled back and the observers hear nothing, so they are never
    // asked to show a day that has not arrived.
    if (m_current > m_loadedUntil) {
        m_current = m_loadedUntil;
        return;
    }
    // Runs over the live list, so an observer must not attach or detach during its OnTimeChanged.
    for (IVedivovObserver* observer : m_observers) observer->OnTimeChanged(m_current);
}

void CNavigationBar::SetPeriod(const COleDateTime& start, const COleDateTime& end)
{
    m_start = start;
    m_end = end;
    m_current = start;
    m_loadedUntil = start;
    // Needs the new m_start and m_end, so it comes after them. It gives 0, or 100 when the period
    // is shorter than a day. The observers are not told here.
    m_loaded = PercentOf(start);
    m_progress = 0;
    ShowState();
}

void CNavigationBar::SetLoadedUntil(const COleDateTime& until)
{
    // Only the limit moves; the current time and the progress stay until the next tick, step or
    // seek.
    m_loadedUntil = until;
    m_loaded = std::clamp(PercentOf(until), 0.0, 100.0);
    InvalidateRect(StripBand(GetClientSize().cx));
}

void CNavigationBar::LoadPeriod(int type, const PeriodSource& periodOf)
{
    m_timeType = type;
    COleDateTime start, end;
    // When no period is found the old one stays, although the new type is already recorded.
    if (periodOf && periodOf(type, start, end)) SetPeriod(start, end);
}

void CNavigationBar::SetTimeType(int type, const PeriodSource& periodOf)
{
    if (type == m_timeType) return;
    // The period goes first, because Reset returns to m_start and tells the observers that time.
    LoadPeriod(type, periodOf);
    Invalidate();
    Reset();
}

// The half second (0.5 / 86400 of a day) keeps rounding in the stored dates from turning 30 days
// into 29.
double CNavigationBar::WholeDays() const { return std::floor(m_end.m_dt - m_start.m_dt + 0.5 / 86400); }

double CNavigationBar::PercentOf(const COleDateTime& t) const
{
    const double days = WholeDays();
    // A period of no whole day counts as complete, which also avoids a division by zero.
    if (days <= 0) return 100;
    // Not limited to 0..100: day 50 of 200 gives 25, and a time before the start is negative.
    // SetProgress does the limiting.
    return (t.m_dt - m_start.m_dt) * 100 / days;
}

void CNavigationBar::SetProgress(double percent)
{
    // Capped at the loaded share, so 60 percent asked with 45 loaded shows 45.
    m_progress = std::min(std::clamp(percent, 0.0, 100.0), m_loaded);
    InvalidateRect(StripBand(GetClientSize().cx));
}

bool CNavigationBar::Tick()
{
    // A tick at the end starts the period over; otherwise time moves one day, held at the end.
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
    // With 100 days and data up to day 40, a tick from day 40 tries 41: the strip stays at 40,
    // Notify sets the day back, and the true result lets the next tick try again.
    SetProgress(progress);
    Notify();
    ShowState();
    return going;
}

// The common end of both steps. The percentage is taken before Notify, which may still pull the
// time back to the loaded limit.
void CNavigationBar::Apply()
{
    const double progress = PercentOf(m_current);
    if (progress >= 100) {
        m_settingsEnabled = true;
        m_paused = true;
    }
    SetProgress(progress);
    Notify();
    ShowState();
}

void CNavigationBar::StepForward()
{
    m_current = Days(m_current, 7);
    // From day 5 of a 10-day period the step reaches 12 and is set to 10, with next switched off.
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
    // Zero is written directly rather than through PercentOf, which would give 100 for a period
    // shorter than a day.
    SetProgress(0);
    Notify();
    ShowState();
}

bool CNavigationBar::ApplyTypedTime(const COleDateTime& typed)
{
    // The time already shown counts as accepted, without a new notice to the observers.
    if (typed == m_current) return true;
    if (typed < m_start || typed > m_end) {
        uikit::MessageBox(L"请输入介于开始时间与结束时间之间的时间！", L"驾驶舱", uikit::MB_OK | uikit::MB_ICONWARNING);
        // Puts the refused entry back to the current time, so control and bar agree again.
        m_timeControl.SetTime(m_current);
        return false;
    }
    // The range check uses the whole period, so a valid time may still lie beyond the data. It is
    // lowered here, which lets Notify pass it on instead of dropping it.
    m_current = std::min(typed, m_loadedUntil);
    const double progress = PercentOf(m_current);
    if (progress >= 100) m_paused = true;
    SetProgress(progress);
    Notify();
    ShowState();
    return true;
}

void CNavigationBar::SeekTo(int x, int width)
{
    // The strip has a 10-pixel margin at each end. At width 1020, x = 510 gives 50, and x = 0
    // gives -1, which SetProgress raises to 0. Integer division makes the steps whole percents.
    const int p = width > 20 ? (x - 10) * 100 / (width - 20) : 0;
    SetProgress(p);
    // Uses m_progress and not p, because SetProgress has capped it at the loaded share. In a
    // 200-day period 50 percent lands on day 100, and fractions of a day are dropped.
    m_current = Days(m_start, std::floor(WholeDays() * m_progress / 100));
    Notify();
    if (m_progress >= 100) m_paused = true;
    ShowState();
}

void CNavigationBar::SetSpeedIndex(int index)
{
    // An index outside the speed list goes to its nearest end. BuildButtons also takes m_speed as
    // the list's first selection.
    m_speed = std::clamp(index, 0, int(VedivovSpeeds().size()) - 1);
    SetComboSelection(IndexOf(kCmdSpeed), m_speed);
}

}  // namespace KVX_VEDIVOV
