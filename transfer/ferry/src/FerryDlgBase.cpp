#include "FerryDlgBase.h"

#include <algorithm>
#include <memory>

namespace Ferry {

namespace {

// 宋体 9 points: 12 pixels.
constexpr int kFontPixels = 12;

// The template's geometry in dialog units (宋体 9): the window 360 x 164 (kFerryInsideSize); the buttons
// 49 x 14, 6 apart, 7 in from the edges; the group box "文件列表" 346 x 132, 4 under them; the grid inside
// the box. Each is a least size: a longer text or a wider grid grows the window.
constexpr uikit::Size kButtonSize = uikit::DialogUnitsToPixels(49, 14);
constexpr int kButtonGap = uikit::DialogUnitsToPixels(6, 0).cx;
constexpr int kUnderButtons = uikit::DialogUnitsToPixels(0, 4).cy;
constexpr uikit::Size kListBoxSize = uikit::DialogUnitsToPixels(346, 132);
// The template's edge of 7 units, beyond the kit's own.
constexpr int kEdge = uikit::DialogUnitsToPixels(7, 0).cx - uikit::Dialog::kLineEdge;
// The box round the grid: its caption's line and frame above, its frame below; the grid's border.
constexpr int kBoxFrameHeight = 16 + 4 + 6;
constexpr int kGridBorderHeight = 2;
constexpr int kLeastRows = 3;

}  // namespace

CFerryDlgBase::CFerryDlgBase() : uikit::Dialog(kFerryDialogId, L"Ferry")
{
    SetInitialSize(kFerryInsideSize);
    SetFont(L"宋体", kFontPixels);
    // Fixed size with a minimise box; Enter and Esc never close it.
    SetMinimizeBox(true);
    SetResizable(false);
    SetKeyFilter(uikit::SwallowEnterAndEscape);
    // The group box first: it stands behind the grid it holds.
    m_listBox = Adopt(std::make_unique<uikit::GroupBox>(-1, L"文件列表"));
    m_start = Adopt(std::make_unique<uikit::Button>(kStartButtonId, L"开始"));
    m_pause = Adopt(std::make_unique<uikit::Button>(kPauseButtonId, L"暂停"));
    m_delete = Adopt(std::make_unique<uikit::Button>(kDeleteButtonId, L"删除"));
    m_grid = Adopt(std::make_unique<CMyGridCtrl>());
    LayOut(kListBoxSize.cy);
}

void CFerryDlgBase::LayOut(int boxHeight)
{
    m_boxHeight = boxHeight;
    using uikit::Line;
    const uikit::Fit button{0, false, kButtonSize};
    SetLayout(
        Line::Down(kUnderButtons)
            .Add(Line::Across(kButtonGap).Add(*m_start, button).Add(*m_pause, button).Add(*m_delete, button))
            .Add(Line::Down().Add(*m_grid, {1, true}).InGroup(*m_listBox), {1, true, {kListBoxSize.cx, boxHeight}})
            .Margin(kEdge));
}

int CFerryDlgBase::LeastBoxHeight() const
{
    return kBoxFrameHeight + kGridBorderHeight + m_grid->GetHeaderHeight() + kLeastRows * m_grid->GetRowHeight();
}

int CFerryDlgBase::LeastInsideHeight() const
{
    // The inside as its contents stand, less what the box may lose.
    return GetInsideSize().cy - std::max(0, m_boxHeight - LeastBoxHeight());
}

void CFerryDlgBase::SetInsideHeight(int height)
{
    const int inside = GetInsideSize().cy;
    height = std::clamp(height, LeastInsideHeight(), std::max(inside, kFerryInsideSize.cy));
    SetInitialSize(uikit::Size{kFerryInsideSize.cx, height});
    LayOut(std::max(LeastBoxHeight(), m_boxHeight - (inside - height)));
}

}  // namespace Ferry
