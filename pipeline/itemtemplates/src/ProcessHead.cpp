#include "ProcessHead.h"

#include <cstring>
#include <mutex>

#include "BlockCipher.h"
#include "TemplateKeys.h"
#include "os/Profile.h"
#include "os/TextCodec.h"
#include "os/Time.h"

namespace EncryptionDecryption {

using itemtemplates::BinaryFile;
using itemtemplates::BlockCipher;

namespace {

const char* const kModeTags[] = {"UNK_MODE", "SELF_DRY", "USER_PRI", "FOLL_PRJ"};
const char* const kTypeTags[] = {"TYPE_UNK", "TYPE_DES", "TYPE_3DE", "TYPE_AES"};

std::mutex g_clockLock;
std::function<std::time_t()> g_clock;

uint32_t Blocks16(uint32_t length) { return (length + 15) / 16; }

void EncryptWith(const BlockCipher& cipher, unsigned char* block) { cipher.Encrypt(block); }

}  // namespace

void SetHeadClock(std::function<std::time_t()> clock)
{
    std::lock_guard<std::mutex> hold(g_clockLock);
    g_clock = std::move(clock);
}

CString HeadTimeText()
{
    std::time_t now;
    {
        std::lock_guard<std::mutex> hold(g_clockLock);
        now = g_clock ? g_clock() : std::time(nullptr);
    }
    return os::FormatLocalTime(L"%Y-%m-%d%H%M%S", now);
}

CString GuidSource::Lookup() const
{
    CString value;
    if (reader) {
        reader->GetValue(value, L"Eigenvalue", L"GUID", L"");
        value.Trim();
    } else if (!folder.IsEmpty()) {
        CString file = folder;
        const wchar_t last = file[file.GetLength() - 1];
        if (last != L'\\' && last != L'/') file += L"/";
        file.Replace(L'\\', L'/');
        value = os::GetPrivateProfileString(L"Eigenvalue", L"GUID", L"", file + L"hash.ini", 100);
    } else {
        value = guid;
    }
    return value;
}

bool CProcessHeadBase::CheckKey(const tagEncryptInfo& info)
{
    if (info.nMode == MODE_SELF_DRY) return true;
    const auto cipher = BlockCipher::For(info);
    if (!cipher || m_testSize == 0 || static_cast<size_t>(m_testSize) != cipher->BlockSize()) return false;
    unsigned char block[16];
    std::memcpy(block, m_testBlock, sizeof block);
    cipher->Decrypt(block);
    return std::memcmp(block, itemtemplates::keys::CheckText(), 8) == 0;
}

bool CProcessHeadBase::ParseModeType(const unsigned char* kindBlock, tagEncryptInfo& info)
{
    for (int i = 0; i < 4; ++i) {
        if (std::memcmp(kindBlock, kModeTags[i], 8) == 0) {
            info.nMode = i;
            break;
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (std::memcmp(kindBlock + 8, kTypeTags[i], 8) == 0) {
            info.nType = i;
            break;
        }
    }
    return true;
}

bool CProcessHeadVersion1::ReadHead(BinaryFile& file, tagEncryptInfo& info)
{
    const auto headCipher = BlockCipher::Aes(itemtemplates::keys::HeadKey(), 16);
    unsigned char block[16];
    file.Seek(4);
    file.ReadExact(block, 16);
    headCipher->Decrypt(block);
    if (std::memcmp(block, itemtemplates::keys::MarkerText(), 16) != 0) return false;

    file.ReadExact(block, 16);
    headCipher->Decrypt(block);
    std::memcpy(m_time, block, 16);
    m_time[16] = 0;
    const auto timeCipher = BlockCipher::Aes(reinterpret_cast<const unsigned char*>(m_time), 16);

    file.ReadExact(block, 16);
    timeCipher->Decrypt(block);
    ParseModeType(block, info);

    unsigned char k[4];
    file.ReadExact(k, 4);
    m_keyLength = uint32_t(k[0]) | uint32_t(k[1]) << 8 | uint32_t(k[2]) << 16 | uint32_t(k[3]) << 24;
    // The record holds at most 32 key bytes: a longer stored key is no header of ours.
    if (m_keyLength > 32) return false;
    unsigned char stored[32] = {};
    for (uint32_t i = 0; i < Blocks16(m_keyLength); ++i) {
        file.ReadExact(stored + 16 * i, 16);
        timeCipher->Decrypt(stored + 16 * i);
    }
    if (info.nMode == MODE_SELF_DRY) {
        std::memset(info.szKey1, 0, sizeof info.szKey1);
        std::memset(info.szKey2, 0, sizeof info.szKey2);
        if (info.nType == TYPE_3DES) {
            std::memcpy(info.szKey1, stored, 8);
            std::memcpy(info.szKey2, stored + 8, 8);
            info.nKeyLen1 = info.nKeyLen2 = 8;
        } else {
            std::memcpy(info.szKey1, stored, m_keyLength);
            info.nKeyLen1 = static_cast<int>(m_keyLength);
        }
    }
    m_testSize = info.nType == TYPE_AES ? 16 : (info.nType == TYPE_DES || info.nType == TYPE_3DES) ? 8 : 0;
    file.ReadExact(m_testBlock, static_cast<size_t>(m_testSize));
    return true;
}

bool CProcessHeadVersion1::WriteHead(BinaryFile& file, tagEncryptInfo& info, CString& error)
{
    try {
        file.Seek(0);
        file.WriteInt32(GetVersion());
        const std::string time = os::text::ToGbk(HeadTimeText());
        std::memset(m_time, 0, sizeof m_time);
        std::memcpy(m_time, time.data(), std::min<size_t>(16, time.size()));
        if (info.nMode == MODE_FOLL_PRJ) MakeProjectKey(info);

        const auto headCipher = BlockCipher::Aes(itemtemplates::keys::HeadKey(), 16);
        const auto timeCipher = BlockCipher::Aes(reinterpret_cast<const unsigned char*>(m_time), 16);
        unsigned char block[16];
        std::memcpy(block, itemtemplates::keys::MarkerText(), 16);
        EncryptWith(*headCipher, block);
        file.Write(block, 16);
        std::memcpy(block, m_time, 16);
        EncryptWith(*headCipher, block);
        file.Write(block, 16);
        std::memcpy(block, kModeTags[info.nMode], 8);
        std::memcpy(block + 8, kTypeTags[info.nType], 8);
        EncryptWith(*timeCipher, block);
        file.Write(block, 16);

        if (info.nMode == MODE_SELF_DRY) {
            unsigned char stored[32] = {};
            if (info.nType == TYPE_3DES) {
                m_keyLength = 16;
                std::memcpy(stored, info.szKey1, 8);
                std::memcpy(stored + 8, info.szKey2, 8);
            } else {
                m_keyLength = static_cast<uint32_t>(std::clamp(info.nKeyLen1, 0, 32));
                std::memcpy(stored, info.szKey1, m_keyLength);
            }
            file.WriteInt32(static_cast<int32_t>(m_keyLength));
            for (uint32_t i = 0; i < Blocks16(m_keyLength); ++i) {
                EncryptWith(*timeCipher, stored + 16 * i);
                file.Write(stored + 16 * i, 16);
            }
        } else {
            m_keyLength = 0;
            file.WriteInt32(0);
        }

        const auto cipher = BlockCipher::For(info);
        if (!cipher) throw itemtemplates::FileError();
        m_testSize = static_cast<int>(cipher->BlockSize());
        std::memcpy(m_testBlock, itemtemplates::keys::CheckText(), 8);
        std::memcpy(m_testBlock + 8, itemtemplates::keys::CheckText(), 8);
        cipher->Encrypt(m_testBlock);
        file.Write(m_testBlock, static_cast<size_t>(m_testSize));
        return true;
    } catch (const itemtemplates::FileError&) {
        error = L"文件读写失败";
        return false;
    }
}

int CProcessHeadVersion1::GetHeadSize() { return static_cast<int>(56 + 16 * Blocks16(m_keyLength)) + m_testSize; }

void CProcessHeadVersion1::MakeProjectKey(tagEncryptInfo& info)
{
    CString guid = m_guidSource.Lookup();
    guid.Remove(L'-');
    const std::string digits = os::text::ToGbk(guid).substr(0, 32);
    std::memset(info.szKey1, 0, sizeof info.szKey1);
    std::memset(info.szKey2, 0, sizeof info.szKey2);
    info.nKeyLen1 = info.nKeyLen2 = 0;
    const char tens = m_time[14];
    const char units = m_time[15];
    // A short GUID or a time text without digits gives no key; the key check then fails.
    if (digits.size() < 32 || tens < '0' || tens > '5' || units < '0' || units > '9') return;
    const size_t u = static_cast<size_t>(units - '0');
    const size_t t = static_cast<size_t>(tens - '0');
    if (info.nType == TYPE_AES) {
        std::memcpy(info.szKey1, digits.data() + u, 16);
        info.nKeyLen1 = 16;
        return;
    }
    std::memcpy(info.szKey1, digits.data() + u, 8);
    info.nKeyLen1 = 8;
    if (info.nType == TYPE_3DES) {
        std::memcpy(info.szKey2, digits.data() + t, 8);
        info.nKeyLen2 = 8;
    }
}

void CProcessHeadVersion1::GetTimeText(char* buffer16) { std::memcpy(buffer16, m_time, 16); }

}  // namespace EncryptionDecryption
