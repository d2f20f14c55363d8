#pragma once

#include <map>
#include <memory>
#include <vector>

#include "CatalogReader/LibraryVisitor.h"

namespace CatalogReader {

class ConfigXml;

// One Library.config: basic values and the libraries by group, by Guid and by file name.
class CLibraryGlobalConfigVisitor : public LibraryVisitor::ILibraryGlobalConfigVisitor {
public:
    int32_t GetFormat() override { return m_format; }
    CString GetLibVersion() override { return m_libVersion; }
    CString GetEnterpriseName() override { return m_enterpriseName; }
    CString GetEnterpriseCode() override { return m_enterpriseCode; }
    CString GetAreaName() override { return m_areaName; }
    CString GetAreaCode() override { return m_areaCode; }
    CString GetYear() override { return m_year; }
    CString GetLibName() override { return m_libName; }
    bool IsEnterpriseLib() override { return m_isEnterpriseLib; }
    bool IsSplitMachine() override { return m_splitMachine; }
    const LibraryVisitor::LibraryEntry* FindLibraryByFileName(const CString& fileName, int32_t group) override;
    const LibraryVisitor::LibraryEntry* FindLibraryByGuid(const CString& guid, int32_t group) override;
    void GetLibraries(std::map<CString, const LibraryVisitor::LibraryEntry*>& libraries, int32_t group) override;

    bool LoadConfig(const CString& path);
    CString GetConfigFilePath() const { return m_path; }

private:
    using Index = std::map<int32_t, std::map<CString, const LibraryVisitor::LibraryEntry*>>;

    bool ReadBasicConfig(ConfigXml& xml);
    bool ReadLibsInfo(ConfigXml& xml);
    bool ReadLibGroup(ConfigXml& xml);
    void ReadLib(ConfigXml& xml, int32_t group);
    void AddLibrary(std::unique_ptr<LibraryVisitor::LibraryEntry> entry, int32_t group);
    void ClearLibraries();
    static const LibraryVisitor::LibraryEntry* Find(const Index& index, const CString& key, int32_t group);

    CString m_path;
    int32_t m_format = -1;
    CString m_libVersion, m_enterpriseName, m_enterpriseCode, m_areaName, m_areaCode, m_year, m_libName, m_libGuid,
        m_softVersion;
    bool m_isEnterpriseLib = false;
    bool m_splitMachine = false;
    bool m_showConvFlag = true;
    Index m_byGuid;
    Index m_byFileName;
    std::vector<std::unique_ptr<LibraryVisitor::LibraryEntry>> m_entries;  // each entry owned once
};

}  // namespace CatalogReader
