#include "Utilities/ExProgress.h"

#include <memory>

namespace {

// The box is 159 x 30 dialog units; at the dialog font's base units (6 x 13 pixels for 4 x 8 units)
// that is 238 x 48 pixels. Once shown it is 50 pixels high.
constexpr int kDialogWidthPixels = 159 * 6 / 4;
constexpr int kDialogHeightPixels = 30 * 13 / 8;
constexpr int kShownHeightPixels = 50;
constexpr int kDefaultUpper = 100;

IProgressView* (*g_viewFactory)(uikit::Window*) = nullptr;

class CExProgress : public IExProgress {
public:
    void CreateProgress(uikit::Window* parent, const CString& text) override
    {
        m_parent = parent;
        m_text = text;
        if (m_state.created) return;
        m_state = ProgressState();
        m_state.created = true;
        m_state.text = text;
        m_state.upper = kDefaultUpper;
        m_state.width = kDialogWidthPixels;
        m_state.height = kDialogHeightPixels;
        if (g_viewFactory) m_view.reset(g_viewFactory(parent));
        Changed();
    }
    void ShowProgress() override
    {
        if (!m_state.created) return;
        // Centred across the parent of the last CreateProgress, its top edge on the parent's vertical
        // middle; halves round toward zero, so the width becomes even.
        ProgressRect p = m_view ? m_view->GetParentRect(m_parent) : ProgressRect();
        int half = m_state.width / 2;
        m_state.left = p.right - (p.right - p.left) / 2 - half;
        m_state.top = p.top + (p.bottom - p.top) / 2;
        m_state.width = 2 * half;
        m_state.height = kShownHeightPixels;
        m_state.visible = true;
        Changed();
    }
    void SetProgressText(const CString& text) override
    {
        if (!m_state.created) return;
        m_state.text = text;
        Changed();
    }
    void SetProgressRange(int upper) override
    {
        if (!m_state.created) return;
        m_state.lower = 0;
        m_state.upper = upper;
        m_state.step = 1;
        Changed();
    }
    void SetProgressPos(int pos) override
    {
        if (!m_state.created) return;
        m_state.pos = pos;
        Changed();
    }

    const ProgressState& State() const { return m_state; }

private:
    void Changed()
    {
        if (m_view) m_view->Update(m_state);
    }

    ProgressState m_state;
    uikit::Window* m_parent = nullptr;
    CString m_text;
    std::unique_ptr<IProgressView> m_view;
};

}  // namespace

void SetProgressViewFactory(IProgressView* (*factory)(uikit::Window*)) { g_viewFactory = factory; }

IExProgress* GetExProgress() { return new CExProgress; }

const ProgressState& GetProgressState(const IExProgress* progress)
{
    return static_cast<const CExProgress*>(progress)->State();
}
