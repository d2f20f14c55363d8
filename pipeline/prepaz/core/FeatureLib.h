#pragma once

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "AZData.h"

namespace XmlKit {
class IXMLTree;
}  // namespace XmlKit

namespace PrepAZ {

// The features of the bill items from the project's attribute data file ("qvazAttData.xml").
class CAttDataReader {
public:
    CAttDataReader(const CString& path, const CString& libraryCode);
    ~CAttDataReader();
    // Nothing is reported: a failing step leaves the maps as far as they were filled.
    void Read();
    // "name:value$..." of the index's feature item; empty without one.
    CString GetFeatureText(const CString& index) const;

private:
    struct FeatureItem {
        CString index, lastAttName;
        std::vector<std::pair<CString, CString>> pairs;  // (varname, varval)
    };
    using Triple = std::tuple<CString, CString, CString>;

    void ReadLibrary();
    void ResolveValues();
    const std::vector<Triple>& AttributeData(const CString& lastAttName);

    CString m_path, m_libraryCode;
    std::unique_ptr<XmlKit::IXMLTree> m_tree;
    std::map<CString, FeatureItem, AZ_V8::TextLess> m_features;
    std::map<CString, std::vector<Triple>, AZ_V8::TextLess> m_attributes;
};

// The bill items' feature texts: the names of "qd.xml" in the bill library archive
// "Table_File8.zip", else the features of "qvazAttData.xml".
class CQDFeatureLib {
public:
    CQDFeatureLib();
    ~CQDFeatureLib();
    void SetFolder(const CString& folder) { m_folder = folder; }  // ends with "/"
    void SetLibraryCode(const CString& code) { m_libraryCode = code; }
    // False only for an empty folder.
    bool Load();
    CString GetFeatureText(const CString& index) const;

private:
    bool ReadQdXml(const CString& path);

    CString m_folder, m_libraryCode;
    std::unique_ptr<CAttDataReader> m_attData;
    bool m_qdLoaded = false;
    std::map<CString, CString, AZ_V8::TextLess> m_names;  // bill item index -> name
};

// The table GuidHandle of the folder's "Result.mdb" into `map`; true also when the file is missing.
bool ReadGuidHandleMap(GuidHandleMap& map, const CString& folder);

}  // namespace PrepAZ
