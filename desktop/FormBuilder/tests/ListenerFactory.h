#pragma once

#include "FormBuilder/Contracts.h"
#include "FormBuilder/Widget.h"

// Gives every widget of a build the one listener of a test.
struct ListenerFactory : AutoUI::IControlEventFactory {
    GUI::INotifyWidgetEvent* listener;
    explicit ListenerFactory(GUI::INotifyWidgetEvent* l) : listener(l) {}
    GUI::INotifyWidgetEvent* CreateEventListener(AutoUI::IControlBase*) override { return listener; }
};
