#pragma once

#include <vector>

#include "Arbor/Refresh.h"

namespace Arbor {

// The one refresh subject of the process; it does not own its observers, each of which is a
// process-wide object of its own library.
class CRefreshSubject : public IRefreshSubject {
public:
    // The process's subject, made on the first call (Arbor::GetRefreshSubject hands it out).
    static CRefreshSubject& Instance();
    void Attach(IRefreshObserver* observer) override;
    void NotifyAll() override;

private:
    std::vector<IRefreshObserver*> m_observers;
};

}  // namespace Arbor
