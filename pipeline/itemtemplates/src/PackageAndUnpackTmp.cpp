#include "ItemTemplates/PackageAndUnpackTmp.h"

#include <new>
#include <vector>

#include "BinaryFile.h"
#include "ItemTemplates/LibrarySettings.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

using itemtemplates::BinaryFile;
using itemtemplates::FileError;
using itemtemplates::NormalisePath;

namespace {

void WriteRecord(BinaryFile& package, int tag, const std::string& bytes)
{
    package.WriteInt32(tag);
    package.WriteInt32(static_cast<int32_t>(bytes.size()));
    package.Write(bytes.data(), bytes.size());
}

}  // namespace

void CPackageAndUnpackTmp::CreateInfoStr(INFO_CODE tag, const CString& text, BinaryFile& package)
{
    WriteRecord(package, tag, os::text::ToUtf8(text));
}

bool CPackageAndUnpackTmp::CreateInfoFile(const CString& filePath, BinaryFile& package)
{
    std::string file;
    if (!os::ReadFile(NormalisePath(filePath), file)) return false;
    WriteRecord(package, INFO_FILE, file);
    return true;
}

bool CPackageAndUnpackTmp::CreatePackage(const CString& packagePath, tagFileInfo& info)
{
    BinaryFile package;
    if (!package.Open(NormalisePath(packagePath), BinaryFile::ForWrite)) return false;
    try {
        CString productId;
        GetProductID(productId);
        CreateInfoStr(INFO_PRODUCT_ID, productId, package);
        CreateInfoStr(INFO_VERSION, info.strVersion, package);
        CreateInfoStr(INFO_MODE, info.strModeName, package);
        CreateInfoStr(INFO_QD_LIB, info.strQDLibName, package);
        CreateInfoStr(INFO_DE_LIB, info.strDELibName, package);
        if (!CreateInfoFile(info.strFilePath, package)) return false;
        package.Close();
    } catch (const FileError&) {
        return false;
    }
    return true;
}

bool CPackageAndUnpackTmp::DisPackage(const CString& packagePath, CString& error)
{
    const CString path = NormalisePath(packagePath);
    if (!os::PathExists(path)) return false;
    error.Empty();
    const CString target = TransToTmpName(path);
    BinaryFile package;
    BinaryFile out;
    try {
        if (!package.Open(path, BinaryFile::ForRead) || !out.Open(target, BinaryFile::ForWrite)) throw FileError();
        const uint64_t size = package.Size();
        int32_t tag = -1;
        int32_t length = 0;
        while (tag != INFO_FILE) {
            if (package.Position() >= size) break;
            if (length > 0) package.Skip(static_cast<uint64_t>(length));
            // A record head cut by the end of the package is no record.
            if (package.Position() + 8 > size) {
                package.Seek(size);
                break;
            }
            tag = package.ReadInt32();
            length = package.ReadInt32();
        }
        // A file record whose data the package does not hold whole is refused rather than
        // zero-filled: a cut package must not pass for a template.
        if (package.Position() >= size || tag != INFO_FILE || length < 0 ||
            package.Position() + static_cast<uint64_t>(length) > size) {
            error = L"到底文件尾部，没有查找到要解包的内容，确认文件的正确性";
            return false;
        }
        std::string buffer;
        try {
            buffer.assign(static_cast<size_t>(length), '\0');
        } catch (const std::bad_alloc&) {
            error = L"创建新文件时，内存分配失败";
            return false;
        }
        package.ReadExact(buffer.data(), buffer.size());
        package.Close();
        out.Write(buffer.data(), buffer.size());
        out.Close();
    } catch (const FileError&) {
        error = L"读写对象抛出异常。";
        return false;
    }
    return true;
}

CString CPackageAndUnpackTmp::TransToTmpName(const CString& path)
{
    const int dot = path.ReverseFind(L'.');
    if (dot < 0 || dot == path.GetLength() - 1 || path[dot + 1] == L'\\' || path[dot + 1] == L'/')
        return path + L".tmp";
    return path.Left(dot) + L".tmp";
}

void CPackageAndUnpackTmp::GetProductID(CString& productId)
{
    productId.Empty();
    const CString file = itemtemplates::GetLibrarySettings().ProgramFolder() + L"live.conf";
    productId = os::GetPrivateProfileString(L"PRODUCT OPTION", L"PRODUCT ID", L"2", file, 260);
}
