#pragma once

#include <mutex>

#include "ServiceCore/WSAddinBase.h"
#include "os/CString.h"

namespace AddinKit {

// An add-in's manager: its services and groups (CWSAddinBase) and the address suffix the core
// gives it. `Derived` is the add-in's own manager class, so each add-in keeps a suffix of its own.
// The suffix may be set again while services run on other threads; every call reads the one
// stored at that moment.
template <class Derived>
class CAddinMngT : public NORQ_WSNS::CWSAddinBase {
public:
    void SetURLSuffix(const CString& strSuffix) override
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Suffix() = strSuffix;
    }

    // The suffix every service of the add-in appends to the base address; empty until set.
    static CString GetURLSuffix()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Suffix();
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex s_mutex;
        return s_mutex;
    }
    static CString& Suffix()
    {
        static CString s_strSuffix;
        return s_strSuffix;
    }
};

}  // namespace AddinKit
