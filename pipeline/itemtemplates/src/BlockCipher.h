#pragma once

#include <memory>

#include "ItemTemplates/EncryptionDecryption.h"

namespace itemtemplates {

// One cipher applied to each block on its own (no chaining), as the file format keeps it.
class BlockCipher {
public:
    virtual ~BlockCipher() = default;
    virtual size_t BlockSize() const = 0;
    virtual void Encrypt(unsigned char* block) const = 0;
    virtual void Decrypt(unsigned char* block) const = 0;

    // The record's cipher and key; null when the key cannot be used (an AES key of a length other
    // than 16, 24 or 32, a DES key shorter than 8).
    static std::unique_ptr<BlockCipher> For(const EncryptionDecryption::tagEncryptInfo& info);
    static std::unique_ptr<BlockCipher> Aes(const unsigned char* key, size_t length);
    static std::unique_ptr<BlockCipher> Des(const unsigned char* key);
};

}  // namespace itemtemplates
