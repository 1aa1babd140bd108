/*
 * Hashes an archive piece by piece and checks an Ed25519 signature over the resulting digest. A
 * caller runs sha256() first and passes the digest to verify() with a raw public key, such as the
 * one builtInKey() decodes. The OpenSSL functions that verify() needs are looked up at run time
 * into one table, made on first use and shared by later calls. A failure comes back as an empty
 * value or false.
 */
#include "main/Updater/ReleaseSignature.h"

#include "Platform/SharedLibrary.h"

#include <QCryptographicHash>
#include <QIODevice>
#include <memory>
#include <openssl/evp.h>

#ifndef HVN_UPDATE_PUBLIC_KEY
#define HVN_UPDATE_PUBLIC_KEY ""
#endif

namespace Halvenor::ReleaseSignature {

namespace {

// OpenSSL's libcrypto, opened for the first signature checked: no start of the app pays for it.
struct Crypto {
    // The pointers below lead into this library, so it has to stay open as long as they are
    // called.
    Platform::SharedLibrary library{"OpenSSL", {"libcrypto.so.3"}};
    decltype(&EVP_PKEY_new_raw_public_key) newRawPublicKey = nullptr;
    decltype(&EVP_PKEY_free) freeKey = nullptr;
    decltype(&EVP_MD_CTX_new) newContext = nullptr;
    decltype(&EVP_MD_CTX_free) freeContext = nullptr;
    decltype(&EVP_DigestVerifyInit) verifyInit = nullptr;
    decltype(&EVP_DigestVerify) verify = nullptr;
    bool ready = false;

    Crypto() {
        // The chain ends at the first function that fails to resolve, so `ready` means that all
        // six pointers are set.
        ready = library.resolve(newRawPublicKey, "EVP_PKEY_new_raw_public_key") &&
                library.resolve(freeKey, "EVP_PKEY_free") && library.resolve(newContext, "EVP_MD_CTX_new") &&
                library.resolve(freeContext, "EVP_MD_CTX_free") &&
                library.resolve(verifyInit, "EVP_DigestVerifyInit") &&
                library.resolve(verify, "EVP_DigestVerify");
        if (!ready) qWarning("%s", qPrintable(library.error()));
    }
};

const Crypto &crypto() {
    // Made once per process, also when threads race for the first call. A failed load is kept too:
    // it is logged once and not tried again until the next start.
    static const Crypto c;
    return c;
}

} // namespace

QByteArray builtInKey() {
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray(HVN_UPDATE_PUBLIC_KEY),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Strict decoding refuses stray characters, and the length must be exact: 32 bytes are 44
    // Base64 characters with padding. The empty result is refused by the size check in verify().
    if (!decoded || decoded.decoded.size() != 32) return {};
    return decoded.decoded;
}

std::optional<QByteArray> sha256(QIODevice &device) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray piece(1024 * 1024, Qt::Uninitialized);
    for (;;) {
        // A read may fill less than the buffer, so just the first n bytes are hashed; a negative
        // count is an error, zero the end.
        const qint64 n = device.read(piece.data(), piece.size());
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        hash.addData(QByteArrayView(piece.constData(), n));
    }
    return hash.result();
}

bool verify(const QByteArray &publicKey, const QByteArray &digest, const QString &signatureBase64) {
    if (publicKey.size() != 32 || digest.isEmpty()) return false;
    const auto sig =
        QByteArray::fromBase64Encoding(signatureBase64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!sig || sig.decoded.size() != 64) return false;

    // Without the library nothing can be proved, so nothing passes.
    const Crypto &c = crypto();
    if (!c.ready) return false;
    std::unique_ptr<EVP_PKEY, decltype(c.freeKey)> key(
        c.newRawPublicKey(EVP_PKEY_ED25519, nullptr,
                          reinterpret_cast<const unsigned char *>(publicKey.constData()), 32),
        c.freeKey);
    if (!key) return false;
    // Declared after the key, so the context is freed before it.
    std::unique_ptr<EVP_MD_CTX, decltype(c.freeContext)> ctx(c.newContext(), c.freeContext);
    if (!ctx || c.verifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // The signed message is the digest's raw bytes, not its hex text. OpenSSL answers 1 for a
    // match; 0 and negative errors both become false.
    return c.verify(ctx.get(), reinterpret_cast<const unsigned char *>(sig.decoded.constData()),
                    size_t(sig.decoded.size()), reinterpret_cast<const unsigned char *>(digest.constData()),
                    size_t(digest.size())) == 1;
}

} // namespace Halvenor::ReleaseSignature
