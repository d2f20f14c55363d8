#include "FerryDlgBase.h"

#include <algorithm>
#include <memory>

namespace Ferry {

namespace {

// 宋体 9 points: 12 pixels.
constexpr int kFontPixels = 12;
// The grid fills the group box less 5 pixels left, 16 at the top, 5 right and 5 at the bottom.
constexpr uikit::Rect kListBox = uikit::DialogUnitsToPixels(7, 25, 346, 132);
constexpr int kGridInsetTop = 16;
constexpr int kGridInset = 5;
constexpr int kLeastRows = 3;

}  // namespace

template <typename T>
T* CFerryDlgBase::Place(std::unique_ptr<T> control, const uikit::Rect& rect)
{
    T* raw = control.get();
    raw->MoveWindow(rect);
    raw->Create(this);
    m_controls.push_back(std::move(control));
    return raw;
}

CFerryDlgBase::CFerryDlgBase() : uikit::Dialog(kFerryDialogId, L"Ferry")
{
    SetInitialSize(kFerryInsideSize);
    SetFont(L"宋体", kFontPixels);
    // Fixed size with a minimise box; Enter and Esc never close it.
    SetMinimizeBox(true);
    SetResizable(false);
    SetKeyFilter(uikit::SwallowEnterAndEscape);
    // The group box first: it stands behind the grid it holds.
    m_listBox = Place(std::make_unique<uikit::GroupBox>(-1, L"文件列表"), kListBox);
    m_start = Place(std::make_unique<uikit::Button>(kStartButtonId, L"开始"), uikit::DialogUnitsToPixels(7, 7, 49, 14));
    m_pause =
        Place(std::make_unique<uikit::Button>(kPauseButtonId, L"暂停"), uikit::DialogUnitsToPixels(62, 7, 49, 14));
    m_delete =
        Place(std::make_unique<uikit::Button>(kDeleteButtonId, L"删除"), uikit::DialogUnitsToPixels(117, 7, 49, 14));
    m_grid = Place(std::make_unique<CMyGridCtrl>(), kListBox);
    PlaceGrid(kListBox);
}

int CFerryDlgBase::LeastInsideHeight() const
{
    return kListBox.top + kGridInsetTop + m_grid->GetHeaderHeight() + kLeastRows * m_grid->GetRowHeight() + kGridInset +
           (kFerryInsideSize.cy - kListBox.bottom);
}

void CFerryDlgBase::SetInsideHeight(int height)
{
    height = std::clamp(height, LeastInsideHeight(), kFerryInsideSize.cy);
    const uikit::Rect box{kListBox.left, kListBox.top, kListBox.right,
                          kListBox.bottom - (kFerryInsideSize.cy - height)};
    m_listBox->MoveWindow(box);
    PlaceGrid(box);
    SetInitialSize(uikit::Size{kFerryInsideSize.cx, height});
}

void CFerryDlgBase::PlaceGrid(const uikit::Rect& box)
{
    const uikit::Rect inside{box.left + kGridInset, box.top + kGridInsetTop, box.right - kGridInset,
                             box.bottom - kGridInset};
    m_grid->MoveWindow(inside);
    m_grid->SetClientSize({inside.Width(), inside.Height()});
}

}  // namespace Ferry
