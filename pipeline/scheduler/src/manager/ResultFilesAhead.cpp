#include "manager/ResultFilesAhead.h"

#include <system_error>

#include "agent/Neighbours.h"

namespace conductor {

void ResultFilesAhead::Make(const CString& folder, const CString& name)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_stopped) return;
    if (!m_thread.joinable()) {
        try {
            m_thread = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            // The save makes the file.
            return;
        }
    }
    m_items.push_back({folder, name});
    m_asked.notify_one();
}

void ResultFilesAhead::Stop()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stopped = true;
        m_asked.notify_one();
    }
    if (m_thread.joinable()) m_thread.join();
}

void ResultFilesAhead::Run()
{
    for (;;) {
        Item item;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            m_asked.wait(hold, [this] { return m_stopped || !m_items.empty(); });
            if (m_items.empty()) return;
            item = std::move(m_items.front());
            m_items.pop_front();
        }
        // A file already there (its result came first, or the item went out before) stays as it is.
        GetNeighbours().serialFiles->MakeBlockOutputFile(item.folder, item.name);
    }
}

}  // namespace conductor
