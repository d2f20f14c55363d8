#include "FormBuilder/Widget.h"

namespace GUI {

INotifyWidgetEvent::~INotifyWidgetEvent() = default;
CNotifyWidget::CNotifyWidget() = default;
CNotifyWidget::~CNotifyWidget() = default;

}  // namespace GUI
