#include "UiParts/RibbonFactory.h"

#include "UiParts/GUIRibbonBar.h"

namespace GUI {

IRibbonFactory::~IRibbonFactory() = default;

uikit::RibbonMainButton* CDefaultRibbonFactory::CreateMainButton() { return new uikit::RibbonMainButton; }
uikit::RibbonSeparator* CDefaultRibbonFactory::CreateSeparator(int horizontal)
{
    return new uikit::RibbonSeparator(horizontal != 0);
}
uikit::RibbonButtonsGroup* CDefaultRibbonFactory::CreateButtonsGroup() { return new uikit::RibbonButtonsGroup; }
uikit::RibbonButton* CDefaultRibbonFactory::CreateButton() { return new uikit::RibbonButton; }
uikit::RibbonLabel* CDefaultRibbonFactory::CreateLabel(const wchar_t* text, int multiLine)
{
    return new uikit::RibbonLabel(text, multiLine != 0);
}
uikit::RibbonCheckBox* CDefaultRibbonFactory::CreateCheckBox(unsigned id, const wchar_t* text)
{
    return new uikit::RibbonCheckBox(id, text);
}
uikit::RibbonRadioButton* CDefaultRibbonFactory::CreateRadioButton() { return new uikit::RibbonRadioButton; }

uikit::RibbonHyperlink* CDefaultRibbonFactory::CreateHyperlink(unsigned id, const wchar_t* text, const wchar_t* link)
{
    return new uikit::RibbonHyperlink(id, text, link);
}

uikit::RibbonColorButton* CDefaultRibbonFactory::CreateColorButton(unsigned id, const wchar_t* text, int smallImage,
                                                                   uikit::Colour colour)
{
    return new uikit::RibbonColorButton(id, text, smallImage, colour);
}

uikit::RibbonEdit* CDefaultRibbonFactory::CreateEdit(unsigned id, int width, const wchar_t* label, int image)
{
    return new uikit::RibbonEdit(id, width, label, image);
}

uikit::RibbonComboBox* CDefaultRibbonFactory::CreateComboBox(unsigned id, int hasEditBox, int width,
                                                             const wchar_t* label, int image)
{
    return new CGUIRibbonComboBox(id, hasEditBox != 0, width, label, image, 0);
}

uikit::RibbonSlider* CDefaultRibbonFactory::CreateSlider(unsigned id, int width, unsigned style)
{
    return new uikit::RibbonSlider(id, width, style);
}

uikit::RibbonProgressBar* CDefaultRibbonFactory::CreateProgressBar(unsigned id, int width, int height, int vertical)
{
    return new uikit::RibbonProgressBar(id, width, height, vertical != 0);
}

CRibbonFactoryProxy::CRibbonFactoryProxy() : m_default(new CDefaultRibbonFactory) {}

CRibbonFactoryProxy::~CRibbonFactoryProxy()
{
    delete m_host;
    delete m_default;
}

void CRibbonFactoryProxy::SetHostFactory(IRibbonFactory* factory)
{
    if (factory == m_host) return;
    delete m_host;
    m_host = factory;
}

// The host's factory first; the default factory when the host has none or makes none.
#define KVX_FACTORY_FORWARD(call)                   \
    if (m_host) {                                   \
        if (auto* made = m_host->call) return made; \
    }                                               \
    return m_default->call;

uikit::RibbonMainButton* CRibbonFactoryProxy::CreateMainButton(){KVX_FACTORY_FORWARD(
    CreateMainButton())} uikit::RibbonSeparator* CRibbonFactoryProxy::CreateSeparator(int horizontal){
    KVX_FACTORY_FORWARD(
        CreateSeparator(horizontal))} uikit::RibbonButtonsGroup* CRibbonFactoryProxy::CreateButtonsGroup(){
    KVX_FACTORY_FORWARD(CreateButtonsGroup())} uikit::RibbonButton* CRibbonFactoryProxy::CreateButton(){
    KVX_FACTORY_FORWARD(CreateButton())} uikit::RibbonLabel* CRibbonFactoryProxy::CreateLabel(const wchar_t* text,
                                                                                              int multiLine){
    KVX_FACTORY_FORWARD(CreateLabel(
        text, multiLine))} uikit::RibbonCheckBox* CRibbonFactoryProxy::CreateCheckBox(unsigned id, const wchar_t* text){
    KVX_FACTORY_FORWARD(CreateCheckBox(id, text))} uikit::RibbonRadioButton* CRibbonFactoryProxy::CreateRadioButton(){
    KVX_FACTORY_FORWARD(
        CreateRadioButton())} uikit::RibbonHyperlink* CRibbonFactoryProxy::CreateHyperlink(unsigned id,
                                                                                           const wchar_t* text,
                                                                                           const wchar_t* link){
    KVX_FACTORY_FORWARD(CreateHyperlink(
        id, text, link))} uikit::RibbonColorButton* CRibbonFactoryProxy::CreateColorButton(unsigned id,
                                                                                           const wchar_t* text,
                                                                                           int smallImage,
                                                                                           uikit::Colour colour){
    KVX_FACTORY_FORWARD(CreateColorButton(
        id, text, smallImage,
        colour))} uikit::RibbonEdit* CRibbonFactoryProxy::CreateEdit(unsigned id, int width, const wchar_t* label,
                                                                     int image){KVX_FACTORY_FORWARD(CreateEdit(
    id, width, label, image))} uikit::RibbonComboBox* CRibbonFactoryProxy::CreateComboBox(unsigned id, int hasEditBox,
                                                                                          int width,
                                                                                          const wchar_t* label,
                                                                                          int image){
    KVX_FACTORY_FORWARD(CreateComboBox(id, hasEditBox, width, label,
                                       image))} uikit::RibbonSlider* CRibbonFactoryProxy::CreateSlider(unsigned id,
                                                                                                       int width,
                                                                                                       unsigned style){
    KVX_FACTORY_FORWARD(CreateSlider(
        id, width, style))} uikit::RibbonProgressBar* CRibbonFactoryProxy::CreateProgressBar(unsigned id, int width,
                                                                                             int height, int vertical)
{
    KVX_FACTORY_FORWARD(CreateProgressBar(id, width, height, vertical))
}

#undef KVX_FACTORY_FORWARD

}  // namespace GUI
