#pragma once
// One running copy per user: the first copy holds a lock and listens on a local socket; a later
// copy asks it to come to the front and then quits. Copies started at the same moment race for
// the lock, so exactly one of them stays.
#include <QLockFile>
#include <QObject>
#include <memory>

class QLocalServer;

namespace Halvenor {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // folder: where the lock and socket live (the user's runtime folder by default).
    explicit SingleInstance(QString folder = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this is the one copy that stays. Otherwise the running copy has been asked to
    // come forward (as far as it could be reached) and this copy should quit.
    bool claim();

    static QString defaultFolder();

signals:
    // Another copy was started and asked this one to show itself.
    void activateRequested();

private:
    bool askRunningCopy();

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace Halvenor
