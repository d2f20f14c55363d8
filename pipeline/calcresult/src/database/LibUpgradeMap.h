#pragma once

#include <map>

#include "os/CString.h"

// Old numeric bill and norm library codes to the new library that replaced them, read from the
// library upgrade map file (the director's path at the time of the load).
struct LibUpgradeTarget {
    CString Guid;
    CString Path;
};

class LibUpgradeMap {
public:
    // Empties the maps and fills them from the file; what was read before a bad entry stays.
    void Load();
    void LoadFile(const CString& path);
    const LibUpgradeTarget* FindBillLib(int code) const;
    const LibUpgradeTarget* FindQuotaLib(int code) const;
    // The new library's GUID, or the code in decimal.
    CString BillLibText(int code) const;
    CString QuotaLibText(int code) const;

private:
    std::map<int, LibUpgradeTarget> m_bill;
    std::map<int, LibUpgradeTarget> m_quota;
};
