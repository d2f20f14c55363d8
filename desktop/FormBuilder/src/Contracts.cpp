#include "FormBuilder/Contracts.h"

#include "FormBuilder/Factories.h"
#include "FormBuilder/Registries.h"
#include "uikit/Window.h"

namespace AutoUI {

IControlBase::~IControlBase() = default;
IControlMsgNotity::~IControlMsgNotity() = default;
IDialogTemplate::~IDialogTemplate() = default;
IDialog::~IDialog() = default;
IControlFactory::~IControlFactory() = default;
IControlEventFactory::~IControlEventFactory() = default;
IControlSettingFactory::~IControlSettingFactory() = default;
IFrameDialogFactory::~IFrameDialogFactory() = default;
IFloatWndFactory::~IFloatWndFactory() = default;
IChildDialogFactory::~IChildDialogFactory() = default;

CString IControlBase_imp::GetHandle() { return m_node ? m_node->GetHandle() : CString(); }
CString IControlBase_imp::GetData() { return m_node ? m_node->GetData() : CString(); }
CString IControlBase_imp::GetIdentity() { return m_node ? m_node->GetIdentity() : CString(); }

IDialog* IControlBase_imp::GetParentDialog() const
{
    unsigned id = TemplateOfControl(this);
    return id ? FirstDialogOf(id) : nullptr;
}

void IControlBase_imp::DoMove_Window(const CRect& rect)
{
    if (auto* window = dynamic_cast<uikit::Window*>(this)) window->MoveWindow(rect, true);
}

bool IControlBase_imp::MoveTo(CWnd& window, const CRect& rect)
{
    const CRect old = m_isPlaced ? m_placed : window.GetWindowRect();
    m_placed = rect;
    m_isPlaced = true;
    if (old.left == rect.left && old.top == rect.top && old.right == rect.right && old.bottom == rect.bottom)
        return false;
    window.MoveWindow(rect, true);
    return old.Width() != rect.Width() || old.Height() != rect.Height();
}

IControlMsgNotity* GetDefaultMsgNotity()
{
    static IControlMsgNotity notifier;
    return &notifier;
}

IControlFactory* GetDefaultControlFactory()
{
    static CNotifyControlFactory factory;
    return &factory;
}

IControlEventFactory* GetDefaultEventFactory()
{
    static CNotifyControlEventFactory factory;
    return &factory;
}

IControlSettingFactory* GetDefaultSettingFactory()
{
    static CNotifySettingFactory factory;
    return &factory;
}

}  // namespace AutoUI
