#include "FormBuilder/DatePicker.h"

#include <clocale>
#include <ctime>
#include <cwchar>
#include <string>

namespace GUI {

std::vector<CString> GUICalendar::DayNames() const
{
    const char* current = std::setlocale(LC_TIME, nullptr);
    const std::string saved = current ? current : "C";
    std::setlocale(LC_TIME, "");
    std::vector<CString> names;
    std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    for (int i = 0; i < 7; ++i) {
        // The calendar's column numbering starts on Monday, the clock's weekdays on Sunday.
        const int wanted = (i + GetFirstDayOfWeek() + 1) % 7;
        std::tm day = today;
        day.tm_mday += (wanted - today.tm_wday + 7) % 7;
        std::mktime(&day);
        wchar_t text[64] = {};
        CString name;
        if (std::wcsftime(text, 64, L"%a", &day) > 0) name = CString(text).Right(1);
        names.push_back(name);
    }
    std::setlocale(LC_TIME, saved.c_str());
    return names;
}

void GUICalendar::OnBeforeDrawMonth(int, int, std::vector<CString>& captions) const
{
    std::vector<CString> names = DayNames();
    for (size_t i = 0; i < names.size() && i < captions.size(); ++i)
        if (!names[i].IsEmpty()) captions[i] = names[i];
}

uikit::Rect GUICalendar::PlaceUnder(const uikit::Rect& owner, uikit::Size size, const uikit::Rect& work)
{
    // Shifted forward when it starts before the area, else back when it ends after it.
    auto into = [](int& first, int& last, int areaFirst, int areaLast) {
        const int shift = first < areaFirst ? areaFirst - first : last > areaLast ? areaLast - last : 0;
        first += shift;
        last += shift;
    };
    uikit::Rect r{owner.right - size.cx, owner.bottom, owner.right, owner.bottom + size.cy};
    into(r.left, r.right, work.left, work.right);
    into(r.top, r.bottom, work.top, work.bottom);
    return r;
}

void GUIDateTimeCtrl::PressDropButton()
{
    if (!HasDropButton()) return;
    if (IsDroppedDown()) CloseUp();
    else DropDown();
}

}  // namespace GUI
