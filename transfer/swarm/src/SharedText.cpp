/*
 * Copies the text under the mutex in both directions, so a reader never meets a half-written one.
 */
#include "SharedText.h"

namespace Swarm {

CString CSharedText::Get() const
{
    std::lock_guard<std::mutex> lock(m_guard);
    return m_text;
}

void CSharedText::Set(const CString& text)
{
    std::lock_guard<std::mutex> lock(m_guard);
    m_text = text;
}

}  // namespace Swarm
