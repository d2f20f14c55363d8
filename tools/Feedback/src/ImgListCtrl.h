#pragma once

#include <memory>
#include <vector>

#include "os/CString.h"
#include "uikit/BitmapButton.h"
#include "uikit/Dialog.h"
#include "uikit/FormView.h"
#include "uikit/ImageList.h"

// The dialog's picture strip: up to four thumbnails with a close button each, and the preview a
// click on one opens.
namespace feedback {

// Private messages (lParam 0).
constexpr unsigned WM_IMGLIST_REMOVE = 0x1024;       // to the list, wParam the index
constexpr unsigned WM_IMGLIST_ADD = 0x1025;          // to the list, wParam a CString* path
constexpr unsigned WM_IMGLIST_CHANGED = 0x1026;      // to the list's parent
constexpr uikit::Colour kThumbnailFrame = 0xD7D7D7;  // RGB(215,215,215)
inline const wchar_t* const kCloseBitmap = L"res/close.bmp";
inline const wchar_t* const kPreviewTitle = L"预览窗口";

// Draws the picture into the rectangle, scaled smoothly, the edges extended when sampling outside.
void DrawPicture(cairo_t* cr, const uikit::Picture& picture, const uikit::Rect& into);

// One thumbnail: the picture fitted into the cell, a 2-pixel frame, a 20 x 20 close button (987)
// at the top right.
class CImgPreviewCtrl : public uikit::FormView {
public:
    explicit CImgPreviewCtrl(int id);
    void CreateIn(uikit::Window* parent);
    // Keeps the path as chosen for reading and its list form (lower case, "/") for showing.
    void SetPicture(const CString& path, const CString& name);
    void Place(const uikit::Rect& rect);
    const CString& GetPath() const { return m_path; }
    const CString& GetListPath() const { return m_listPath; }
    const CString& GetName() const { return m_name; }
    int GetIndex() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    const uikit::Picture& GetPicture() const { return m_picture; }
    uikit::BitmapButton& GetCloseButton() { return *m_close; }

protected:
    bool OnEraseBackground(cairo_t* cr, uikit::Size size) override;
    void OnLButtonDown(uikit::Point point) override;

private:
    std::unique_ptr<uikit::BitmapButton> m_close;
    CString m_path;
    CString m_listPath;
    CString m_name;
    int m_index = -1;
    uikit::Picture m_picture;
};

// The strip (control 107). Only the first four items are laid out, shown and reported.
class CImgListCtrl : public uikit::FormView {
public:
    static constexpr int kMaxShown = 4;
    explicit CImgListCtrl(int id);
    ~CImgListCtrl() override;

    void AddPicture(const CString& path, const CString& name);
    void RemovePicture(int index);
    // The paths of the shown items in order, as they were chosen.
    std::vector<CString> GetPicturePaths() const;
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    int GetShownCount() const { return std::min(GetItemCount(), kMaxShown); }
    CImgPreviewCtrl& GetItem(int index) { return *m_items[static_cast<std::size_t>(index)]; }
    void Layout();

private:
    std::vector<std::unique_ptr<CImgPreviewCtrl>> m_items;
    int m_created = 0;  // the next thumbnail's child id
};

// "预览窗口": the picture at its natural size when it fits, else fitted, on RGB(215,215,215).
class CImgPreviewDlg : public uikit::Dialog {
public:
    static constexpr int kTemplateId = 132;
    CImgPreviewDlg();
    ~CImgPreviewDlg() override;
    void SetPicture(const CString& path);
    bool IsLoaded() const { return !m_picture.IsEmpty(); }
    const uikit::Picture& GetPicture() const { return m_picture; }
    // Where the picture is drawn in the client area now.
    uikit::Rect GetPictureRect() const;

protected:
    bool OnInitDialog() override;

private:
    class Canvas;
    std::unique_ptr<Canvas> m_canvasOwned;
    Canvas* m_canvas = nullptr;
    uikit::Picture m_picture;
};

}  // namespace feedback
