#pragma once

#include "uikit/Controls.h"
#include "uikit/Frame.h"

class CMyPlane;

// The workspace pane at the frame's left: the project tree above the command panel. Until the project
// tree is installed the pane says so where the tree would be.
class CWorkSpaceBar : public uikit::View {
public:
    static constexpr int IDD = 32803;
    static constexpr int kWidth = 310;
    static constexpr int IDC_NOT_INSTALLED = 32804;

    CWorkSpaceBar();
    ~CWorkSpaceBar() override;
    // The notice in place of the tree; null once a tree is there.
    uikit::StaticText* GetNotInstalledNotice() const { return m_notice.get(); }
    CMyPlane* GetPlane() const { return m_plane.get(); }

private:
    std::unique_ptr<uikit::StaticText> m_notice;
    std::unique_ptr<CMyPlane> m_plane;
};
