#pragma once
// Raw DEFLATE streams (RFC 1951: no zlib header, no checksum).
#include <QByteArray>
#include <optional>

namespace Platform::RawDeflate {

std::optional<QByteArray> compress(const QByteArray &data);
// nullopt for a stream that is broken, truncated, or would inflate past maxOutput bytes.
std::optional<QByteArray> inflate(const QByteArray &stream, qsizetype maxOutput);

} // namespace Platform::RawDeflate
