#pragma once

#include <memory>
#include <vector>

#include "FormBuilder/PictureEx.h"
#include "FormBuilder/Wrappers.h"
#include "os/Export.h"
#include "uikit/Controls.h"

namespace GUI {

// Where a picture of w x h goes in a client area of cw x ch: fitted keeping its proportions.
KVX_API CRect FitPictureRect(int w, int h, int cw, int ch);
// The tiles of a picture over a client area, row by row; the last row and column are cut.
KVX_API std::vector<CRect> PictureTiles(int w, int h, int cw, int ch);

// A picture file painted tiled (0), fitted (1, the default) or stretched (2) on white.
class KVX_API CNotifyPicture : public uikit::StaticPicture,
                               public CNotifyWidget,
                               public AutoUI::IControlBase_imp,
                               public StyleState {
public:
    enum EStyle { Tile = 0, Fit = 1, Stretch = 2 };
    bool DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                         unsigned id) override;
    void InitCtrl() override;
    void DoMove_Window(const CRect& rect) override;
    void SetDrawStyle(EStyle style);
    EStyle GetDrawStyle() const { return m_drawStyle; }
    void SetPicFile(const CString& path);
    const CString& GetPicFile() const { return m_path; }

private:
    void Compose();
    EStyle m_drawStyle = Fit;
    CString m_path;
    uikit::Picture m_image;
};

// An animated or still picture centred in a white host.
class KVX_API CNotifyPictureEx : public CNotifyWind {
public:
    CNotifyPictureEx();
    ~CNotifyPictureEx() override;
    bool DoCreateControl(const CString& caption, unsigned long style, const CRect& rect, CWnd* parent,
                         unsigned id) override;
    void InitCtrl() override;
    // The picture keeps its centre; no size event.
    void DoMove_Window(const CRect& rect) override;
    bool Load(const CString& path);
    CPictureEx& GetPicture() { return *m_picture; }

private:
    void SetPicRect();
    std::unique_ptr<CPictureEx> m_picture;
};

}  // namespace GUI
