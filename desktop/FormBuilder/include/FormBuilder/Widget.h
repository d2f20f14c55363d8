#pragma once

#include "FormBuilder/Contracts.h"
#include "os/Export.h"

// The widget half of a notifying control: its caller tag and its event listener.
namespace GUI {

using AutoUI::IControlBase;

// A caller's listener of widget events. Events reach it only while its enabled flag is set.
class KVX_API INotifyWidgetEvent {
public:
    bool m_bEnable = true;

    virtual ~INotifyWidgetEvent();
    virtual void OnButtonClick(IControlBase*) {}
    virtual void OnComboBoxSelChange(IControlBase*) {}
    virtual void OnEditChange(IControlBase*) {}
    virtual void OnEditKillFocus(IControlBase*) {}
    virtual void OnEditPressEnter(IControlBase*) {}
    virtual void OnEditPressUp(IControlBase*) {}
    virtual void OnEditPressDown(IControlBase*) {}
    virtual void OnGridCellChange(IControlBase*) {}
    virtual void OnGridCellSelChange(IControlBase*) {}
    virtual void OnGridCellDbClick(IControlBase*) {}
    virtual void OnGridBtnClick(IControlBase*) {}
    virtual void OnGridCheckboxClick(IControlBase*) {}
    virtual void OnGridComboboxClick(IControlBase*) {}
    virtual void OnGridColorCtrlClick(IControlBase*) {}
    virtual void OnTabCtrlSelChange(IControlBase*) {}
    virtual bool OnGridComboboxSelChange(IControlBase*) { return false; }
    virtual bool OnTabCtrlSelChanging(IControlBase*) { return false; }
    virtual bool OnTabCtrlSelChangeUserDeal(IControlBase*) { return false; }
    virtual void OnListCtrlSelChange(IControlBase*) {}
    virtual void OnListBoxSelChange(IControlBase*) {}
    virtual void OnListCtrlRClick(IControlBase*) {}
    virtual void OnListCtrlRDBClick(IControlBase*) {}
    virtual void OnListCtrlClick(IControlBase*) {}
    virtual void OnListCtrlDBLClick(IControlBase*) {}
    virtual void OnListCtrlBeginLabelEdit(IControlBase*) {}
    virtual void OnListCtrlEndLabelEdit(IControlBase*) {}
    virtual void OnSliderCtrlReleasedCapture(IControlBase*) {}
    virtual void OnSliderCtrlThumbPosChanged(IControlBase*) {}
    virtual void OnSplitterMoved(IControlBase*) {}
    virtual void OnSizeChanged(IControlBase*) {}
    virtual void OnTreeSelChanged(IControlBase*) {}
    virtual void OnTreeCtrlRClick(IControlBase*) {}
    virtual void OnTreeCtrlEndLabelEdit(IControlBase*) {}
    virtual void OnTreeSelCheckChange(IControlBase*) {}
    virtual void OnLButtonDown(IControlBase*) {}
    virtual void OnLButtonUp(IControlBase*) {}
    virtual void OnRButtonDown(IControlBase*) {}
    virtual bool OnRButtonUp(IControlBase*) { return false; }
    virtual void OnTimerEvent(IControlBase*, unsigned) {}
};

class KVX_API CNotifyWidget {
public:
    CNotifyWidget();
    virtual ~CNotifyWidget();
    CNotifyWidget(const CNotifyWidget&) = default;
    CNotifyWidget& operator=(const CNotifyWidget&) = default;

    void SetType(int type) { m_type = type; }
    int GetType() const { return m_type; }
    void SetMsgListener(INotifyWidgetEvent* listener) { m_listener = listener; }
    INotifyWidgetEvent* GetMsgListener() const { return m_listener; }

    // A timer on the control's own window whose every tick raises OnTimerEvent(control, id), as the
    // design's timer message reaching a wrapper does. False for a control whose window passes no timer
    // on (PassesTimerEvents) or that is no window.
    bool SetTimerEvent(unsigned id, unsigned elapseMs);
    void KillTimerEvent(unsigned id);

protected:
    // The colour button, the extended combo box, the list box and the slider answer false.
    virtual bool PassesTimerEvents() const { return true; }

protected:
    // Each delivers only to a set listener whose enabled flag is set, tested at every event; the
    // bool ones answer false when nothing was delivered.
    void NotifyButtonClick(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnButtonClick, c); }
    void NotifyComboBoxSelChange(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnComboBoxSelChange, c); }
    void NotifyEditChange(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnEditChange, c); }
    void NotifyEditKillFocus(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnEditKillFocus, c); }
    void NotifyEditPressEnter(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnEditPressEnter, c); }
    void NotifyEditPressUp(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnEditPressUp, c); }
    void NotifyEditPressDown(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnEditPressDown, c); }
    void NotifyGridCellChange(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnGridCellChange, c); }
    void NotifyGridCellSelChange(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnGridCellSelChange, c); }
    void NotifyGridCellDbClick(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnGridCellDbClick, c); }
    void NotifyGridBtnClick(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnGridBtnClick, c); }
    void NotifyGridCheckboxClick(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnGridCheckboxClick, c); }
    void NotifyGridComboboxClick(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnGridComboboxClick, c); }
    void NotifyGridColorCtrlClick(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnGridColorCtrlClick, c); }
    void NotifyTabCtrlSelChange(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnTabCtrlSelChange, c); }
    bool NotifyGridComboboxSelChange(IControlBase* c) { return Ask(&INotifyWidgetEvent::OnGridComboboxSelChange, c); }
    bool NotifyTabCtrlSelChanging(IControlBase* c) { return Ask(&INotifyWidgetEvent::OnTabCtrlSelChanging, c); }
    bool NotifyOnTabCtrlSelChangeUserDeal(IControlBase* c)
    {
        return Ask(&INotifyWidgetEvent::OnTabCtrlSelChangeUserDeal, c);
    }
    void NotifyListCtrlSelChange(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnListCtrlSelChange, c); }
    void NotifyListBoxSelChange(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnListBoxSelChange, c); }
    void NotifyListCtrlRClick(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnListCtrlRClick, c); }
    void NotifyListCtrlRDBClick(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnListCtrlRDBClick, c); }
    void NotifyListCtrlClick(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnListCtrlClick, c); }
    void NotifyListCtrlDBLClick(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnListCtrlDBLClick, c); }
    void NotifyListCtrlBeginLabelEdit(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnListCtrlBeginLabelEdit, c); }
    void NotifyListCtrlEndLabelEdit(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnListCtrlEndLabelEdit, c); }
    void NotifySliderCtrlReleasedCapture(IControlBase* c)
    {
        Deliver(&INotifyWidgetEvent::OnSliderCtrlReleasedCapture, c);
    }
    void NotifySliderCtrlThumbPosChanged(IControlBase* c)
    {
        Deliver(&INotifyWidgetEvent::OnSliderCtrlThumbPosChanged, c);
    }
    void NotifySplitterMoved(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnSplitterMoved, c); }
    void NotifySizeChanged(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnSizeChanged, c); }
    void NotifyTreeSelChanged(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnTreeSelChanged, c); }
    void NotifyTreeCtrlRClick(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnTreeCtrlRClick, c); }
    void NotifyTreeCtrlEndLabelEdit(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnTreeCtrlEndLabelEdit, c); }
    void NotifyTreeSelCheckChange(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnTreeSelCheckChange, c); }
    void NotifyLButtonDown(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnLButtonDown, c); }
    void NotifyLButtonUp(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnLButtonUp, c); }
    void NotifyRButtonDown(IControlBase* c) { Deliver(&INotifyWidgetEvent::OnRButtonDown, c); }
    bool NotifyRButtonUp(IControlBase* c) { return Ask(&INotifyWidgetEvent::OnRButtonUp, c); }
    void NotifyTimerEvent(IControlBase* c, unsigned timerId)
    {
        if (Live()) m_listener->OnTimerEvent(c, timerId);
    }

private:
    bool Live() const { return m_listener && m_listener->m_bEnable; }
    void Deliver(void (INotifyWidgetEvent::*event)(IControlBase*), IControlBase* c)
    {
        if (Live()) (m_listener->*event)(c);
    }
    bool Ask(bool (INotifyWidgetEvent::*event)(IControlBase*), IControlBase* c)
    {
        return Live() && (m_listener->*event)(c);
    }

    int m_type = -1;
    INotifyWidgetEvent* m_listener = nullptr;
};

}  // namespace GUI
