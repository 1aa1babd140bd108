#pragma once
// Tells the student when a tool's data could not be saved, through a desktop notification such as
// "Bellquill couldn't save your changes: the disk is full." A tool keeps its data in memory and
// tries again with the next change, so one notice per run of failures is enough: the next comes
// only after a save has gone through again. Every tool's save reports here, from any thread.
#include <QHash>
#include <QObject>
#include <QString>
#include <optional>

namespace Platform {

class Notifications;

class SaveNotice : public QObject {
    Q_OBJECT
public:
    // Posting through Notifications::shared(). First asked for on the main thread, where it lives.
    static SaveNotice &shared();
    explicit SaveNotice(Notifications &poster, QObject *parent = nullptr);

    // The outcome of one save of the tool's data: nullopt when it was saved, else why not (in
    // PrivateFile's words). Every failure is logged; the first after a success is also shown.
    // Safe from any thread: the outcomes are taken in the order they were reported.
    void report(const QString &tool, const std::optional<QString> &error);

    // "Bellquill couldn't save your changes: the disk is full."
    static QString sentence(const QString &tool, const QString &why);
    // The notification's identifier for the tool ("hvn-save-bellquill").
    static QString identifier(const QString &tool);

signals:
    // A notice went out to the notification server (once per run of failures).
    void told(const QString &tool, const QString &sentence);

private:
    Notifications &m_poster;
    QHash<QString, bool> m_failing; // tool → its last save failed and the student was told
};

} // namespace Platform
