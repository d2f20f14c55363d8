#include "FormBuilder/Widget.h"

#include "uikit/Window.h"

namespace GUI {

INotifyWidgetEvent::~INotifyWidgetEvent() = default;
CNotifyWidget::CNotifyWidget() = default;
CNotifyWidget::~CNotifyWidget() = default;

bool CNotifyWidget::SetTimerEvent(unsigned id, unsigned elapseMs)
{
    auto* window = dynamic_cast<uikit::Window*>(this);
    if (!window || !PassesTimerEvents()) return false;
    IControlBase* control = dynamic_cast<IControlBase*>(this);
    window->SetTimer(id, elapseMs, [this, control, id] { NotifyTimerEvent(control, id); });
    return true;
}

void CNotifyWidget::KillTimerEvent(unsigned id)
{
    if (auto* window = dynamic_cast<uikit::Window*>(this)) window->KillTimer(id);
}

}  // namespace GUI
