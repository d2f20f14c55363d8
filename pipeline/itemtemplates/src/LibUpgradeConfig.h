#pragma once

#include <map>

#include "os/CString.h"

namespace XmlKit {
class IXMLTree;
}  // namespace XmlKit

namespace itemtemplates {

// Old libraries and their successors, and superseded library GUIDs, of the products "GJ" and "TJ".
class CLibUpgradeConfig {
public:
    struct LibRecord {
        CString oldName;
        CString newName;
        CString newGuid;
        CString issuerOrRegion;
        CString year;
    };
    struct Correction {
        CString newGuid;
        CString oldName;
    };

    explicit CLibUpgradeConfig(const CString& path);
    bool IsLoaded() const { return m_loaded; }
    const LibRecord* FindOldLib(bool bill, const CString& oldName) const;
    const LibRecord* FindNewLib(bool bill, const CString& newGuid) const;
    const Correction* FindCorrection(bool bill, const CString& oldGuid) const;

private:
    void ReadLibraries(XmlKit::IXMLTree& tree, bool bill);
    void ReadCorrections(XmlKit::IXMLTree& tree, bool bill);

    CString m_path;
    bool m_loaded = false;
    // Index 0 bills, 1 norms; a key inserted twice keeps its first entry.
    std::map<CString, LibRecord> m_oldLibs[2];
    std::map<CString, LibRecord> m_newLibs[2];
    std::map<CString, Correction> m_corrections[2];
};

}  // namespace itemtemplates
