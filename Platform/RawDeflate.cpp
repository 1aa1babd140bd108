/*
 * Turns bytes into a raw DEFLATE stream and back, using zlib. Compression is done in one call into
 * a buffer sized beforehand, while inflation grows its result chunk by chunk under the caller's
 * limit. Both give a result only when zlib reports the end of the stream.
 */
#include "Platform/RawDeflate.h"

#include <zlib.h>

namespace Platform::RawDeflate {

std::optional<QByteArray> compress(const QByteArray &data) {
    z_stream zs{};
    // The negative window bits make zlib leave out its header and checksum; 15 is a window of 32
    // KiB. inflate() has to pass the same sign.
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // deflateBound gives the worst case for this input, so a single Z_FINISH call has room to
    // finish.
    QByteArray out(qsizetype(deflateBound(&zs, uLong(data.size()))), Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    const qsizetype produced = qsizetype(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) return std::nullopt;
    out.truncate(produced);
    return out;
}

std::optional<QByteArray> inflate(const QByteArray &stream, qsizetype maxOutput) {
    z_stream zs{};
    if (inflateInit2(&zs, -15) != Z_OK) return std::nullopt;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.constData()));
    zs.avail_in = uInt(stream.size());
    QByteArray out;
    char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef *>(chunk);
        zs.avail_out = sizeof chunk;
        rc = ::inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        const qsizetype got = qsizetype(sizeof chunk - zs.avail_out);
        // Checked before appending, so the result never grows past the limit. With maxOutput
        // 20000, a first chunk of 16384 is kept; 5000 more would make 21384, and the whole stream
        // is refused.
        if (out.size() + got > maxOutput) {
            rc = Z_MEM_ERROR;
            break;
        }
        out.append(chunk, got);
        // No progress with input left means the stream is cut short.
        if (rc == Z_OK && got == 0 && zs.avail_in == 0) break;
    }
    inflateEnd(&zs);
    // Only a stream that reached its end counts; a truncated one stops at Z_OK or Z_BUF_ERROR.
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

} // namespace Platform::RawDeflate
