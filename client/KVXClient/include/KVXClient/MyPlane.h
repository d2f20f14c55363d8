#pragma once

#include <memory>
#include <vector>

#include "uikit/Controls.h"
#include "uikit/Frame.h"

namespace KVX_AUTHMNG {
class IUIAddinMng;
}

// The command panel under the project tree: one button per panel entry of the add-in host, each
// with the entry's command id; a click runs the command through the host.
class CMyPlane : public uikit::View {
public:
    static constexpr int IDD = 225;

    // Without a host the add-in host of the process.
    explicit CMyPlane(KVX_AUTHMNG::IUIAddinMng* host = nullptr);
    ~CMyPlane() override;
    // Makes the buttons again from the host's panel entries; false without a host.
    bool Build();
    std::vector<uikit::Button*> GetButtons() const;

private:
    KVX_AUTHMNG::IUIAddinMng* m_host;
    std::vector<std::unique_ptr<uikit::Button>> m_buttons;
};
