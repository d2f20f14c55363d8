#include "ItemTemplates/EncryptionDecryption.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "BinaryFile.h"
#include "BlockCipher.h"
#include "ProcessHead.h"
#include "TemplateKeys.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace EncryptionDecryption {

using itemtemplates::BinaryFile;
using itemtemplates::BlockCipher;
using itemtemplates::FileError;
using itemtemplates::NormalisePath;

namespace {

const wchar_t* const kReadWriteError = L"文件读写错误";

// The content is whole only when every block its length N names is in the file.
bool ContentFits(BinaryFile& file, uint64_t contentStart, int32_t length, size_t blockSize)
{
    if (length < 0) return false;
    const uint64_t blocks = (static_cast<uint64_t>(length) + blockSize - 1) / blockSize;
    return contentStart + blocks * blockSize <= file.Size();
}

// Decrypts N bytes of content starting at the file's position.
std::string DecryptContent(BinaryFile& file, const BlockCipher& cipher, int32_t length)
{
    const size_t size = cipher.BlockSize();
    std::string plain(static_cast<size_t>(length), '\0');
    unsigned char block[16];
    for (size_t at = 0; at < plain.size(); at += size) {
        file.ReadExact(block, size);
        cipher.Decrypt(block);
        std::memcpy(&plain[at], block, std::min(size, plain.size() - at));
    }
    return plain;
}

wchar_t* NewWideText(const std::string& utf8)
{
    const std::wstring wide = os::text::FromUtf8(utf8);
    auto* text = new wchar_t[wide.size() + 1];
    std::memcpy(text, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    return text;
}

class CEncryptionDecryption : public IEncryptionDecryption {
public:
    ~CEncryptionDecryption() override = default;

    void SetConfigInterface(IProjectConfig* reader) override { m_source = GuidSource{reader, {}, {}}; }
    void SetProjectPath(const CString& folder) override { m_source = GuidSource{nullptr, folder, {}}; }
    void SetProjectGUID(const CString& guid) override { m_source = GuidSource{nullptr, {}, guid}; }

    bool GetEncryptInfo(const CString& path, tagEncryptInfo& info, CString& error) override
    {
        error.Empty();
        BinaryFile file;
        if (!ReadFileHead(NormalisePath(path), file, info, error)) return false;
        info.nKeyLen1 = info.nKeyLen2 = 0;
        std::memset(info.szKey1, 0, sizeof info.szKey1);
        std::memset(info.szKey2, 0, sizeof info.szKey2);
        return true;
    }

    bool EncryptTextToFile(const wchar_t* text, int byteCount, const tagEncryptInfo& callerInfo, const CString& outPath,
                           CString& error) override
    {
        std::string content = os::text::ToGbk(text ? text : L"");
        content.resize(std::min(content.size(), static_cast<size_t>(std::max(byteCount, 0))));
        error.Empty();
        tagEncryptInfo info = callerInfo;
        if (!Validate(info, error, true)) return false;
        BinaryFile out;
        if (!out.Open(NormalisePath(outPath), BinaryFile::ForWrite)) return Fail(error, L"解密文件创建失败");
        if (!NewHead(error)) return false;
        if (!m_head->WriteHead(out, info, error)) return false;
        try {
            EncryptContent(content, info, out);
            out.Close();
        } catch (const FileError&) {
            return Fail(error, kReadWriteError);
        }
        return true;
    }

    bool EncryptFile(const CString& sourcePath, const tagEncryptInfo& callerInfo, const CString& targetPath,
                     CString& error, bool deleteSource) override
    {
        error.Empty();
        CString source = NormalisePath(sourcePath);
        const CString target = NormalisePath(targetPath);
        if (!os::PathExists(source)) return Fail(error, L"文件不存在");
        tagEncryptInfo info = callerInfo;
        if (!Validate(info, error, true)) return false;
        InPlace inPlace;
        if (!inPlace.Begin(source, target, deleteSource, error)) return false;
        {
            BinaryFile probe;
            tagEncryptInfo probed{};
            CString ignored;
            if (ReadFileHead(source, probe, probed, ignored))
                return inPlace.Fail(error, L"源文件已经被加密，请先解密后再进行此操作");
        }
        BinaryFile in;
        BinaryFile out;
        if (!in.Open(source, BinaryFile::ForRead)) return inPlace.Fail(error, L"文件创建打开失败");
        if (!out.Open(target, BinaryFile::ForWrite)) return inPlace.Fail(error, L"解密文件创建失败");
        if (!NewHead(error)) return inPlace.Fail(error, error);
        if (!m_head->WriteHead(out, info, error)) return inPlace.Fail(error, error);
        try {
            const uint64_t size = in.Size();
            std::string content(static_cast<size_t>(size), '\0');
            in.ReadExact(content.data(), content.size());
            EncryptContent(content, info, out);
            in.Close();
            out.Close();
        } catch (const FileError&) {
            return inPlace.Fail(error, kReadWriteError);
        }
        if (deleteSource) os::DeleteFile(source);
        inPlace.Done();
        return true;
    }

    bool DecryptFileToText(const CString& path, const tagEncryptInfo& callerInfo, wchar_t*& text, int& byteLength,
                           CString& error) override
    {
        error.Empty();
        const CString source = NormalisePath(path);
        tagEncryptInfo info = callerInfo;
        BinaryFile file;
        if (!PrepareDecryption(source, info, file, error)) return false;
        try {
            std::string plain;
            if (!ReadContent(file, info, plain)) return Fail(error, kReadWriteError);
            text = NewWideText(plain);
            byteLength = static_cast<int>(plain.size());
        } catch (const FileError&) {
            return Fail(error, kReadWriteError);
        }
        return true;
    }

    bool DecryptFile(const CString& sourcePath, const tagEncryptInfo& callerInfo, const CString& targetPath,
                     CString& error, bool deleteSource) override
    {
        error.Empty();
        CString source = NormalisePath(sourcePath);
        const CString target = NormalisePath(targetPath);
        tagEncryptInfo info = callerInfo;
        std::string plain;
        {
            BinaryFile file;
            if (!PrepareDecryption(source, info, file, error)) return false;
            // The whole content is checked before the target is touched, so a short file writes nothing.
            try {
                if (!ReadContent(file, info, plain)) return Fail(error, kReadWriteError);
            } catch (const FileError&) {
                return Fail(error, kReadWriteError);
            }
        }
        InPlace inPlace;
        if (!inPlace.Begin(source, target, deleteSource, error)) return false;
        BinaryFile out;
        if (!out.Open(target, BinaryFile::ForWrite)) return inPlace.Fail(error, L"解密文件创建失败");
        try {
            out.Write(plain.data(), plain.size());
            out.Close();
        } catch (const FileError&) {
            return inPlace.Fail(error, kReadWriteError);
        }
        if (deleteSource) os::DeleteFile(source);
        inPlace.Done();
        return true;
    }

    bool DecryptLegacyFile(const CString& path, wchar_t*& text, int& byteLength, CString& error) override
    {
        error.Empty();
        BinaryFile file;
        if (!file.Open(NormalisePath(path), BinaryFile::ForRead)) return Fail(error, L"文件创建打开失败");
        try {
            unsigned char head[16];
            file.ReadExact(head, 16);
            const int32_t length = static_cast<int32_t>(uint32_t(head[0]) | uint32_t(head[1]) << 8 |
                                                        uint32_t(head[2]) << 16 | uint32_t(head[3]) << 24);
            const auto cipher = BlockCipher::Des(itemtemplates::keys::LegacyKey());
            if (!ContentFits(file, 16, length, 8)) return Fail(error, kReadWriteError);
            const std::string plain = DecryptContent(file, *cipher, length);
            text = NewWideText(plain);
            byteLength = length;
        } catch (const FileError&) {
            return Fail(error, kReadWriteError);
        }
        return true;
    }

private:
    // Moves a source that is also the target to "CodeTemp<n>" beside it, and back when the
    // operation fails, so a failure never loses the file under its own name.
    class InPlace {
    public:
        bool Begin(CString& source, const CString& target, bool deleteSource, CString& error)
        {
            if (source != target) return true;
            if (!deleteSource) return Fail(error, L"源文件与加密文件路径完全一样，且要求保留源文件。无法完成此操作");
            const CString folder = os::FolderOf(source);
            CString temp;
            for (int n = 100;; ++n) {
                temp = folder + CString::Formatted(L"CodeTemp%d", n);
                if (!os::PathExists(temp)) break;
            }
            if (std::rename(os::NativePath(source).c_str(), os::NativePath(temp).c_str()) != 0 || !os::PathExists(temp))
                return Fail(error, L"源文件无法操作");
            m_original = source;
            m_temp = temp;
            source = temp;
            return true;
        }
        bool Fail(CString& error, const CString& text)
        {
            error = text;
            if (!m_temp.IsEmpty()) {
                std::rename(os::NativePath(m_temp).c_str(), os::NativePath(m_original).c_str());
                m_temp.Empty();
            }
            return false;
        }
        void Done() { m_temp.Empty(); }

    private:
        CString m_original;
        CString m_temp;
    };

    static bool Fail(CString& error, const CString& text)
    {
        error = text;
        return false;
    }

    bool NewHead(CString& error)
    {
        m_head.reset(new (std::nothrow) CProcessHeadVersion1());
        if (!m_head) return Fail(error, L"无法分配内存");
        m_head->SetGuidSource(m_source);
        return true;
    }

    bool Validate(const tagEncryptInfo& info, CString& error, bool encrypting) const
    {
        if (info.nMode < MODE_SELF_DRY || info.nMode > MODE_FOLL_PRJ) return Fail(error, L"加密模式错误");
        if (info.nType < TYPE_DES || info.nType > TYPE_AES) return Fail(error, L"加密类型错误");
        const wchar_t* const aesLength = L"AES模式支持的密码长度 为 16 24 或者 32 不支持其他格式的密码";
        const bool aesLengthOk = info.nKeyLen1 == 16 || info.nKeyLen1 == 24 || info.nKeyLen1 == 32;
        switch (info.nMode) {
        case MODE_FOLL_PRJ: {
            if (!m_source.IsSet())
                return Fail(error,
                            L"跟随工程模式下，需要先调用SetConfigInterface 或 SetProjectPath 设置获取工程GUID的接口 "
                            L"或者调用SetProjectGUID 直接设置GUID");
            if (!m_source.folder.IsEmpty() && !os::IsDirectory(NormalisePath(m_source.folder)))
                return Fail(error, L"跟随工程模式下，调用SetProjectPath 所设置的工程路径不存在。");
            // A GUID of fewer than 32 digits gives no whole key: it counts as none.
            CString guid = m_source.Lookup();
            guid.Remove(L'-');
            if (os::text::ToGbk(guid).size() < 32) return Fail(error, L"跟随工程模式下，必须要求存在GUID");
            return true;
        }
        case MODE_SELF_DRY:
            // A key to be stored must make a cipher; for reading it comes from the file.
            if (encrypting && info.nType == TYPE_AES && !aesLengthOk) return Fail(error, aesLength);
            return true;
        default:
            if (info.nType == TYPE_DES && info.nKeyLen1 != 8) return Fail(error, L"DES模式需要提供8位密码");
            if (info.nType == TYPE_3DES && (info.nKeyLen1 != 8 || info.nKeyLen2 != 8))
                return Fail(error, L"3DES模式需要提供两个密码，并且两个密码的长度都要为8");
            if (info.nType == TYPE_AES && !aesLengthOk) return Fail(error, aesLength);
            return true;
        }
    }

    // Reads the header of `path` into a new header object; `file` stays open after it.
    bool ReadFileHead(const CString& path, BinaryFile& file, tagEncryptInfo& info, CString& error)
    {
        if (!os::PathExists(path) || os::IsDirectory(path)) return Fail(error, L"文件不存在");
        if (!file.Open(path, BinaryFile::ForRead)) return Fail(error, L"文件打开失败");
        info = tagEncryptInfo{};
        try {
            const int32_t version = file.ReadInt32();
            if (version != 1 && version != -1) return Fail(error, L"文件格式无法识别");
            if (!NewHead(error)) return false;
            if (!m_head->ReadHead(file, info)) return Fail(error, L"读取加密文件信息失败");
        } catch (const FileError&) {
            return Fail(error, kReadWriteError);
        }
        return true;
    }

    bool PrepareDecryption(const CString& source, tagEncryptInfo& info, BinaryFile& file, CString& error)
    {
        if (!Validate(info, error, false)) return false;
        if (!os::PathExists(source)) return Fail(error, L"文件不存在");
        tagEncryptInfo stored{};
        CString ignored;
        if (!ReadFileHead(source, file, stored, ignored)) return Fail(error, L"文件不是可以解码的加密文件类型");
        if (stored.nMode != info.nMode || stored.nType != info.nType)
            return Fail(error, L"提供的解密类型与当前文件正在使用的解密类型，模式不一致");
        if (info.nMode == MODE_FOLL_PRJ) {
            m_head->SetGuidSource(m_source);
            m_head->MakeProjectKey(info);
        } else if (info.nMode == MODE_SELF_DRY) {
            std::memcpy(info.szKey1, stored.szKey1, sizeof info.szKey1);
            std::memcpy(info.szKey2, stored.szKey2, sizeof info.szKey2);
            info.nKeyLen1 = stored.nKeyLen1;
            info.nKeyLen2 = stored.nKeyLen2;
        }
        // A stored key that makes no cipher fails like a wrong one.
        const bool selfKeyUsable = info.nMode != MODE_SELF_DRY || BlockCipher::For(info) != nullptr;
        if (!selfKeyUsable || !m_head->CheckKey(info))
            return Fail(error, info.nMode == MODE_FOLL_PRJ ? L"当前文件不是使用这个工程作为密钥产生的"
                                                           : L"提供的解压密码错误。请确认密码");
        return true;
    }

    // The content after the header; false when the file is shorter than its length N says.
    bool ReadContent(BinaryFile& file, const tagEncryptInfo& info, std::string& plain)
    {
        const auto cipher = BlockCipher::For(info);
        if (!cipher) return false;
        const uint64_t head = static_cast<uint64_t>(m_head->GetHeadSize());
        file.Seek(head);
        const int32_t length = file.ReadInt32();
        if (!ContentFits(file, head + 4, length, cipher->BlockSize())) return false;
        plain = DecryptContent(file, *cipher, length);
        return true;
    }

    static void EncryptContent(const std::string& content, const tagEncryptInfo& info, BinaryFile& out)
    {
        const auto cipher = BlockCipher::For(info);
        if (!cipher) throw FileError();
        out.WriteInt32(static_cast<int32_t>(content.size()));
        const size_t size = cipher->BlockSize();
        for (size_t at = 0; at < content.size(); at += size) {
            unsigned char block[16] = {};
            std::memcpy(block, content.data() + at, std::min(size, content.size() - at));
            cipher->Encrypt(block);
            out.Write(block, size);
        }
    }

    GuidSource m_source;
    std::unique_ptr<CProcessHeadBase> m_head;
};

}  // namespace

}  // namespace EncryptionDecryption

EncryptionDecryption::IEncryptionDecryption* CEncryptionFactory::CreateInterfacePtr()
{
    return new (std::nothrow) EncryptionDecryption::CEncryptionDecryption();
}
