#include "KVXClient/WorkSpaceBar.h"

#include "Arbor/ProjTree.h"
#include "KVXClient/MyPlane.h"
#include "KVXClient/Seams.h"

CWorkSpaceBar::CWorkSpaceBar() : uikit::View(IDD), m_tree(KVXClient::Seams::ProjTree())
{
    // The tree makes its windows in the pane's first row; without one the notice stands there (the
    // start-up log says so too).
    if (m_tree) {
        m_tree->Create(this);
    } else {
        m_notice = std::make_unique<uikit::StaticText>(IDC_NOT_INSTALLED, L"工程树尚未安装");
        m_notice->Create(this);
    }
    // The command panel's row below the tree has no height, and its edge cannot be dragged.
    m_plane = std::make_unique<CMyPlane>();
    m_plane->Create(this);
    SetRowHeight(m_plane.get(), 0);
    m_plane->Build();
    for (CCmdAssistBase* assist : std::initializer_list<CCmdAssistBase*>{&m_sa, &m_constrMng, &m_intake})
        assist->SetProjTree(m_tree);
    m_constrMng.SetPane(this);
}

CWorkSpaceBar::~CWorkSpaceBar() = default;

void CWorkSpaceBar::Layout()
{
    if (m_tree) m_tree->Resize();
}

void CWorkSpaceBar::Rebuild()
{
    // A rebuilt tree belongs to another user or data: the analysis dialog's controller goes.
    m_sa.ForgetAnalysisCtrl();
    KVXClient::Seams::RebuildProjTree();
    Layout();
}
