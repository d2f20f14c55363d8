#pragma once

#include <functional>

#include "os/OleDateTime.h"
#include "uikit/Window.h"

namespace uikit {

// A date-time picker: one full date-time value, shown in a display format ("yyyy-MM-dd",
// "yyyy-MM-dd HH:mm:ss", ...). What the format does not show stays in the value: a picker showing
// only the date keeps its time of day, and comparisons of values see it.
class KVX_API DateTimeCtrl : public Window {
public:
    explicit DateTimeCtrl(int id = 0);

    // The value; setting it from code notifies nobody.
    void SetTime(const COleDateTime& time);
    COleDateTime GetTime() const { return m_time; }
    // Format fields: yyyy yy MM M dd d HH H hh h mm m ss s tt; text in single quotes is literal.
    void SetFormat(const CString& format);
    const CString& GetFormat() const { return m_format; }
    CString GetDisplayText() const;
    // The text in the format read over a value: the fields the format shows come from the text,
    // the rest from the value. False when the text does not read as a date of the format.
    bool ParseDisplayText(const CString& text, COleDateTime& value) const;

    // Input, as the user gives it (nothing while disabled). Typing a text in the format: false when
    // it does not read (the value stays); a changed value notifies.
    bool Type(const CString& text);
    // The drop-down calendar: opening it notifies, a day chosen sets the date (the time of day
    // stays) and notifies a change, closing notifies.
    void DropDown();
    void PickDate(int year, int month, int day);
    void CloseUp();
    bool IsDroppedDown() const { return m_dropped; }

    // The design's notifications: DTN_DATETIMECHANGE, DTN_DROPDOWN, DTN_CLOSEUP.
    void SetChangeHandler(std::function<void()> handler) { m_onChange = std::move(handler); }
    void SetDropDownHandler(std::function<void()> handler) { m_onDropDown = std::move(handler); }
    void SetCloseUpHandler(std::function<void()> handler) { m_onCloseUp = std::move(handler); }

protected:
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;

private:
    friend struct DateTimePeerAccess;
    void Change(const COleDateTime& value);
    COleDateTime m_time;
    CString m_format = L"yyyy-MM-dd";
    bool m_dropped = false;
    std::function<void()> m_onChange;
    std::function<void()> m_onDropDown;
    std::function<void()> m_onCloseUp;
};

}  // namespace uikit
