#pragma once

#include <vector>

#include "FormBuilder/Contracts.h"
#include "os/CString.h"
#include "os/Export.h"

namespace AutoUI {

// Bits of the style words of a layout's style attributes.
enum StyleBits : unsigned {
    DT_Left = 0x1,
    DT_Right = 0x2,
    DT_Center = 0x4,
    DT_Vertical = 0x8,
    DT_Horizontal = 0x10,
    DT_Top = 0x20,
    DT_Bottom = 0x40,
    DT_Overlap = 0x80,
    DT_Modeless = 0x200,
    DT_TipMsgFrame = 0x400,
    DT_Frame = 0x800,
    DT_Child = 0x1000,
    DT_Dialog_Resizing = 0x2000,
    DT_Dialog_Maximize = 0x4000,
    DT_Dialog_Minimize = 0x8000,
    DT_Dialog_All = 0x10000,
    DT_HCenter = 0x20000,
    DT_VCenter = 0x40000,
    DT_Dialog_TOP = 0x80000,
    DT_Dialog_LEFT = 0x100000,
    DT_Dialog_RIGHT = 0x200000,
    DT_Dialog_BOTTON = 0x400000,
    DT_Dialog_FLOAT = 0x800000,
    DT_FLOAT_NORMAL = 0x1000000,
    DT_FLOAT_CLOSEBTN = 0x2000000,
    DT_HSCROLL = 0x4000000,
    DT_VSCROLL = 0x8000000,
    WS_DISABLED = 0x8000000,
    BS_BITMAP = 0x80,
};

// Window style bits the kit shows.
constexpr unsigned WS_CHILD = 0x40000000;
constexpr unsigned WS_VISIBLE = 0x10000000;
constexpr unsigned WS_BORDER = 0x00800000;
constexpr unsigned WS_VSCROLL = 0x00200000;
constexpr unsigned WS_HSCROLL = 0x00100000;
constexpr unsigned WS_GROUP = 0x00020000;
constexpr unsigned WS_TABSTOP = 0x00010000;

// The OR of every style word found anywhere in the text (case-sensitive substrings).
KVX_API unsigned ParseStyleWords(const CString& text);

// A control kind's create slot of a factory; a kind not in the table gives no control.
struct KVX_API CreateFun {
    IControlBase* (IControlFactory::*member)(const CString&) = nullptr;
    IControlBase* operator()(IControlFactory* factory, const CString& identity) const
    {
        return member && factory ? (factory->*member)(identity) : nullptr;
    }
};

// A control kind's style slot; a kind not in the table answers kNoStyle.
struct KVX_API StyleFun {
    unsigned (IControlFactory::*member)(const CString&) const = nullptr;
    unsigned operator()(const IControlFactory* factory, const CString& identity) const
    {
        return member && factory ? (factory->*member)(identity) : kNoStyle;
    }
};

// The 22 control kinds: names (exact, case-sensitive), default sizes, factory slots.
class KVX_API CCtrlTypeHelper {
public:
    bool Vaild(const CString& type) const;
    // Appends the names in table order; the vector is not cleared.
    void GetAllType(std::vector<CString>& names) const;
    CreateFun GetCreateFun(const CString& type) const;
    StyleFun GetStyleFun(const CString& type) const;
    // "200" and "100" for a kind not in the table.
    void GetDefaultSize(const CString& type, CString& width, CString& height) const;
    // The default factory's style of the kind (the table's last column); kNoStyle when unknown.
    unsigned GetDefaultStyle(const CString& type) const;
};

}  // namespace AutoUI
