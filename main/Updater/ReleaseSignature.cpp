#include "main/Updater/ReleaseSignature.h"

#include <QCryptographicHash>
#include <QIODevice>
#include <memory>
#include <openssl/evp.h>

#ifndef HVN_UPDATE_PUBLIC_KEY
#define HVN_UPDATE_PUBLIC_KEY ""
#endif

namespace Halvenor::ReleaseSignature {

QByteArray builtInKey() {
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray(HVN_UPDATE_PUBLIC_KEY),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != 32) return {};
    return decoded.decoded;
}

std::optional<QByteArray> sha256(QIODevice &device) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray piece(1024 * 1024, Qt::Uninitialized);
    for (;;) {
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

    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(publicKey.constData()), 32),
        &EVP_PKEY_free);
    if (!key) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(sig.decoded.constData()),
                            size_t(sig.decoded.size()),
                            reinterpret_cast<const unsigned char *>(digest.constData()),
                            size_t(digest.size())) == 1;
}

} // namespace Halvenor::ReleaseSignature
