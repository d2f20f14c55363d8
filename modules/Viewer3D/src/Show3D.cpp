#include <memory>

#include "Viewer3D/Frame3D.h"
#include "Viewer3D/Show3D.h"
#include "uikit/Application.h"
#include "uikit/Prompter.h"

namespace TavrelKVX3D {

namespace {

class C3DShow : public I3DShow {
public:
    bool IsOpen() override { return m_frame != nullptr; }

    bool Show(const CString& folder) override
    {
        if (m_frame && folder != m_folder) Close();
        Forget();
        if (!m_frame) {
            auto frame = std::make_unique<C3DFrame>(&m_frame, folder);
            m_frame = frame.get();
            m_owned = std::move(frame);
            if (!m_frame->Build(ShowRect(MainArea()))) {
                uikit::MessageBox(L"Can't create button window!", L"", uikit::MB_OK);
                m_frame = nullptr;
                m_owned.reset();
                return false;
            }
        }
        m_frame->ShowAndActivate();
        m_folder = folder;
        return true;
    }

    C3DFrame* Frame() const { return m_frame; }

    bool Close() override
    {
        if (m_frame) {
            C3DFrame* frame = m_frame;
            frame->Minimize();
            frame->Close();
            m_frame = nullptr;
        }
        Forget();
        return true;
    }

private:
    // A frame the user closed goes at the next call, outside its own handlers.
    void Forget()
    {
        if (!m_frame) m_owned.reset();
    }

    static uikit::Rect MainArea()
    {
        if (uikit::Frame* main = GetMainWindow()) return main->GetWindowRect();
        const uikit::Rect display = uikit::GetDisplayRect();
        if (display.right > display.left) return display;
        return uikit::Rect{0, 0, 1200, 900};
    }

    C3DFrame* m_frame = nullptr;
    std::unique_ptr<C3DFrame> m_owned;
    CString m_folder;
};

}  // namespace

namespace {

C3DShow& TheShow()
{
    // Lives to the end of the process; an open frame is not closed at exit (the kit is gone by then).
    static C3DShow* const show = new C3DShow;
    return *show;
}

}  // namespace

I3DShow* C3DShowFactory::Get3DShowPtr() { return &TheShow(); }

C3DFrame* GetShownFrame() { return TheShow().Frame(); }

}  // namespace TavrelKVX3D
