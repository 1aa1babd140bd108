#pragma once
// Files that hold the user's data (mail, school days, chats, settings) and the folders they live
// in are the user's alone: files 0600, folders this app creates 0700, whatever the umask.
#include <QFileDevice>
#include <QString>
#include <optional>

namespace Platform::PrivateFile {

inline constexpr QFileDevice::Permissions fileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates the folder and every missing folder above it, each with mode 0700; folders that are
// there already keep theirs. False when the folder is not there afterwards.
bool makeFolder(const QString &path);
// Gives a file that exists mode 0600. False when it could not.
bool restrict(const QString &path);
// Creates an empty file with mode 0600 when there is none, else gives it mode 0600 (the folder
// made as makeFolder does). For files another writer fills, such as the settings file.
bool prepare(const QString &path);
// Writes the bytes whole and atomically as a file of mode 0600; the folder is made as makeFolder
// does. The bytes are never readable by anyone else, not even in the file being written. Returns
// why it failed, in words a person can act on.
std::optional<QString> write(const QString &path, const QByteArray &bytes);
// The words for a failed system call's error number.
QString reason(int error);

} // namespace Platform::PrivateFile
