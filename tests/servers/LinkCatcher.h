#pragma once
// Takes the links the app opens for the given schemes, in place of the desktop's browser or mail
// program, for as long as it lives.
#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class LinkCatcher : public QObject {
    Q_OBJECT
public:
    explicit LinkCatcher(const QStringList &schemes)
        : m_schemes(schemes) {
        for (const QString &scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~LinkCatcher() override {
        for (const QString &scheme : std::as_const(m_schemes))
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }

private:
    QStringList m_schemes;
};
