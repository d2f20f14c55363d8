#pragma once

#include <vector>

#include "FormBuilder/Contracts.h"
#include "FormBuilder/Widget.h"

// Gives every widget of a build the one listener of a test.
struct ListenerFactory : AutoUI::IControlEventFactory {
    GUI::INotifyWidgetEvent* listener;
    explicit ListenerFactory(GUI::INotifyWidgetEvent* l) : listener(l) {}
    GUI::INotifyWidgetEvent* CreateEventListener(AutoUI::IControlBase*) override { return listener; }
};

// Hears the dialog's timers only, as a message listener that overrides nothing else.
struct TimerTicks : AutoUI::IControlMsgNotity {
    std::vector<unsigned> timers;
    void OnTimer(unsigned id) override { timers.push_back(id); }
};
