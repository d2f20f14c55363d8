/*
 * Turns a date-time picture such as "dd/MM/yyyy" into tokens, and uses the same tokens both to
 * write a value and to read typed text back. Typed text and calendar picks are checked against the
 * limits and then meet in Change, which stores the value, refreshes the box and tells the owner.
 * SetTime skips both the check and the notice. Setters work with or without a peer: state lives in
 * the control, and SyncPeer copies it to the screen once a peer exists. DropDown must run before
 * the calendar is used, as it makes a new one for each drop.
 */
#include "uikit/DateTimeCtrl.h"

#include <langinfo.h>
#include <locale.h>
#include <clocale>
#include <ctime>
#include <cwchar>
#include <cwctype>
#include <vector>

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/popupwin.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "CalendarWx.h"
#include "UiState.h"
#include "WorkArea.h"

namespace uikit {

namespace {

// What a run of one format letter stands for. Case matters: M is month and m minute, H counts 0 to
// 23 and h 1 to 12.
enum class Field { Literal, Year4, Year2, Month, MonthName, MonthShort, Day, Hour24, Hour12, Minute, Second, AmPm };

struct Token {
    Field field = Field::Literal;
    int width = 0;  // 2: zero-padded
    CString text;   // Literal
};

// Splits a format into runs of one repeated character: "dd/MM/yyyy" gives Day (width 2), the
// literal "/", Month (width 2), "/" and Year4. A character with no meaning of its own becomes a
// literal of the whole run.
std::vector<Token> Tokenize(const CString& format)
{
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < format.size()) {
        wchar_t c = format[i];
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        Token t;
        if (c == L'\'') {
            size_t end = format.find(L'\'', i + 1);
            // An unclosed quote takes the rest of the format as text; i then passes the end and
            // the loop stops.
            if (end == CString::npos) end = format.size();
            t.text = format.substr(i + 1, end - i - 1);
            tokens.push_back(t);
            i = end + 1;
            continue;
        }
        switch (c) {
        case L'y': t.field = run >= 4 ? Field::Year4 : Field::Year2; break;
        // Four or more letters give the full month name, three the short one, and one or two the
        // number.
        case L'M': t.field = run >= 4 ? Field::MonthName : run == 3 ? Field::MonthShort : Field::Month; break;
        case L'd': t.field = Field::Day; break;
        case L'H': t.field = Field::Hour24; break;
        case L'h': t.field = Field::Hour12; break;
        case L'm': t.field = Field::Minute; break;
        case L's': t.field = Field::Second; break;
        case L't': t.field = Field::AmPm; break;
        default: t.text = format.substr(i, run); break;
        }
        t.width = run >= 2 ? 2 : 1;
        tokens.push_back(t);
        i += run;
    }
    return tokens;
}

// Runs `fn` with the user's time conventions (LC_TIME, LC_CTYPE for the wide texts) on this thread
// only; the plain locale when the user's cannot be had.
template <typename Fn>
auto WithUserTimeLocale(Fn fn)
{
    locale_t user = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (!user) user = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t previous = uselocale(user);
    // The result is held by value, so nothing in it may point into the locale freed below.
    auto result = fn(user);
    // The thread must leave the locale before it is freed; freeing one still in use is undefined.
    uselocale(previous);
    freelocale(user);
    return result;
}

// The month a name or short name at `text[at]` stands for (compared without case), the longest
// name first; 0 for none.
int ReadMonthName(const CString& text, size_t& at, bool full)
{
    int best = 0;
    size_t bestLength = 0;
    for (int m = 1; m <= 12; ++m) {
        const CString name = MonthName(m, full);
        // Skipping names no longer than the best so far lets a longer name win over one that is
        // merely its beginning, and keeps the first of two equal names. The length test keeps the
        // comparison inside the text.
        if (name.IsEmpty() || name.size() <= bestLength || at + name.size() > text.size()) continue;
        if (os::text::CompareNoCase(std::wstring_view(text).substr(at, name.size()), name) != 0) continue;
        best = m;
        bestLength = name.size();
    }
    // Moves past the name just read; without a match bestLength is 0 and the position stays.
    at += bestLength;
    return best;
}

}  // namespace

// Gives an empty string for a month outside 1 to 12, or when the locale's name does not fit the
// buffer.
CString MonthName(int month, bool full)
{
    if (month < 1 || month > 12) return CString();
    return WithUserTimeLocale([&](locale_t) {
        std::tm day{};
        day.tm_year = 100;
        day.tm_mon = month - 1;
        day.tm_mday = 1;
        wchar_t text[64] = {};
        return std::wcsftime(text, 64, full ? L"%B" : L"%b", &day) > 0 ? CString(text) : CString();
    });
}

// Rewrites the locale's strftime-style date format in the picker's letters: "%m/%d/%Y" becomes
// "MM/dd/yyyy". Other characters are copied, and so is a lone % at the end.
CString UserShortDateFormat()
{
    const std::string posix = WithUserTimeLocale([](locale_t user) {
        const char* format = nl_langinfo_l(D_FMT, user);
        // Copied into a string here because the text belongs to the locale, which is freed before
        // the caller sees the result.
        return std::string(format ? format : "");
    });
    CString out;
    for (size_t i = 0; i < posix.size(); ++i) {
        if (posix[i] != '%' || i + 1 == posix.size()) {
            out += static_cast<wchar_t>(static_cast<unsigned char>(posix[i]));
            continue;
        }
        switch (posix[++i]) {
        case 'Y': out += L"yyyy"; break;
        case 'y': out += L"yy"; break;
        case 'B': out += L"MMMM"; break;
        case 'b':
        case 'h': out += L"MMM"; break;
        case 'm': out += L"MM"; break;
        case 'd': out += L"dd"; break;
        case 'e': out += L"d"; break;
        case 'D': out += L"MM/dd/yy"; break;
        case 'F': out += L"yyyy-MM-dd"; break;
        default: break;  // a field the picker has no notation for
        }
    }
    return out;
}

DateTimeCtrl::DateTimeCtrl(int id) : Window(id), m_time(COleDateTime::GetCurrentTime())
{
    m_min.m_status = COleDateTime::null;
    m_max.m_status = COleDateTime::null;
}

DateTimeCtrl::~DateTimeCtrl() = default;

// Leaves the current time alone even if it falls outside the new limits; they are applied to
// values typed or picked later.
void DateTimeCtrl::SetRange(const COleDateTime& minimum, const COleDateTime& maximum)
{
    m_min = minimum;
    m_max = maximum;
}

// Asks a temporary Calendar, so typed text is judged by the same rule as the days of the dropped
// calendar.
bool DateTimeCtrl::IsInRange(const COleDateTime& value) const
{
    Calendar days;
    days.SetRange(m_min, m_max);
    return days.IsInRange(value);
}

void DateTimeCtrl::ShowDropButton(bool show)
{
    m_dropButton = show;
    if (GetPeer()) SyncPeer();
}

void DateTimeCtrl::SetDrawHook(std::function<void(const COleDateTime&, CString&)> hook)
{
    m_drawHook = std::move(hook);
    if (GetPeer()) SyncPeer();
}

// The display text after the draw hook has had its chance to rewrite it. It may therefore no
// longer follow the format, which is why ParseDisplayText is not its inverse.
CString DateTimeCtrl::GetShownText(const COleDateTime& value) const
{
    CString shown = FormatTime(value);
    if (m_drawHook) m_drawHook(value, shown);
    return shown;
}

std::unique_ptr<Calendar> DateTimeCtrl::CreateCalendar() { return std::make_unique<Calendar>(); }

// An empty rectangle means no preference: PlaceCalendarPopup then uses its fallback point. A
// derived picker overrides this to choose the place.
Rect DateTimeCtrl::PlaceCalendar(const Rect&, Size, const Rect&) const { return Rect{}; }

void PlaceCalendarPopup(const DateTimeCtrl& picker, wxPopupWindow& popup, const wxRect& field, wxPoint fallback)
{
    const wxRect area = WorkAreaOf(popup);
    const wxSize size = popup.GetSize();
    // wxRect's right and bottom are the last pixels inside, while Rect's lie one past them, hence
    // the + 1: x 100 with width 80 has GetRight() 179 and becomes right 180.
    const Rect placed =
        picker.PlaceCalendar(Rect{field.x, field.y, field.GetRight() + 1, field.GetBottom() + 1}, Size{size.x, size.y},
                             Rect{area.x, area.y, area.GetRight() + 1, area.GetBottom() + 1});
    if (placed.Width() > 0) popup.Move(placed.left, placed.top);
    else popup.Position(fallback, wxSize(0, 0));
}

// Sets the value from code: no range check, and m_onChange is not called.
void DateTimeCtrl::SetTime(const COleDateTime& time)
{
    m_time = time;
    if (GetPeer()) SyncPeer();
}

void DateTimeCtrl::SetFormat(const CString& format)
{
    m_format = format;
    if (GetPeer()) SyncPeer();
}

CString DateTimeCtrl::FormatTime(const COleDateTime& time) const
{
    CString out;
    for (const Token& t : Tokenize(m_format)) {
        auto number = [&](int value) { out += CString::Formatted(t.width == 2 ? L"%02d" : L"%d", value); };
        int hour = time.GetHour();
        switch (t.field) {
        case Field::Literal: out += t.text; break;
        case Field::Year4: out += CString::Formatted(L"%04d", time.GetYear()); break;
        case Field::Year2: out += CString::Formatted(L"%02d", time.GetYear() % 100); break;
        case Field::Month: number(time.GetMonth()); break;
        case Field::MonthName: out += MonthName(time.GetMonth(), true); break;
        case Field::MonthShort: out += MonthName(time.GetMonth(), false); break;
        case Field::Day: number(time.GetDay()); break;
        case Field::Hour24: number(hour); break;
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        case Field::Hour12: number(hour % 12 == 0 ? 12 : hour % 12); break;
        case Field::Minute: number(time.GetMinute()); break;
        case Field::Second: number(time.GetSecond()); break;
        case Field::AmPm: out += hour < 12 ? L"AM" : L"PM"; break;
        }
    }
    return out;
}

CString DateTimeCtrl::GetDisplayText() const { return FormatTime(m_time); }

// Reads text by walking the format's tokens along it. Fields the format lacks keep the current
// value's parts, so "HH:mm" changes the time and leaves the date. On failure `value` is untouched.
bool DateTimeCtrl::ParseDisplayText(const CString& text, COleDateTime& value) const
{
    int year = m_time.GetYear(), month = m_time.GetMonth(), day = m_time.GetDay();
    int hour = m_time.GetHour(), minute = m_time.GetMinute(), second = m_time.GetSecond();
    bool pm = hour >= 12;
    bool twelve = false;
    size_t at = 0;
    auto skipBlanks = [&] {
        while (at < text.size() && std::iswspace(text[at])) ++at;
    };
    for (const Token& t : Tokenize(m_format)) {
        if (t.field == Field::Literal) {
            // Separators are read loosely: blanks around them do not matter.
            skipBlanks();
            for (wchar_t c : t.text) {
                if (std::iswspace(c)) continue;
                if (at >= text.size() || text[at] != c) return false;
                ++at;
            }
            continue;
        }
        skipBlanks();
        if (t.field == Field::AmPm) {
            CString rest = text.substr(at, 2);
            if (rest == L"AM" || rest == L"am") pm = false;
            else if (rest == L"PM" || rest == L"pm") pm = true;
            else return false;
            at += 2;
            continue;
        }
        if (t.field == Field::MonthName || t.field == Field::MonthShort) {
            month = ReadMonthName(text, at, t.field == Field::MonthName);
            if (month == 0) return false;
            continue;
        }
        size_t start = at;
        int n = 0;
        while (at < text.size() && std::iswdigit(text[at]) && at - start < 4) n = n * 10 + (text[at++] - L'0');
        if (at == start) return false;
        switch (t.field) {
        case Field::Year4: year = n; break;
        // Two-digit years belong to the 2000s: "24" gives 2024, and a typed "2024" gives the same
        // through the remainder.
        case Field::Year2: year = 2000 + n % 100; break;
        case Field::Month: month = n; break;
        case Field::Day: day = n; break;
        case Field::Hour24: hour = n; break;
        case Field::Hour12:
            // 12 becomes 0 here, so 12 AM ends as 0 and 12 PM as 0 + 12 = 12.
            hour = n % 12;
            twelve = true;
            break;
        case Field::Minute: minute = n; break;
        case Field::Second: second = n; break;
        default: break;
        }
    }
    skipBlanks();
    if (at != text.size()) return false;
    // Added only after the whole text is read, since the AM/PM mark may stand before or after the
    // hour. Without a mark in the format, the current value's half of the day holds.
    if (twelve && pm) hour += 12;
    COleDateTime read;
    if (read.SetDateTime(year, month, day, hour, minute, second) != 0) return false;
    value = read;
    return true;
}

// The box is refreshed even when the value is the same, so a loosely typed entry is rewritten in
// the format. m_time is set before the callback, which can thus read the new value.
void DateTimeCtrl::Change(const COleDateTime& value)
{
    bool changed = value != m_time;
    m_time = value;
    if (GetPeer()) SyncPeer();
    if (changed && m_onChange) m_onChange();
}

bool DateTimeCtrl::Type(const CString& text)
{
    if (!m_enabled) return false;
    COleDateTime value;
    if (!ParseDisplayText(text, value) || !IsInRange(value)) {
        // Refused text is replaced by the value still held.
        if (GetPeer()) SyncPeer();
        return false;
    }
    Change(value);
    return true;
}

void DateTimeCtrl::DropDown()
{
    if (!m_enabled || m_dropped) return;
    // Replaces the calendar of the previous drop, so a pointer to that one must not be kept across
    // drops.
    m_calendar = CreateCalendar();
    m_calendar->SetFirstDayOfWeek(m_firstDay);
    m_calendar->SetRange(m_min, m_max);
    if (m_time.GetStatus() == COleDateTime::valid) m_calendar->SetSelection(m_time);
    m_calendar->SetPickHandler([this](const COleDateTime& day) {
        PickDate(day.GetYear(), day.GetMonth(), day.GetDay());
        CloseUp();
    });
    // Set before the callback, so a DropDown called from it returns at once.
    m_dropped = true;
    if (m_onDropDown) m_onDropDown();
}

// Changes the date and keeps the time of day: picking 5 March with 14:30 set gives 5 March 14:30.
// Without a valid current value the time is midnight.
void DateTimeCtrl::PickDate(int year, int month, int day)
{
    if (!m_enabled) return;
    COleDateTime value;
    bool timed = m_time.GetStatus() == COleDateTime::valid;
    if (value.SetDateTime(year, month, day, timed ? m_time.GetHour() : 0, timed ? m_time.GetMinute() : 0,
                          timed ? m_time.GetSecond() : 0) != 0)
        return;
    if (!IsInRange(value)) return;
    Change(value);
}

// The flag limits m_onCloseUp to one call a drop. The calendar itself stays alive, as this may run
// from its own pick handler.
void DateTimeCtrl::CloseUp()
{
    if (!m_dropped) return;
    m_dropped = false;
    if (m_onCloseUp) m_onCloseUp();
}

// On screen: a text box showing the display text (Enter or leaving it reads what was typed) and a
// button that drops a calendar down.
struct DateTimePeerAccess {
    static wxTextCtrl* Text(const DateTimeCtrl& ctrl)
    {
        // Ids 1 and 2 are the text box and the button made in BuildPeer; SyncPeer finds them by
        // these numbers.
        return ctrl.GetPeer() ? static_cast<wxTextCtrl*>(ctrl.GetPeer()->FindWindow(1)) : nullptr;
    }
};

wxWindow* DateTimeCtrl::BuildPeer(wxWindow* parentPeer)
{
    auto* panel = new wxPanel(parentPeer, wxID_ANY);
    panel->SetFont(KitFont());
    auto* text = new wxTextCtrl(panel, 1, ToWx(GetShownText()), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    auto* drop =
        new wxButton(panel, 2, wxString::FromUTF8("\xE2\x96\xBC"), wxDefaultPosition, wxSize(24, -1), wxBU_EXACTFIT);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(text, 1, wxEXPAND);
    sizer->Add(drop, 0, wxEXPAND);
    panel->SetSizer(sizer);
    auto take = [this, text] {
        CString typed = FromWx(text->GetValue());
        // Text equal to either form was not edited. Without this test, leaving the box untouched
        // would parse the hook's text and might refuse it.
        if (typed != GetDisplayText() && typed != GetShownText()) Type(typed);
    };
    text->Bind(wxEVT_TEXT_ENTER, [take](wxCommandEvent&) { take(); });
    // Typing into the box replaces the whole value.
    text->Bind(wxEVT_SET_FOCUS, [text](wxFocusEvent& e) {
        e.Skip();
        // Deferred until the focus change has been handled, which may set the caret or selection
        // itself.
        text->CallAfter([text] { text->SelectAll(); });
    });
    text->Bind(wxEVT_KILL_FOCUS, [take](wxFocusEvent& e) {
        e.Skip();
        take();
    });
    drop->Bind(wxEVT_BUTTON, [this, drop](wxCommandEvent&) {
        DropDown();
        Calendar* calendar = GetCalendar();
        if (!calendar) return;
        auto* popup = new wxPopupTransientWindow(drop, wxBORDER_SIMPLE);
        wxWindow* view = MakeCalendarWindow(*calendar, popup);
        // Sized before it is placed, because PlaceCalendarPopup works from the popup's size.
        popup->SetClientSize(view->GetSize());
        popup->Bind(wxEVT_SHOW, [this, popup](wxShowEvent& e) {
            e.Skip();
            if (e.IsShown()) return;
            CloseUp();
            // Destroyed later, since this handler is still running on the popup.
            popup->CallAfter([popup] { popup->Destroy(); });
        });
        // A pick closes the calendar up: the popup goes with it.
        calendar->SetPickHandler([this, popup](const COleDateTime& day) {
            PickDate(day.GetYear(), day.GetMonth(), day.GetDay());
            // Dismissed after the calendar's handler has returned. Hiding the popup then runs the
            // show handler above, which calls CloseUp.
            popup->CallAfter([popup] { popup->Dismiss(); });
        });
        const wxRect field = drop->GetParent()->GetScreenRect();
        PlaceCalendarPopup(*this, *popup, field, field.GetBottomLeft() + wxPoint(0, 1));
        popup->Popup();
        wxPoint origin = view->GetScreenPosition();
        // The view's screen position is read only now that the popup has been placed and shown.
        calendar->SetScreenOrigin(Point{origin.x, origin.y});
    });
    return panel;
}

void DateTimeCtrl::SyncPeer()
{
    Window::SyncPeer();
    wxTextCtrl* text = DateTimePeerAccess::Text(*this);
    if (!text) return;
    wxString shown = ToWx(GetShownText());
    // ChangeValue sends no text event, and skipping equal text leaves the caret and selection
    // where they are.
    if (text->GetValue() != shown) text->ChangeValue(shown);
    if (wxWindow* drop = GetPeer()->FindWindow(2); drop && drop->IsShown() != m_dropButton) {
        drop->Show(m_dropButton);
        // Lets the text box take over the hidden button's room, or give it back.
        GetPeer()->Layout();
    }
}

}  // namespace uikit
