/*
 * Gives the task pane's windows their shared helpers for loading and layout. BeginLoad and EndLoad
 * belong together: each begun load needs its end, or the owner window stays disabled and the
 * progress bar open. Without a pool or an owner window the progress bar alone is handled.
 */
#include "pane/PaneParts.h"

#include <algorithm>

#include "uikit/Controls.h"
#include "uikit/Fitting.h"
#include "uikit/Popup.h"

namespace Timeline {

namespace {

constexpr const wchar_t* kLoadingModelTasks = L"正在获取模型任务信息...";

}  // namespace

void BeginLoad(CTPLReservoir* pool)
{
    uikit::ShowProgressBar(kLoadingModelTasks, 0);
    if (pool && pool->GetOwnerWnd()) pool->GetOwnerWnd()->EnableWindow(false);
}

void EndLoad(CTPLReservoir* pool)
{
    if (pool && pool->GetOwnerWnd()) pool->GetOwnerWnd()->EnableWindow(true);
    uikit::CloseProgressBar();
}

void PlaceAt(uikit::Window& window, int x, int y, int cx, int cy)
{
    window.MoveWindow(uikit::Rect{x, y, x + std::max(0, cx), y + std::max(0, cy)});
}

int TextWidthOf(const uikit::Window& window)
{
    // A check box as wide as the toolkit needs for its box and its text (a narrower one is squeezed).
    if (dynamic_cast<const uikit::CheckBox*>(&window)) return uikit::FittingSizeOf(window).cx;
    return window.GetTextExtent(window.GetWindowText()).cx;
}

void PlaceGroup(uikit::Window& frame, uikit::Window& caption, int x, int width, int height)
{
    PlaceAt(frame, x, kGroupTop, width, height - kGroupShorter);
    // Centres the caption on the frame: with x 5, width 200 and a text 60 wide it starts at (200 -
    // 60) / 2 + 5 = 75.
    PlaceAt(caption, (width - TextWidthOf(caption)) / 2 + x, kCaptionTop, TextWidthOf(caption), kLineHeight);
}

}  // namespace Timeline
