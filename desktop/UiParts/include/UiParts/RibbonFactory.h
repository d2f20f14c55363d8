/*
 * Separates the choice of ribbon element classes from the code that builds the ribbon. One
 * interface has three roles: a host's partial factory, the complete default factory, and a proxy
 * that combines the two behind the same calls. A null result is the signal that a factory does not
 * make that kind, which is what lets the proxy move on to the default.
 */
#pragma once

#include "os/Export.h"
#include "uikit/Ribbon.h"

// Makes the kit's ribbon elements. A host derives from IRibbonFactory and overrides only the kinds
// it makes itself (each default makes none); every other kind comes from the default factory.
namespace GUI {

// A host cannot suppress an element by returning null, since null only hands the request to the
// default factory. A new Create method needs an override in the default factory and in the proxy
// as well; without the proxy's override, callers would get the null from this base and neither
// factory would be asked.
class KVX_API IRibbonFactory {
public:
    // Virtual because the proxy holds both of its factories as IRibbonFactory pointers and deletes
    // them through that type.
    virtual ~IRibbonFactory();
    virtual uikit::RibbonMainButton* CreateMainButton() { return nullptr; }
    virtual uikit::RibbonSeparator* CreateSeparator(int /*horizontal*/) { return nullptr; }
    virtual uikit::RibbonButtonsGroup* CreateButtonsGroup() { return nullptr; }
    virtual uikit::RibbonButton* CreateButton() { return nullptr; }
    virtual uikit::RibbonLabel* CreateLabel(const wchar_t* /*text*/, int /*multiLine*/) { return nullptr; }
    virtual uikit::RibbonCheckBox* CreateCheckBox(unsigned /*id*/, const wchar_t* /*text*/) { return nullptr; }
    virtual uikit::RibbonRadioButton* CreateRadioButton() { return nullptr; }
    virtual uikit::RibbonHyperlink* CreateHyperlink(unsigned /*id*/, const wchar_t* /*text*/, const wchar_t* /*link*/)
    {
        return nullptr;
    }
    virtual uikit::RibbonColorButton* CreateColorButton(unsigned /*id*/, const wchar_t* /*text*/, int /*smallImage*/,
                                                        uikit::Colour /*colour*/)
    {
        return nullptr;
    }
    virtual uikit::RibbonEdit* CreateEdit(unsigned /*id*/, int /*width*/, const wchar_t* /*label*/, int /*image*/)
    {
        return nullptr;
    }
    // The edit box flag is an int here, while CGUIRibbonComboBox takes a bool; any nonzero value
    // converts to true. An override must repeat the int exactly, or it becomes a separate overload
    // that calls through the interface never reach.
    virtual uikit::RibbonComboBox* CreateComboBox(unsigned /*id*/, int /*hasEditBox*/, int /*width*/,
                                                  const wchar_t* /*label*/, int /*image*/)
    {
        return nullptr;
    }
    virtual uikit::RibbonSlider* CreateSlider(unsigned /*id*/, int /*width*/, unsigned /*style*/) { return nullptr; }
    virtual uikit::RibbonProgressBar* CreateProgressBar(unsigned /*id*/, int /*width*/, int /*height*/,
                                                        int /*vertical*/)
    {
        return nullptr;
    }
};

// Overrides every Create method of the interface, since no further factory stands behind it to
// supply a kind it leaves out.
class KVX_API CDefaultRibbonFactory : public IRibbonFactory {
public:
    uikit::RibbonMainButton* CreateMainButton() override;
    uikit::RibbonSeparator* CreateSeparator(int horizontal) override;
    uikit::RibbonButtonsGroup* CreateButtonsGroup() override;
    uikit::RibbonButton* CreateButton() override;
    uikit::RibbonLabel* CreateLabel(const wchar_t* text, int multiLine) override;
    uikit::RibbonCheckBox* CreateCheckBox(unsigned id, const wchar_t* text) override;
    uikit::RibbonRadioButton* CreateRadioButton() override;
    uikit::RibbonHyperlink* CreateHyperlink(unsigned id, const wchar_t* text, const wchar_t* link) override;
    uikit::RibbonColorButton* CreateColorButton(unsigned id, const wchar_t* text, int smallImage,
                                                uikit::Colour colour) override;
    uikit::RibbonEdit* CreateEdit(unsigned id, int width, const wchar_t* label, int image) override;
    uikit::RibbonComboBox* CreateComboBox(unsigned id, int hasEditBox, int width, const wchar_t* label,
                                          int image) override;
    uikit::RibbonSlider* CreateSlider(unsigned id, int width, unsigned style) override;
    uikit::RibbonProgressBar* CreateProgressBar(unsigned id, int width, int height, int vertical) override;
};

// Asks the host's factory first and falls back to the default one; owns both.
class KVX_API CRibbonFactoryProxy : public IRibbonFactory {
public:
    // Has to create the default factory, because m_default carries no initializer.
    CRibbonFactoryProxy();
    ~CRibbonFactoryProxy() override;
    // Deletes the host factory held before and takes this one (null removes it).
    void SetHostFactory(IRibbonFactory* factory);

    uikit::RibbonMainButton* CreateMainButton() override;
    uikit::RibbonSeparator* CreateSeparator(int horizontal) override;
    uikit::RibbonButtonsGroup* CreateButtonsGroup() override;
    uikit::RibbonButton* CreateButton() override;
    uikit::RibbonLabel* CreateLabel(const wchar_t* text, int multiLine) override;
    uikit::RibbonCheckBox* CreateCheckBox(unsigned id, const wchar_t* text) override;
    uikit::RibbonRadioButton* CreateRadioButton() override;
    uikit::RibbonHyperlink* CreateHyperlink(unsigned id, const wchar_t* text, const wchar_t* link) override;
    uikit::RibbonColorButton* CreateColorButton(unsigned id, const wchar_t* text, int smallImage,
                                                uikit::Colour colour) override;
    uikit::RibbonEdit* CreateEdit(unsigned id, int width, const wchar_t* label, int image) override;
    uikit::RibbonComboBox* CreateComboBox(unsigned id, int hasEditBox, int width, const wchar_t* label,
                                          int image) override;
    uikit::RibbonSlider* CreateSlider(unsigned id, int width, unsigned style) override;
    uikit::RibbonProgressBar* CreateProgressBar(unsigned id, int width, int height, int vertical) override;

private:
    // Null until SetHostFactory is called, and null again after it is given null; requests then go
    // to the default factory alone.
    IRibbonFactory* m_host = nullptr;
    // Typed as the interface, so the proxy treats both factories alike and depends on nothing
    // specific to CDefaultRibbonFactory.
    IRibbonFactory* m_default;
};

}  // namespace GUI
