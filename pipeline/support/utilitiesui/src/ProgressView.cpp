#include "UtilitiesUi/ProgressView.h"

#include <memory>

#include "Utilities/ExProgress.h"
#include "uikit/Application.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"

namespace {

constexpr int kDialogId = 4040;
constexpr int kBarId = 4004;
constexpr int kTextId = 4006;
constexpr uikit::Colour kFace = uikit::Rgb(213, 228, 242);
constexpr uikit::Colour kText = uikit::Rgb(0, 0, 0);
constexpr uikit::Colour kBarBack = uikit::Rgb(0, 255, 0);

// Dialog units to pixels at the dialog font's base units (6 x 13 pixels for 4 x 8 units).
uikit::Rect FromDialogUnits(int x, int y, int cx, int cy)
{
    return uikit::Rect{x * 6 / 4, y * 13 / 8, (x + cx) * 6 / 4, (y + cy) * 13 / 8};
}

// The box: a caption-less pop-up with one line of text above a bar.
class ProgressDialog : public uikit::Dialog {
public:
    ProgressDialog() : Dialog(kDialogId), m_label(kTextId, L"Static"), m_bar(kBarId)
    {
        SetCaption(false);
        SetColours(kText, kFace);
        m_label.Create(this);
        m_label.MoveWindow(FromDialogUnits(7, 7, 145, 8));
        m_label.SetColours(kText, kFace);
        m_bar.Create(this);
        m_bar.MoveWindow(FromDialogUnits(7, 15, 145, 8));
    }
    uikit::StaticText& Label() { return m_label; }
    uikit::ProgressBar& Bar() { return m_bar; }

protected:
    bool OnInitDialog() override
    {
        m_bar.SetRange(0, 100);
        m_bar.SetBkColor(kBarBack);
        return true;
    }

private:
    uikit::StaticText m_label;
    uikit::ProgressBar m_bar;
};

class UiProgressView : public IProgressView {
public:
    explicit UiProgressView(uikit::Window* parent) : m_parent(parent) {}

    ProgressRect GetParentRect(uikit::Window* parent) override
    {
        uikit::Rect r = parent ? parent->GetWindowRect() : uikit::GetDisplayRect();
        return ProgressRect{r.left, r.top, r.right, r.bottom};
    }

    void Update(const ProgressState& state) override
    {
        if (!m_dialog) {
            m_dialog = std::make_unique<ProgressDialog>();
            m_dialog->SetInitialSize(uikit::Size{state.width, state.height});
            m_dialog->CreateModeless(m_parent);
        }
        if (m_dialog->Label().GetWindowText() != state.text) m_dialog->Label().SetWindowText(state.text);
        uikit::ProgressBar& bar = m_dialog->Bar();
        if (bar.GetLower() != state.lower || bar.GetUpper() != state.upper) bar.SetRange(state.lower, state.upper);
        if (bar.GetPos() != state.pos) bar.SetPos(state.pos);
        if (state.visible) {
            uikit::Rect place{state.left, state.top, state.left + state.width, state.top + state.height};
            if (!m_placed || place.left != m_place.left || place.top != m_place.top || place.right != m_place.right ||
                place.bottom != m_place.bottom) {
                m_dialog->MoveWindow(place);
                m_place = place;
                m_placed = true;
            }
            if (!m_dialog->IsWindowVisible()) {
                m_dialog->ShowWindow(true);
                // A window manager places a caption-less box by its own rule when it maps it: once it
                // stands there, the box is moved over its parent again.
                uikit::WaitUntilPlaced(*m_dialog);
                m_dialog->MoveWindow(place);
            }
        }
        m_dialog->UpdateWindow();
    }

private:
    uikit::Window* m_parent;
    std::unique_ptr<ProgressDialog> m_dialog;
    uikit::Rect m_place;
    bool m_placed = false;
};

IProgressView* MakeView(uikit::Window* parent) { return new UiProgressView(parent); }

}  // namespace

void InstallProgressView() { SetProgressViewFactory(&MakeView); }
