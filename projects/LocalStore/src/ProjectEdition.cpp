#include "ProjectEdition.h"

#include <cwchar>
#include <memory>

#include "Archiver/FaceZip.h"
#include "CommonKit/LogRecord.h"
#include "CommonKit/VersionText.h"
#include "VersionProbe/QVIMDBOperation.h"
#include "XmlKit/XMLTreeCreator.h"
#include "os/Files.h"
#include "os/Profile.h"

namespace LOCAL_STORE {

namespace {

constexpr const wchar_t* kFirstDatabaseVersion = L"23.0.0";
constexpr const wchar_t* kBillEdition = L"清单版";
constexpr const wchar_t* kArchiveTempName = L"JWNTJPROP";

CString ProjectFolder(const CString& projectFile)
{
    int end = projectFile.GetLength();
    if (end > 0 && projectFile[end - 1] == L'/') --end;
    const int slash = projectFile.Left(end).ReverseFind(L'/');
    return slash < 0 ? CString() : projectFile.Left(slash + 1);
}

// The edition text of "tavrelproj.xml" (attribute ProjType of 工程数据); false when there is none.
bool ReadEditionText(const CString& xmlFile, CString& text)
{
    if (!os::PathExists(xmlFile)) return false;
    std::unique_ptr<XmlKit::IXMLTree> tree;
    XmlKit::CXMLTreeCreator::Allocate(tree);
    return tree->LoadFile(xmlFile) && tree->EnterNode(L"/工程数据") && tree->GetAttribute(L"ProjType", text);
}

int EditionFromArchive(const CString& folder)
{
    const CString archive = folder + L"tavrelproj.zemv";
    if (!os::PathExists(archive)) return 0;
    const CString temp = PACKER_NS::CFaceZip::GetAppTempDir(kArchiveTempName);
    if (temp.IsEmpty()) return 0;
    PACKER_NS::CFaceZip::UnZip(archive, temp);  // what it left is read below
    CString text;
    const bool found = ReadEditionText(temp + L"/tavrelproj.xml", text);
    PACKER_NS::CFaceZip::DirectDelDir(temp, true);
    if (!found) return 0;
    return text == kBillEdition ? 1 : 2;
}

int EditionFromDatabase(const CString& folder)
{
    const CString file = folder + L"project.ld";
    if (!os::PathExists(file)) return 0;
    CQVIMDBOperation db;
    // A statement that fails without failing the query (no such table, not a database) is logged too.
    if (!db.Open(file) || !db.Query(L"select mode from pj_projectmode") || db.GetLastError().GetCode() != 0) {
        TKVX_TOOLBOX::WriteLogRecord(file + L"-" + db.GetLastError().GetText());
        return 0;
    }
    const auto& rows = db.GetRows();
    if (rows.empty() || rows.front().empty()) return 0;
    const CString& mode = rows.front().front();
    if (mode.IsEmpty()) return 0;  // NULL
    switch (std::wcstol(mode.c_str(), nullptr, 10)) {
    case 0: return 1;
    case 1: return 2;
    default: return 0;
    }
}

}  // namespace

int GetCivilProjEdition(const CString& projectFile)
{
    const CString folder = ProjectFolder(projectFile);
    const CString info = folder + L"ProjInfo.ini";
    if (!os::PathExists(info)) return 0;
    CString version = os::GetPrivateProfileString(L"tavrelcal", L"version", L"", info, os::kProfileBufferChars);
    // Only an empty text tells nothing; one of blanks is a version of number 0, older than any.
    if (version.IsEmpty()) return 0;
    version.Trim();
    if (TKVX_TOOLBOX::CompareVersionText(version, kFirstDatabaseVersion) < 0) return EditionFromArchive(folder);
    return EditionFromDatabase(folder);
}

}  // namespace LOCAL_STORE
