#include "RefreshSubject.h"

#include "uikit/Popup.h"

namespace Arbor {

void CRefreshSubject::Attach(IRefreshObserver* observer)
{
    if (observer) m_observers.push_back(observer);
}

void CRefreshSubject::NotifyAll()
{
    uikit::ShowProgressBar(L"正在获取信息等待刷新...", 0);
    // In the order attached: the data layer's caches reload before the trees read them.
    for (IRefreshObserver* observer : m_observers) observer->RefreshAll();
    uikit::CloseProgressBar();
}

CRefreshSubject& CRefreshSubject::Instance()
{
    static CRefreshSubject subject;
    return subject;
}

}  // namespace Arbor
