/*
 * Models a ribbon description as a tree of plain records that carry a kind number, shared texts
 * and settings specific to the kind. Constructors stamp the kind into m_nType, and a reader uses
 * it to decide which derived record an Element pointer refers to. Parents own their children
 * through raw pointers, so deleting the root has to release the whole tree. The two parsing
 * helpers turn attribute text into numbers.
 */
#pragma once

#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// Descriptions of the ribbon as "Ribbon.xml" states it, before anything is built.
namespace GUI {

// Kinds of description, stored in m_nType.
enum ElementKind {
    kElementPlain = 0,
    kElementCategory = 1,
    kElementPanel = 2,
    kElementQAT = 3,
    kElementSeparator = 4,
    kElementGroup = 5,
    kElementButton = 6,
    kElementLabel = 7,
    kElementCheckButton = 8,
    kElementRadioButton = 9,
    kElementHyperlink = 10,
    kElementEdit = 11,
    kElementComboBox = 12,
    kElementSlider = 13,
    kElementProgressBar = 14,
    kElementColorButton = 15,
};

class KVX_API Element {
public:
    Element() = default;
    virtual ~Element();
    // Copying is ruled out because two records holding the same m_children pointers would both own
    // them.
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;
    // Returns the stamped number, not the C++ class: an ElementLabel is an ElementButton by
    // inheritance but reports 7, so a test for kElementButton does not match it.
    virtual int GetType() const { return m_nType; }

    CString m_strName;
    CString m_strCmdName;
    CString m_strTip;
    CString m_strLargeImage;
    CString m_strSmallImage;
    CString m_strKeys;
    bool m_bDefaultCommand = true;
    int m_nType = kElementPlain;
    std::vector<Element*> m_children;  // owned
};

class KVX_API ElementSeparator : public Element {
public:
    ElementSeparator() { m_nType = kElementSeparator; }
    int m_nHorizontal = 0;
};

class KVX_API ElementGroup : public Element {
public:
    ElementGroup() { m_nType = kElementGroup; }
};

class KVX_API ElementButton : public Element {
public:
    ElementButton() { m_nType = kElementButton; }
};

// Base constructors run first, so m_nType goes from 0 to 6 in ElementButton and ends as 7 here; a
// derived kind that forgot its own assignment would keep its parent's number.
class KVX_API ElementLabel : public ElementButton {
public:
    ElementLabel() { m_nType = kElementLabel; }
};

class KVX_API ElementCheckButton : public ElementButton {
public:
    ElementCheckButton() { m_nType = kElementCheckButton; }
};

class KVX_API ElementRadioButton : public ElementButton {
public:
    ElementRadioButton() { m_nType = kElementRadioButton; }
};

class KVX_API ElementHyperlinkButton : public ElementButton {
public:
    ElementHyperlinkButton() { m_nType = kElementHyperlink; }
    CString m_strLink;
};

class KVX_API ElementEdit : public ElementButton {
public:
    ElementEdit() { m_nType = kElementEdit; }
    int m_nWidth = 60;
    int m_nWidthFloaty = 60;
    int m_nTextAlign = 0;
    int m_nHasSpinButtons = 0;
    int m_nMin = 20;
    int m_nMax = 60;
    int m_nSearchMode = 0;
};

// Inherits m_nWidth (60) from ElementEdit and adds a separate m_nComboWidth (30); setting one
// leaves the other unchanged.
class KVX_API ElementComboBox : public ElementEdit {
public:
    ElementComboBox() { m_nType = kElementComboBox; }
    bool m_bHasEditBox = false;
    int m_nComboWidth = 30;
    CString m_strLabel;
    std::vector<CString> m_items;
};

// Derives from Element directly, as the progress bar and colour button do, so kinds 13 to 15 must
// not be cast to ElementButton.
class KVX_API ElementSlider : public Element {
public:
    ElementSlider() { m_nType = kElementSlider; }
    int m_nStyle = 0;
    int m_nWidth = 60;
    int m_nMin = 20;
    int m_nMax = 60;
    int m_nPos = 0;
    int m_nZoomButtons = 0;
};

class KVX_API ElementProgressBar : public Element {
public:
    ElementProgressBar() { m_nType = kElementProgressBar; }
    int m_nWidth = 60;
    int m_nHeight = 25;
    int m_nMin = 20;
    int m_nMax = 60;
    int m_nPos = 0;
    int m_nInfinite = 0;
};

class KVX_API ElementColorButton : public Element {
public:
    ElementColorButton() { m_nType = kElementColorButton; }
};

class KVX_API CategoryInfo : public Element {
public:
    CategoryInfo() { m_nType = kElementCategory; }
    ~CategoryInfo() override;
    // Kept as raw text; ParseCollapseOrder turns "2;;1;" into 2, 0, 1.
    CString m_strCollapseOrder;
    // A second owned list beside m_children, which the base class knows nothing about; hence the
    // destructor of its own.
    std::vector<Element*> m_hiddenElements;  // owned
};

class KVX_API PanelInfo : public Element {
public:
    PanelInfo() { m_nType = kElementPanel; }
};

class KVX_API QATInfo : public Element {
public:
    QATInfo() { m_nType = kElementQAT; }
    bool m_bVisible = true;
};

// The integers of a collapse order text: pieces cut at ";" (an empty inner piece is 0, a trailing
// ";" adds nothing).
KVX_API std::vector<int> ParseCollapseOrder(const CString& text);
// The design's integer parsing of attribute text: leading blanks and a sign, digits up to the
// first other character; no digits give 0.
KVX_API int ParseInt(const CString& text);

}  // namespace GUI
