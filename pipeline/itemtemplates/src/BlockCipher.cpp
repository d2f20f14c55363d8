#include "BlockCipher.h"

#include <crypto++/aes.h>
#include <crypto++/des.h>

namespace itemtemplates {

namespace {

// One Crypto++ block cipher in both directions, applied block by block.
template <class Cipher>
class EcbCipher : public BlockCipher {
public:
    EcbCipher(const unsigned char* key, size_t length) : m_enc(key, length), m_dec(key, length) {}
    size_t BlockSize() const override { return Cipher::BLOCKSIZE; }
    void Encrypt(unsigned char* block) const override { m_enc.ProcessBlock(block); }
    void Decrypt(unsigned char* block) const override { m_dec.ProcessBlock(block); }

private:
    typename Cipher::Encryption m_enc;
    typename Cipher::Decryption m_dec;
};

using AesCipher = EcbCipher<CryptoPP::AES>;

class DesCipher : public EcbCipher<CryptoPP::DES> {
public:
    explicit DesCipher(const unsigned char* key) : EcbCipher(key, 8) {}
};

// Two-key triple DES: E_K1(D_K2(E_K1(x))).
class TripleDesCipher : public BlockCipher {
public:
    TripleDesCipher(const unsigned char* key1, const unsigned char* key2) : m_one(key1), m_two(key2) {}
    size_t BlockSize() const override { return 8; }
    void Encrypt(unsigned char* block) const override
    {
        m_one.Encrypt(block);
        m_two.Decrypt(block);
        m_one.Encrypt(block);
    }
    void Decrypt(unsigned char* block) const override
    {
        m_one.Decrypt(block);
        m_two.Encrypt(block);
        m_one.Decrypt(block);
    }

private:
    DesCipher m_one;
    DesCipher m_two;
};

}  // namespace

std::unique_ptr<BlockCipher> BlockCipher::Aes(const unsigned char* key, size_t length)
{
    if (length != 16 && length != 24 && length != 32) return nullptr;
    return std::make_unique<AesCipher>(key, length);
}

std::unique_ptr<BlockCipher> BlockCipher::Des(const unsigned char* key) { return std::make_unique<DesCipher>(key); }

std::unique_ptr<BlockCipher> BlockCipher::For(const EncryptionDecryption::tagEncryptInfo& info)
{
    const auto* key1 = reinterpret_cast<const unsigned char*>(info.szKey1);
    const auto* key2 = reinterpret_cast<const unsigned char*>(info.szKey2);
    switch (info.nType) {
    case EncryptionDecryption::TYPE_DES: return Des(key1);
    case EncryptionDecryption::TYPE_3DES: return std::make_unique<TripleDesCipher>(key1, key2);
    case EncryptionDecryption::TYPE_AES:
        return info.nKeyLen1 > 0 ? Aes(key1, static_cast<size_t>(info.nKeyLen1)) : nullptr;
    default: return nullptr;
    }
}

}  // namespace itemtemplates
