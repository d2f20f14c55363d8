#pragma once

#include "uikit/TabButton.h"

// The small 3-D picture button the cost tree shows beside a cost unit project that has a 3-D model:
// a click shows the model, or offers to download it first. A child of the cost tree's window,
// created once and then only moved, shown and hidden.
class CHoopsPicDlg : public uikit::TabButton {
public:
    static constexpr int kTemplateId = 40001;

    CHoopsPicDlg();
    // Makes it a child of the parent (hidden until shown).
    void Create(uikit::Window* parent);
    // The id text of the cost unit project's node.
    void SetFileKey(const CString& key) { m_fileKey = key; }
    CString GetFileKey() const { return m_fileKey; }
    void SetDisplayName(const CString& name) { m_displayName = name; }
    CString GetDisplayName() const { return m_displayName; }
    // The size stays; the top-left corner goes 2 pixels left of and 4 below the point.
    void MoveTo(uikit::Point point);

private:
    void OnClicked();

    CString m_fileKey;
    CString m_displayName;
};
