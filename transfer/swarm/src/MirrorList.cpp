#include "MirrorList.h"

#include <algorithm>

namespace Swarm {

void CMirrorList::Set(const std::list<CString>& mirrors)
{
    std::lock_guard<std::mutex> lock(m_guard);
    m_mirrors = mirrors;
}

std::list<CString> CMirrorList::Add(const std::list<CString>& mirrors)
{
    std::lock_guard<std::mutex> lock(m_guard);
    std::list<CString> added;
    for (const CString& url : mirrors)
        if (std::find(m_mirrors.begin(), m_mirrors.end(), url) == m_mirrors.end()) {
            m_mirrors.push_back(url);
            added.push_back(url);
        }
    return added;
}

std::list<CString> CMirrorList::All() const
{
    std::lock_guard<std::mutex> lock(m_guard);
    return m_mirrors;
}

int CMirrorList::Count() const
{
    std::lock_guard<std::mutex> lock(m_guard);
    return static_cast<int>(m_mirrors.size());
}

}  // namespace Swarm
