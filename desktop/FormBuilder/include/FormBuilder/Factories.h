#pragma once

#include "FormBuilder/Contracts.h"
#include "os/Export.h"

// The library's default factories and the factory pair over a caller's factory.
namespace AutoUI {

// Creates the library's wrapper of each control kind, with the table's default styles.
class KVX_API CNotifyControlFactory : public IControlFactory {
public:
    IControlBase* CreateButton(const CString&) override;
    IControlBase* CreateColorButton(const CString&) override;
    IControlBase* CreateEdit(const CString&) override;
    IControlBase* CreatePromptEdit(const CString&) override;
    IControlBase* CreateGrid(const CString&) override;
    IControlBase* CreateGroup(const CString&) override;
    IControlBase* CreateComboBox(const CString&) override;
    IControlBase* CreateComboBoxEx(const CString&) override;
    IControlBase* CreateText(const CString&) override;
    IControlBase* CreateColorText(const CString&) override;
    IControlBase* CreateListCtrl(const CString&) override;
    IControlBase* CreateListBox(const CString&) override;
    IControlBase* CreateTabCtrl(const CString&) override;
    IControlBase* CreateWnd(const CString&) override;
    IControlBase* CreateSlider(const CString&) override;
    IControlBase* CreateSplitterBar(const CString&) override;
    IControlBase* CreateTree(const CString&) override;
    IControlBase* CreateThreeStateTree(const CString&) override;
    IControlBase* CreatePicture(const CString&) override;
    IControlBase* CreatePictureEx(const CString&) override;
    unsigned GetButtonStyle(const CString&) const override { return 0x50010300; }
    unsigned GetCheckBoxStyle(const CString&) const override { return 0x50010103; }
    unsigned GetRadioButtonStyle(const CString&) const override { return 0x50010109; }
    unsigned GetColorButtonStyle(const CString&) const override { return 0x50010300; }
    unsigned GetEditStyle(const CString&) const override { return 0x50810000; }
    unsigned GetPromptEditStyle(const CString&) const override { return 0x50810000; }
    unsigned GetGridStyle(const CString&) const override { return 0x50010000; }
    unsigned GetTextStyle(const CString&) const override { return 0x50010200; }
    unsigned GetColorTextStyle(const CString&) const override { return 0x50010200; }
    unsigned GetGroupStyle(const CString&) const override { return 0x50010107; }
    unsigned GetComboBoxStyle(const CString&) const override { return 0x50210003; }
    unsigned GetComboBoxExStyle(const CString&) const override { return 0x50210003; }
    unsigned GetListCtrlStyle(const CString&) const override { return 0x5081420D; }
    unsigned GetListBoxStyle(const CString&) const override { return 0x50B00003; }
    unsigned GetTabCtrlStyle(const CString&) const override { return 0x50010000; }
    unsigned GetWndStyle(const CString&) const override { return 0x50800000; }
    unsigned GetSliderStyle(const CString&) const override { return 0x50000000; }
    unsigned GetSplitterBarStyle(const CString&) const override { return 0x50000000; }
    unsigned GetTreeStyle(const CString&) const override { return 0x5081003F; }
    unsigned GetThreeStateTreeStyle(const CString&) const override { return 0x50810137; }
    unsigned GetPictureStyle(const CString&) const override { return 0x50000000; }
    unsigned GetPictureExStyle(const CString&) const override { return 0x50000000; }
};

// The caller's factory first, the default second: a null create answer or a kNoStyle style
// answer falls back to the default. Owns neither.
class KVX_API CControlFactoryProxy : public IControlFactory {
public:
    CControlFactoryProxy(IControlFactory* caller, IControlFactory* fallback) : m_caller(caller), m_default(fallback) {}
    IControlFactory* GetCaller() const { return m_caller; }

    IControlBase* CreateButton(const CString& id) override { return Create(&IControlFactory::CreateButton, id); }
    IControlBase* CreateColorButton(const CString& id) override
    {
        return Create(&IControlFactory::CreateColorButton, id);
    }
    IControlBase* CreateEdit(const CString& id) override { return Create(&IControlFactory::CreateEdit, id); }
    IControlBase* CreatePromptEdit(const CString& id) override
    {
        return Create(&IControlFactory::CreatePromptEdit, id);
    }
    IControlBase* CreateGrid(const CString& id) override { return Create(&IControlFactory::CreateGrid, id); }
    IControlBase* CreateGroup(const CString& id) override { return Create(&IControlFactory::CreateGroup, id); }
    IControlBase* CreateComboBox(const CString& id) override { return Create(&IControlFactory::CreateComboBox, id); }
    IControlBase* CreateComboBoxEx(const CString& id) override
    {
        return Create(&IControlFactory::CreateComboBoxEx, id);
    }
    IControlBase* CreateText(const CString& id) override { return Create(&IControlFactory::CreateText, id); }
    IControlBase* CreateColorText(const CString& id) override { return Create(&IControlFactory::CreateColorText, id); }
    IControlBase* CreateListCtrl(const CString& id) override { return Create(&IControlFactory::CreateListCtrl, id); }
    IControlBase* CreateListBox(const CString& id) override { return Create(&IControlFactory::CreateListBox, id); }
    IControlBase* CreateTabCtrl(const CString& id) override { return Create(&IControlFactory::CreateTabCtrl, id); }
    IControlBase* CreateWnd(const CString& id) override { return Create(&IControlFactory::CreateWnd, id); }
    IControlBase* CreateSlider(const CString& id) override { return Create(&IControlFactory::CreateSlider, id); }
    IControlBase* CreateSplitterBar(const CString& id) override
    {
        return Create(&IControlFactory::CreateSplitterBar, id);
    }
    IControlBase* CreateTree(const CString& id) override { return Create(&IControlFactory::CreateTree, id); }
    IControlBase* CreateThreeStateTree(const CString& id) override
    {
        return Create(&IControlFactory::CreateThreeStateTree, id);
    }
    IControlBase* CreatePicture(const CString& id) override { return Create(&IControlFactory::CreatePicture, id); }
    IControlBase* CreatePictureEx(const CString& id) override { return Create(&IControlFactory::CreatePictureEx, id); }
    unsigned GetButtonStyle(const CString& id) const override { return Style(&IControlFactory::GetButtonStyle, id); }
    unsigned GetCheckBoxStyle(const CString& id) const override
    {
        return Style(&IControlFactory::GetCheckBoxStyle, id);
    }
    unsigned GetRadioButtonStyle(const CString& id) const override
    {
        return Style(&IControlFactory::GetRadioButtonStyle, id);
    }
    unsigned GetColorButtonStyle(const CString& id) const override
    {
        return Style(&IControlFactory::GetColorButtonStyle, id);
    }
    unsigned GetEditStyle(const CString& id) const override { return Style(&IControlFactory::GetEditStyle, id); }
    unsigned GetPromptEditStyle(const CString& id) const override
    {
        return Style(&IControlFactory::GetPromptEditStyle, id);
    }
    unsigned GetGridStyle(const CString& id) const override { return Style(&IControlFactory::GetGridStyle, id); }
    unsigned GetTextStyle(const CString& id) const override { return Style(&IControlFactory::GetTextStyle, id); }
    unsigned GetColorTextStyle(const CString& id) const override
    {
        return Style(&IControlFactory::GetColorTextStyle, id);
    }
    unsigned GetGroupStyle(const CString& id) const override { return Style(&IControlFactory::GetGroupStyle, id); }
    unsigned GetComboBoxStyle(const CString& id) const override
    {
        return Style(&IControlFactory::GetComboBoxStyle, id);
    }
    unsigned GetComboBoxExStyle(const CString& id) const override
    {
        return Style(&IControlFactory::GetComboBoxExStyle, id);
    }
    unsigned GetListCtrlStyle(const CString& id) const override
    {
        return Style(&IControlFactory::GetListCtrlStyle, id);
    }
    unsigned GetListBoxStyle(const CString& id) const override { return Style(&IControlFactory::GetListBoxStyle, id); }
    unsigned GetTabCtrlStyle(const CString& id) const override { return Style(&IControlFactory::GetTabCtrlStyle, id); }
    unsigned GetWndStyle(const CString& id) const override { return Style(&IControlFactory::GetWndStyle, id); }
    unsigned GetSliderStyle(const CString& id) const override { return Style(&IControlFactory::GetSliderStyle, id); }
    unsigned GetSplitterBarStyle(const CString& id) const override
    {
        return Style(&IControlFactory::GetSplitterBarStyle, id);
    }
    unsigned GetTreeStyle(const CString& id) const override { return Style(&IControlFactory::GetTreeStyle, id); }
    unsigned GetThreeStateTreeStyle(const CString& id) const override
    {
        return Style(&IControlFactory::GetThreeStateTreeStyle, id);
    }
    unsigned GetPictureStyle(const CString& id) const override { return Style(&IControlFactory::GetPictureStyle, id); }
    unsigned GetPictureExStyle(const CString& id) const override
    {
        return Style(&IControlFactory::GetPictureExStyle, id);
    }

private:
    IControlBase* Create(IControlBase* (IControlFactory::*slot)(const CString&), const CString& id)
    {
        IControlBase* made = m_caller ? (m_caller->*slot)(id) : nullptr;
        return made ? made : (m_default ? (m_default->*slot)(id) : nullptr);
    }
    unsigned Style(unsigned (IControlFactory::*slot)(const CString&) const, const CString& id) const
    {
        unsigned style = m_caller ? (m_caller->*slot)(id) : kNoStyle;
        return style != kNoStyle ? style : (m_default ? (m_default->*slot)(id) : kNoStyle);
    }

    IControlFactory* m_caller;
    IControlFactory* m_default;
};

// Gives no listener: widgets of a build without an event factory send their events nowhere.
class KVX_API CNotifyControlEventFactory : public IControlEventFactory {};

// Every hook with the base behaviour.
class KVX_API CNotifySettingFactory : public IControlSettingFactory {};

KVX_API IControlFactory* GetDefaultControlFactory();
KVX_API IControlEventFactory* GetDefaultEventFactory();
KVX_API IControlSettingFactory* GetDefaultSettingFactory();

}  // namespace AutoUI
