#pragma once

#include "BinaryFile.h"
#include "ItemTemplates/EncryptionDecryption.h"

namespace EncryptionDecryption {

// Where a project's GUID comes from: at most one of the three is set.
struct GuidSource {
    IProjectConfig* reader = nullptr;
    CString folder;
    CString guid;
    bool IsSet() const { return reader || !folder.IsEmpty() || !guid.IsEmpty(); }
    // The GUID as the first set source gives it; may be empty.
    CString Lookup() const;
};

// The time text the header's clock gives now ("%Y-%m-%d%H%M%S", 16 characters).
CString HeadTimeText();

class CProcessHeadBase {
public:
    virtual ~CProcessHeadBase() = default;
    virtual int GetVersion() = 0;
    // File errors throw itemtemplates::FileError; false: not a header of this format.
    virtual bool ReadHead(itemtemplates::BinaryFile& file, tagEncryptInfo& info) = 0;
    virtual bool WriteHead(itemtemplates::BinaryFile& file, tagEncryptInfo& info, CString& error) = 0;
    virtual int GetHeadSize() = 0;
    virtual bool Reserved(int, int) { return false; }
    virtual void MakeProjectKey(tagEncryptInfo& info) = 0;
    virtual bool CheckKey(const tagEncryptInfo& info);
    virtual void GetTimeText(char* buffer16) = 0;
    virtual bool ParseModeType(const unsigned char* kindBlock, tagEncryptInfo& info);

    void SetGuidSource(const GuidSource& source) { m_guidSource = source; }

protected:
    uint32_t m_keyLength = 0;  // K
    GuidSource m_guidSource;
    int m_testSize = 0;                  // T
    unsigned char m_testBlock[16] = {};  // as read
};

class CProcessHeadVersion1 : public CProcessHeadBase {
public:
    int GetVersion() override { return 1; }
    bool ReadHead(itemtemplates::BinaryFile& file, tagEncryptInfo& info) override;
    bool WriteHead(itemtemplates::BinaryFile& file, tagEncryptInfo& info, CString& error) override;
    int GetHeadSize() override;
    void MakeProjectKey(tagEncryptInfo& info) override;
    void GetTimeText(char* buffer16) override;

private:
    char m_time[17] = {};
};

}  // namespace EncryptionDecryption
