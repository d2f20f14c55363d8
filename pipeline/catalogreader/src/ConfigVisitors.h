/*
 * Keeps, for each configuration file, its path and the values parsed from it behind the public
 * visitor interfaces. Constructing an object only stores the path; a Load method does the reading.
 * The maps own their records through unique_ptr, so the raw pointers handed out are valid no
 * longer than the visitor.
 */
#pragma once

#include <map>
#include <memory>

#include "CatalogReader/LibraryVisitor.h"

// The three visitors of one configuration file each: a bill library's relation settings, an
// enterprise's bill.config, a material library's ".conv".
namespace CatalogReader {

// Loads itself on the first GetBillConfigInfo, so calling LoadBillConfigInfo beforehand is
// optional.
class CBillCatalogReader : public LibraryVisitor::IBillCatalogReader {
public:
    explicit CBillCatalogReader(const CString& path) : m_path(path) {}
    bool LoadBillConfigInfo(int32_t& part) override;
    bool GetBillConfigInfo(LibraryVisitor::BillConfigInfo& info) override;
    CString GetConfigFilePath() const { return m_path; }

private:
    CString m_path;
    bool m_loaded = false;
    LibraryVisitor::BillConfigInfo m_info;
};

// Getters and look-ups never trigger a load: LoadEnterpriseBillConfigInfo has to run first, or
// they answer with the initial values below and find no library.
class CEnterpriseBillCatalogReader : public LibraryVisitor::IEnterpriseBillCatalogReader {
public:
    explicit CEnterpriseBillCatalogReader(const CString& path) : m_path(path) {}
    int32_t GetFormat() override { return m_format; }
    bool IsEnterpriseLib() override { return m_isEnterpriseLib; }
    CString GetEnterpriseName() override { return m_name; }
    CString GetEnterpriseCode() override { return m_code; }
    const LibraryVisitor::EnterpriseBillLibrary* FindLibraryByGuid(const CString& guid) override;
    const LibraryVisitor::EnterpriseBillLibrary* FindLibraryByName(const CString& name) override;

    bool LoadEnterpriseBillConfigInfo();
    CString GetConfigFilePath() const { return m_path; }

private:
    int32_t m_format = -1;
    bool m_isEnterpriseLib = false;
    CString m_name;
    CString m_code;
    // Keyed by Guid; the key is a copy of the record's own Guid.
    std::map<CString, std::unique_ptr<LibraryVisitor::EnterpriseBillLibrary>> m_libraries;
    CString m_path;
};

class CMaterialConfigVisitor : public LibraryVisitor::IMaterialConfigVisitor {
public:
    explicit CMaterialConfigVisitor(const CString& path) : m_path(path) {}
    bool GetConvElemInfos(std::map<CString, const LibraryVisitor::ConvElemInfo*>& elements) override;

    bool LoadMaterialConfigInfo();
    CString GetConfigFilePath() const { return m_path; }

private:
    CString m_path;
    // True only after a complete load; it tells an empty but loaded file from one not yet read.
    bool m_loaded = false;
    std::map<CString, std::unique_ptr<LibraryVisitor::ConvElemInfo>> m_elements;
};

}  // namespace CatalogReader
