#include "FerryDlgBase.h"

#include <memory>

namespace Ferry {

namespace {

// 宋体 9 points: 12 pixels.
constexpr int kFontPixels = 12;

}  // namespace

CFerryDlgBase::CFerryDlgBase() : uikit::Dialog(kFerryDialogId, L"Ferry")
{
    SetInitialSize(uikit::DialogUnitsToPixels(360, 164));
    SetFont(L"宋体", kFontPixels);
    // Fixed size with a minimise box; Enter and Esc never close it.
    SetMinimizeBox(true);
    SetResizable(false);
    SetKeyFilter(uikit::SwallowEnterAndEscape);
    m_start = AddControl(std::make_unique<uikit::Button>(kStartButtonId, L"开始"), 0);
    m_pause = AddControl(std::make_unique<uikit::Button>(kPauseButtonId, L"暂停"), 0);
    m_delete = AddControl(std::make_unique<uikit::Button>(kDeleteButtonId, L"删除"), 0);
    m_listLabel = AddControl(std::make_unique<uikit::StaticText>(-1, L"文件列表"), 1);
    m_grid = AddControl(std::make_unique<CMyGridCtrl>(), 2, 1);
    // The group box's inner area: 346 x 132 units less 5 pixels left, 16 top, 5 right and 5 bottom.
    const uikit::Size box = uikit::DialogUnitsToPixels(346, 132);
    m_grid->MoveWindow(uikit::Rect{5, 16, box.cx - 5, box.cy - 5});
    m_grid->SetClientSize({box.cx - 10, box.cy - 21});
}

}  // namespace Ferry
