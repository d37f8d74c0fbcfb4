#include "sha256.h"

#include <openssl/evp.h>
#include <stdexcept>

namespace mindwick {

QString sha256Hex(QByteArrayView bytes) {
    // OpenSSL rather than QCryptographicHash: packs are tens of megabytes and it is several
    // times faster here.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    static const char nothing = 0;
    const void* data = bytes.isEmpty() ? &nothing : bytes.data();
    if (EVP_Digest(data, static_cast<size_t>(bytes.size()), digest, &length, EVP_sha256(),
                   nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
    const QByteArray raw(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length));
    return QString::fromLatin1(raw.toHex());
}

}  // namespace mindwick
