#pragma once

#include <cstring>
#include <ctime>
#include <string>

#include "ItemTemplates/EncryptionDecryption.h"
#include "os/Files.h"

namespace itemtemplates::test {

using EncryptionDecryption::tagEncryptInfo;

inline tagEncryptInfo Info(int mode, int type, const std::string& key1 = {}, const std::string& key2 = {})
{
    tagEncryptInfo info;
    std::memset(&info, 0, sizeof info);
    info.nMode = mode;
    info.nType = type;
    info.nKeyLen1 = static_cast<int>(key1.size());
    std::memcpy(info.szKey1, key1.data(), std::min<size_t>(32, key1.size()));
    info.nKeyLen2 = static_cast<int>(key2.size());
    std::memcpy(info.szKey2, key2.data(), std::min<size_t>(32, key2.size()));
    return info;
}

inline CString W(const std::string& utf8) { return os::FromNativePath(utf8); }

inline std::string Read(const std::string& path)
{
    std::string bytes;
    os::ReadFile(W(path), bytes);
    return bytes;
}

inline void Write(const std::string& path, const std::string& bytes) { os::WriteFile(W(path), bytes); }

inline int32_t Int32At(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<size_t>(i)));
    return static_cast<int32_t>(v);
}

// Fixes the header clock for one test: the seconds digits choose where a project key starts.
class FixedHeadClock {
public:
    explicit FixedHeadClock(std::time_t when)
    {
        EncryptionDecryption::SetHeadClock([when] { return when; });
    }
    ~FixedHeadClock() { EncryptionDecryption::SetHeadClock({}); }
};

constexpr const char* kGuid = "1B4E28BA-2FA1-11D2-883F-0016D3CCA427";

}  // namespace itemtemplates::test
