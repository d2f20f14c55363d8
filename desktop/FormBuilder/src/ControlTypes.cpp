#include "FormBuilder/ControlTypes.h"

#include <array>

namespace AutoUI {

namespace {

struct StyleWord {
    const wchar_t* word;
    unsigned bits;
};

// In the order the words were defined; two pairs share a value.
constexpr std::array<StyleWord, 29> kStyleWords = {{
    {L"DT_Left", DT_Left},
    {L"DT_Right", DT_Right},
    {L"DT_Top", DT_Top},
    {L"DT_Bottom", DT_Bottom},
    {L"DT_Center", DT_Center},
    {L"DT_HCenter", DT_HCenter},
    {L"DT_VCenter", DT_VCenter},
    {L"DT_Vertical", DT_Vertical},
    {L"DT_Horizontal", DT_Horizontal},
    {L"DT_Overlap", DT_Overlap},
    {L"DT_TipMsgFrame", DT_TipMsgFrame},
    {L"DT_Frame", DT_Frame},
    {L"DT_Child", DT_Child},
    {L"DT_Modeless", DT_Modeless},
    {L"DT_Dialog_Resizing", DT_Dialog_Resizing},
    {L"DT_Dialog_Maximize", DT_Dialog_Maximize},
    {L"DT_Dialog_Minimize", DT_Dialog_Minimize},
    {L"DT_Dialog_All", DT_Dialog_All},
    {L"DT_Dialog_TOP", DT_Dialog_TOP},
    {L"DT_Dialog_LEFT", DT_Dialog_LEFT},
    {L"DT_Dialog_RIGHT", DT_Dialog_RIGHT},
    {L"DT_Dialog_BOTTON", DT_Dialog_BOTTON},
    {L"DT_Dialog_FLOAT", DT_Dialog_FLOAT},
    {L"DT_FLOAT_CLOSEBTN", DT_FLOAT_CLOSEBTN},
    {L"DT_FLOAT_NORMAL", DT_FLOAT_NORMAL},
    {L"DT_HSCROLL", DT_HSCROLL},
    {L"DT_VSCROLL", DT_VSCROLL},
    {L"WS_DISABLED", WS_DISABLED},
    {L"BS_BITMAP", BS_BITMAP},
}};

struct ControlKind {
    const wchar_t* name;
    const wchar_t* width;
    const wchar_t* height;
    IControlBase* (IControlFactory::*create)(const CString&);
    unsigned (IControlFactory::*style)(const CString&) const;
    unsigned defaultStyle;
};

using F = IControlFactory;
const std::array<ControlKind, 22> kKinds = {{
    {L"text", L"60", L"20", &F::CreateText, &F::GetTextStyle, 0x50010200},
    {L"colortext", L"60", L"20", &F::CreateColorText, &F::GetColorTextStyle, 0x50010200},
    {L"edit", L"60", L"20", &F::CreateEdit, &F::GetEditStyle, 0x50810000},
    {L"promptedit", L"60", L"20", &F::CreatePromptEdit, &F::GetPromptEditStyle, 0x50810000},
    {L"button", L"60", L"20", &F::CreateButton, &F::GetButtonStyle, 0x50010300},
    {L"checkbox", L"60", L"20", &F::CreateButton, &F::GetCheckBoxStyle, 0x50010103},
    {L"radiobutton", L"60", L"20", &F::CreateButton, &F::GetRadioButtonStyle, 0x50010109},
    {L"colorbutton", L"60", L"20", &F::CreateColorButton, &F::GetColorButtonStyle, 0x50010300},
    {L"grid", L"100", L"80", &F::CreateGrid, &F::GetGridStyle, 0x50010000},
    {L"group", L"100", L"80", &F::CreateGroup, &F::GetGroupStyle, 0x50010107},
    {L"combox", L"60", L"20", &F::CreateComboBox, &F::GetComboBoxStyle, 0x50210003},
    {L"comboxex", L"60", L"20", &F::CreateComboBoxEx, &F::GetComboBoxExStyle, 0x50210003},
    {L"listctrl", L"100", L"80", &F::CreateListCtrl, &F::GetListCtrlStyle, 0x5081420D},
    {L"listbox", L"100", L"80", &F::CreateListBox, &F::GetListBoxStyle, 0x50B00003},
    {L"tabctrl", L"100", L"80", &F::CreateTabCtrl, &F::GetTabCtrlStyle, 0x50010000},
    {L"window", L"60", L"20", &F::CreateWnd, &F::GetWndStyle, 0x50800000},
    {L"sliderctrl", L"60", L"20", &F::CreateSlider, &F::GetSliderStyle, 0x50000000},
    {L"splitterbar", L"60", L"20", &F::CreateSplitterBar, &F::GetSplitterBarStyle, 0x50000000},
    {L"tree", L"60", L"20", &F::CreateTree, &F::GetTreeStyle, 0x5081003F},
    {L"threestatetree", L"60", L"20", &F::CreateThreeStateTree, &F::GetThreeStateTreeStyle, 0x50810137},
    {L"picture", L"60", L"40", &F::CreatePicture, &F::GetPictureStyle, 0x50000000},
    {L"pictureex", L"60", L"40", &F::CreatePictureEx, &F::GetPictureExStyle, 0x50000000},
}};

const ControlKind* FindKind(const CString& type)
{
    for (const ControlKind& k : kKinds)
        if (type == k.name) return &k;
    return nullptr;
}

}  // namespace

unsigned ParseStyleWords(const CString& text)
{
    unsigned bits = 0;
    if (text.IsEmpty()) return bits;
    for (const StyleWord& w : kStyleWords)
        if (text.Find(w.word) >= 0) bits |= w.bits;
    return bits;
}

bool CCtrlTypeHelper::Vaild(const CString& type) const { return FindKind(type) != nullptr; }

void CCtrlTypeHelper::GetAllType(std::vector<CString>& names) const
{
    for (const ControlKind& k : kKinds) names.emplace_back(k.name);
}

CreateFun CCtrlTypeHelper::GetCreateFun(const CString& type) const
{
    const ControlKind* k = FindKind(type);
    return CreateFun{k ? k->create : nullptr};
}

StyleFun CCtrlTypeHelper::GetStyleFun(const CString& type) const
{
    const ControlKind* k = FindKind(type);
    return StyleFun{k ? k->style : nullptr};
}

void CCtrlTypeHelper::GetDefaultSize(const CString& type, CString& width, CString& height) const
{
    const ControlKind* k = FindKind(type);
    width = k ? k->width : L"200";
    height = k ? k->height : L"100";
}

unsigned CCtrlTypeHelper::GetDefaultStyle(const CString& type) const
{
    const ControlKind* k = FindKind(type);
    return k ? k->defaultStyle : kNoStyle;
}

}  // namespace AutoUI
