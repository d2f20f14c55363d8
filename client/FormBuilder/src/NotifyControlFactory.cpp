#include "FormBuilder/Factories.h"

namespace AutoUI {

// The wrappers join as they are built; a kind without one yet creates no control.
IControlBase* CNotifyControlFactory::CreateButton(const CString&) { return nullptr; }
IControlBase* CNotifyControlFactory::CreateColorButton(const CString&) { return nullptr; }
IControlBase* CNotifyControlFactory::CreateEdit(const CString&) { return nullptr; }
IControlBase* CNotifyControlFactory::CreatePromptEdit(const CString&) { return nullptr; }
IControlBase* CNotifyControlFactory::CreateGrid(const CString&) { return nullptr; }
IControlBase* CNotifyControlFactory::CreateGroup(const CString&) { return nullptr; }
IControlBase* CNotifyControlFactory::CreateComboBox(const CString&) { return nullptr; }
IControlBase* CNotifyControlFactory::CreateComboBoxEx(const CString&) { return nullptr; }
IControlBase* CNotifyControlFactory::CreateText(const CString&) { return nullptr; }
IControlBase* CNotifyControlFactory::CreateColorText(const CString&) { return nullptr; }
IControlBase* CNotifyControlFactory::CreateListCtrl(const CString&) { return nullptr; }
IControlBase* CNotifyControlFactory::CreateListBox(const CString&) { return nullptr; }
IControlBase* CNotifyControlFactory::CreateTabCtrl(const CString&) { return nullptr; }
IControlBase* CNotifyControlFactory::CreateWnd(const CString&) { return nullptr; }
IControlBase* CNotifyControlFactory::CreateSlider(const CString&) { return nullptr; }
IControlBase* CNotifyControlFactory::CreateSplitterBar(const CString&) { return nullptr; }
IControlBase* CNotifyControlFactory::CreateTree(const CString&) { return nullptr; }
IControlBase* CNotifyControlFactory::CreateThreeStateTree(const CString&) { return nullptr; }
IControlBase* CNotifyControlFactory::CreatePicture(const CString&) { return nullptr; }
IControlBase* CNotifyControlFactory::CreatePictureEx(const CString&) { return nullptr; }

}  // namespace AutoUI
