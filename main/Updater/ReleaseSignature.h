#pragma once
// The two proofs a release archive carries: its SHA-256 digest, read in pieces so that an archive
// of any size never sits in memory whole, and an Ed25519 signature of that digest made with the
// maker's release key.
#include <QByteArray>
#include <QString>
#include <optional>

class QIODevice;

namespace Halvenor::ReleaseSignature {

// The raw 32-byte public key built into this program (a build setting; empty when none was given,
// and then no signature passes).
QByteArray builtInKey();

// SHA-256 of everything from the device's position to its end; nullopt on a read error.
std::optional<QByteArray> sha256(QIODevice &device);

// Whether `signatureBase64` (strict standard Base64 of 64 bytes) is the Ed25519 signature of
// `digest` under the raw 32-byte `publicKey`. Anything malformed is false.
bool verify(const QByteArray &publicKey, const QByteArray &digest, const QString &signatureBase64);

} // namespace Halvenor::ReleaseSignature
