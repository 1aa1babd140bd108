#pragma once
#include "EmailKit/Digest/AppData.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace EmailKit {

// The mail tool's data file, data.json, in the folder IW_DATA_DIR names (an empty value too), else
// <user data location>/Inkwren. Read once when the store starts; each save writes it whole and
// atomically. A file that exists but does not read is not lost: it is renamed beside it with a
// time stamp ("data.json.unreadable-yyyyMMdd-HHmmss") just before the first save would replace it.
class DataFile {
public:
    // Creates the folder (a failure is ignored).
    DataFile();
    // A data file in the given folder; for tests.
    explicit DataFile(QString folder);

    QString folder() const { return m_folder; }
    QString path() const;

    // The stored data, or AppData() when there is no file or it does not read. Writes nothing.
    AppData read();
    // Writes the whole record; false when it could not (the previous file stays).
    bool write(const AppData &data);
    // The same, giving why it could not (in PrivateFile's words), or nullopt once written.
    std::optional<QString> save(const AppData &data);

    // The record the file's bytes hold, or nullopt when they do not read (not JSON, not an object,
    // not of the record's shape).
    static std::optional<AppData> decode(const QByteArray &bytes);
    // The bytes a save writes.
    static QByteArray encode(const AppData &data);

    // Whether the last read met a file that did not read (and that the next write sets aside).
    bool keepsUnreadable() const { return m_setAside; }

private:
    QString m_folder;
    bool m_setAside = false;
};

} // namespace EmailKit
