/*
 * Computes SHA-256 digests as lower-case hex with Qt's QCryptographicHash, either of bytes already
 * in memory or of a file streamed through a fixed buffer so that it is never held whole.
 */
#include "cli/Sha256.h"

#include <QCryptographicHash>

#include "data/FileIo.h"

namespace vx::cli {

std::string Sha256Hex(std::string_view bytes) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return h.result().toHex().toStdString();
}

std::optional<std::string> FileSha256Hex(const std::string& path) {
    const FilePtr f = OpenRead(path);
    if (!f)
        return std::nullopt;
    QCryptographicHash h(QCryptographicHash::Sha256);
    // A 64 KiB buffer on the stack; each chunk fread returns is added to the hash in turn.
    char buffer[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0)
        h.addData(QByteArrayView(buffer, static_cast<qsizetype>(n)));
    // fread returning 0 ends the loop both at end of file and on a read error, so ferror tells
    // them apart and a failed read gives no digest at all.
    if (std::ferror(f.get()))
        return std::nullopt;
    return h.result().toHex().toStdString();
}

}  // namespace vx::cli
