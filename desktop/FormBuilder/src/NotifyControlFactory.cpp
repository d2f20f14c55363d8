/*
 * Makes the notifying controls of a form, one new heap object for each call. The method called
 * decides the class and the text argument is ignored, so the same method gives the same kind of
 * control whatever text is passed. The factory keeps no record of what it makes, so whoever
 * receives the pointer has to see to its lifetime.
 */
#include "FormBuilder/Factories.h"
#include "FormBuilder/NotifyGrid.h"
#include "FormBuilder/NotifyPicture.h"
#include "FormBuilder/NotifyTab.h"
#include "FormBuilder/SplitterBar.h"
#include "FormBuilder/ThreeStateTree.h"
#include "FormBuilder/Wrappers.h"

namespace AutoUI {

IControlBase* CNotifyControlFactory::CreateButton(const CString&) { return new GUI::CNotifyButton; }
IControlBase* CNotifyControlFactory::CreateColorButton(const CString&) { return new GUI::CNotifyColorButton; }
IControlBase* CNotifyControlFactory::CreateEdit(const CString&) { return new GUI::CNotifyEdit; }
IControlBase* CNotifyControlFactory::CreatePromptEdit(const CString&) { return new GUI::CNotifyPromptEdit; }
// The grid's constructor already sets its header, row heights and default cell kind, but makes no
// window. That follows in DoCreateControl, so the object returned here can be configured before it
// has a parent.
IControlBase* CNotifyControlFactory::CreateGrid(const CString&) { return new GUI::CNotifyGrid; }
IControlBase* CNotifyControlFactory::CreateGroup(const CString&) { return new GUI::CNotifyGroup; }
IControlBase* CNotifyControlFactory::CreateComboBox(const CString&) { return new GUI::CNotifyComboBox; }
IControlBase* CNotifyControlFactory::CreateComboBoxEx(const CString&) { return new GUI::CNotifyComboBoxEx; }
IControlBase* CNotifyControlFactory::CreateText(const CString&) { return new GUI::CNotifyText; }
IControlBase* CNotifyControlFactory::CreateColorText(const CString&) { return new GUI::CNotifyColorText; }
IControlBase* CNotifyControlFactory::CreateListCtrl(const CString&) { return new GUI::CNotifyList; }
IControlBase* CNotifyControlFactory::CreateListBox(const CString&) { return new GUI::CNotifyListBox; }
IControlBase* CNotifyControlFactory::CreateTabCtrl(const CString&) { return new GUI::CNotifyTab; }
IControlBase* CNotifyControlFactory::CreateWnd(const CString&) { return new CNotifyWindowSelf; }
IControlBase* CNotifyControlFactory::CreateSlider(const CString&) { return new GUI::CNotifySlider; }
IControlBase* CNotifyControlFactory::CreateSplitterBar(const CString&) { return new GUI::CNotifySplitterBar; }
IControlBase* CNotifyControlFactory::CreateTree(const CString&) { return new GUI::CNotifyTree; }
IControlBase* CNotifyControlFactory::CreateThreeStateTree(const CString&) { return new GUI::CNotifyThreeStateTree; }
IControlBase* CNotifyControlFactory::CreatePicture(const CString&) { return new GUI::CNotifyPicture; }
IControlBase* CNotifyControlFactory::CreatePictureEx(const CString&) { return new GUI::CNotifyPictureEx; }

}  // namespace AutoUI
