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

class CPackageAndUnpackTmp::Writer {
public:
    explicit Writer(BinaryFile& package) : m_package(package) {}
    void Text(INFO_CODE tag, const CString& text)
    {
        const std::string bytes = os::text::ToUtf8(text);
        Record(tag, bytes);
    }
    void Record(int tag, const std::string& bytes)
    {
        m_package.WriteInt32(tag);
        m_package.WriteInt32(static_cast<int32_t>(bytes.size()));
        m_package.Write(bytes.data(), bytes.size());
    }

private:
    BinaryFile& m_package;
};

bool CPackageAndUnpackTmp::CreatePackage(const CString& packagePath, tagFileInfo& info)
{
    BinaryFile package;
    if (!package.Open(NormalisePath(packagePath), BinaryFile::ForWrite)) return false;
    try {
        Writer writer(package);
        CString productId;
        GetProductID(productId);
        writer.Text(INFO_PRODUCT_ID, productId);
        writer.Text(INFO_VERSION, info.strVersion);
        writer.Text(INFO_MODE, info.strModeName);
        writer.Text(INFO_QD_LIB, info.strQDLibName);
        writer.Text(INFO_DE_LIB, info.strDELibName);
        std::string file;
        if (!os::ReadFile(NormalisePath(info.strFilePath), file)) return false;
        writer.Record(INFO_FILE, file);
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
