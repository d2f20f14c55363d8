#include "KVXClient/MyPlane.h"

#include "AddinHost/AddinHost.h"
#include "AddinHost/KVXModule.h"

CMyPlane::CMyPlane(KVX_AUTHMNG::IUIAddinMng* host) : uikit::View(IDD), m_host(host ? host : GetUIAddinMng())
{
    SetCommandHandler(KVX_AUTHMNG::kFirstCommandId, KVX_AUTHMNG::kLastDispatchedCommandId, [this](int id) {
        if (m_host) m_host->ExecuteCommand(id);
    });
}

CMyPlane::~CMyPlane() = default;

bool CMyPlane::Build()
{
    m_buttons.clear();
    if (!m_host) return false;
    for (int i = 0; i < m_host->GetPanelEntryCount(); ++i) {
        const KVX_AUTHMNG::StCmdInfo* entry = m_host->GetPanelEntry(i);
        if (!entry) continue;
        auto button = std::make_unique<uikit::Button>(entry->id, CString(entry->caption));
        button->Create(this);
        button->MoveWindow(uikit::Rect{});
        // Hidden: a button shown in its empty rectangle is allocated a pixel, less than its frame needs,
        // and the toolkit complains of each one whenever the pane is laid out.
        button->ShowWindow(false);
        m_buttons.push_back(std::move(button));
    }
    return true;
}

std::vector<uikit::Button*> CMyPlane::GetButtons() const
{
    std::vector<uikit::Button*> buttons;
    for (const auto& button : m_buttons) buttons.push_back(button.get());
    return buttons;
}
