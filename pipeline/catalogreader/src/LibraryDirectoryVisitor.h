#pragma once

#include <map>
#include <memory>
#include <vector>

#include "CatalogReader/LibraryVisitor.h"

namespace CatalogReader {

class ConfigXml;

// One level of the library folder tree.
struct LibDirItem {
    CString Name;
    CString Code;
    LibDirItem* Parent = nullptr;
    std::vector<std::unique_ptr<LibDirItem>> Children;

    void AddChild(std::unique_ptr<LibDirItem> child);
};

// The folder tree and specialties of LibraryVisitor.config in the module folder.
class CLibraryDirectoryVisitor : public LibraryVisitor::ILibraryDirectoryVisitor {
public:
    int32_t GetLibrarySeries() override;
    CString GetLibraryDirectory(const LibraryVisitor::LibraryDirectoryQuery& query) override;
    CString GetLibraryFilePath(const LibraryVisitor::LibraryDirectoryQuery& query) override;
    CString GetSpecialtyCode(const CString& name) override;
    CString GetSpecialtyName(const CString& code) override;

    bool InitConfigurationInformation();
    // The registry's library root, ending in "/", or empty.
    CString GetLibraryInstallPath();

private:
    bool LoadDirectory(ConfigXml& xml);
    bool ParseItem(ConfigXml& xml, LibDirItem& item);
    bool LoadSpecialties(ConfigXml& xml);
    static const LibDirItem* FindByCode(const LibDirItem* start, const CString& code);
    CString BuildFolder(const CString& tag);
    void Trace(const CString& message, const wchar_t* operation);

    std::unique_ptr<LibDirItem> m_root;
    std::map<CString, CString> m_codeToName;
    std::map<CString, CString> m_nameToCode;
};

// The tag of a directory code ("#series#" ...), empty outside 0 to 16.
CString DirectoryTag(int32_t code);

}  // namespace CatalogReader
