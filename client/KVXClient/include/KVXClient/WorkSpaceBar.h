#pragma once

#include "KVXClient/CmdAssists.h"
#include "uikit/Controls.h"
#include "uikit/Frame.h"

class CMyPlane;
class IProjTree;

// The workspace pane at the frame's left: the project tree above the command panel. Without the
// project tree the pane says so where the tree would be.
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
    IProjTree* GetProjTree() const { return m_tree; }
    // Gives the tree the pane's size (after a size change, a drag of the slider, a rebuild).
    void Layout();
    // Builds the tree again from fresh data and lays it out.
    void Rebuild();

private:
    IProjTree* m_tree = nullptr;
    std::unique_ptr<uikit::StaticText> m_notice;
    std::unique_ptr<CMyPlane> m_plane;
    // The pane's command assists, registered while the pane lives.
    CCmdAssist_SA m_sa;
    CCmdAssist_ConstrMng m_constrMng;
    CCmdAssist_Intake m_intake;
};
