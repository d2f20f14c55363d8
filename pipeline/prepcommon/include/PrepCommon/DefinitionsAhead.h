#pragma once

#include <system_error>
#include <thread>

#include "AttrCatalog/AttrCatalog.h"
#include "PrepCommon/ModelManager.h"

namespace PrepCommon {

// A discipline's attribute definitions (the catalogue's numbering: 0 rebar, 1 civil works, 2 installation)
// read on a thread of their own from the module's construction on, beside the run's first service calls
// and steps, for the run's catalogue to take at its Init, which waits for a read still under way. The
// model database template and load configuration of the module's folders are read there first, for the
// run's bind, which comes before the catalogue's Init (installed files: the bind read them on the run's
// thread, the template's schema and the configuration's XML parsed). The end waits for both. Header only:
// the module links the catalogue. The exported model's module, whose catalogue reads no definitions, has
// the installation read alone (kNone).
class DefinitionsAhead {
public:
    // No discipline's definitions: the installation alone.
    static constexpr int kNone = -1;

    explicit DefinitionsAhead(int discipline, ModelFolders folders = ModelFolders::Pipeline)
    {
        try {
            m_thread = std::thread([discipline, folders] {
                ReadModelInstallationAhead(folders);
                if (discipline != kNone) ReadAttributeDefinitionsAhead(discipline);
            });
        } catch (const std::system_error&) {
            // No thread: the catalogue's Init reads them itself.
        }
    }
    ~DefinitionsAhead()
    {
        if (m_thread.joinable()) m_thread.join();
    }
    DefinitionsAhead(const DefinitionsAhead&) = delete;
    DefinitionsAhead& operator=(const DefinitionsAhead&) = delete;

private:
    std::thread m_thread;
};

}  // namespace PrepCommon
