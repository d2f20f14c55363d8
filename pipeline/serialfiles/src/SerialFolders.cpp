#include "SerialFolders.h"

#include "SerialLog.h"
#include "os/Files.h"

namespace serial_files {

bool IsPlainName(const CString& name)
{
    if (name.IsEmpty() || name == L"." || name == L"..") return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        const wchar_t c = name[i];
        if (c == L'/' || c == L'\\' || c == L'\0') return false;
    }
    return true;
}

void SerialFolders::Begin(const MergeRequest& request)
{
    m_serialDir = request.serialDir;
    if (m_serialDir.Right(1) != L"/") m_serialDir += L"/";
    m_touched.clear();
}

bool SerialFolders::WriteBlockSerialFile(const BlockOutput& output, const SerialFileData& file)
{
    if (file.content.empty() || output.checkCodes.empty()) return true;
    const CString& code = output.checkCodes.begin()->second;
    const CString folder = m_serialDir + file.name;
    const CString path = folder + L"/" + code + L"." + file.name;
    if (!IsPlainName(file.name) || !IsPlainName(code + L"." + file.name)) {
        WriteLogF(L"打开文件失败：%s", path);
        return false;
    }
    if (!os::IsDirectory(folder)) os::CreateDirectory(folder);
    if (!os::WriteFile(path, file.content)) {
        WriteLogF(L"打开文件失败：%s", path);
        return false;
    }
    m_touched.insert(file.name);
    return true;
}

bool SerialFolders::Reconcile(const std::vector<BlockCheckRecord>&) { return true; }

bool SerialFolders::Upload(CString& replacement)
{
    replacement.Empty();
    return true;
}

}  // namespace serial_files
