#pragma once

#include "os/CString.h"
#include "os/Export.h"

namespace TKVX_TOOLBOX {

// Textbook RSA of the member-centre token: the UTF-8 text is cut into chunks of 100 bytes, each
// chunk read as a big-endian number m and written as m^e mod N in decimal, padded with "0" to
// 308 digits. The key is the member centre's public key, as decimal texts.
class KVX_API CRSA {
public:
    static constexpr int kBlockDigits = 308;
    static constexpr int kChunkBytes = 100;

    CRSA(const CString& modulusText, const CString& exponentText);
    virtual ~CRSA();

    // True when the modulus is a decimal number above 1 whose residues fit the block width.
    bool IsKeyUsable() const;
    // The blocks in chunk order; empty for an empty text or an unusable key.
    CString Encrypt(const CString& plainText) const;

private:
    int m_blockDigits = kBlockDigits;
    int m_chunkBytes = kChunkBytes;
    CString m_modulus;
    CString m_exponent;
};

}  // namespace TKVX_TOOLBOX
