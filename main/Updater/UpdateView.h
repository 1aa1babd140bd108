#pragma once
// The update window's content: the app's icon beside one layout per updater state (checking, up to
// date, an offer with the release notes, the download's progress, installing, a failure, what's
// new). Follows the updater; rebuilds only when the layout changes, so a download only moves its bar.
#include "main/Updater/ChangeList.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
#include <QProgressBar>
class QPushButton;
class QVBoxLayout;

namespace Halvenor {

class Updater;

class UpdateView : public QWidget {
    Q_OBJECT
public:
    static constexpr int fixedWidth = 460;

    explicit UpdateView(
        Updater &u, std::function<void()> close = [] {}, QWidget *parent = nullptr);

    // What is shown, for tests and snapshots.
    QString title() const;
    QString body() const;
    QStringList buttons() const;
    QPushButton *button(const QString &text) const;
    QPushButton *defaultButton() const;
    QProgressBar *progress() const { return m_progress; }
    ChangeList *changes() const { return m_changes; }
    // The notes heading and text, and the after-update note, when shown.
    QString notes() const;
    QString afterNote() const;

private:
    QString layoutKey() const;
    void follow();
    void rebuild();
    void clearColumn();
    QLabel *addText(const QString &text, const QFont &font, bool secondary, const QString &name);
    void addButtons(const QList<std::pair<QString, std::function<void()>>> &buttons, int defaultIndex);
    void addReleaseNotes();

    Updater &m_u;
    std::function<void()> m_close;
    QVBoxLayout *m_column = nullptr;
    QString m_key;
    // The failure the window shows, as said.
    QString m_failure;
    QPointer<QProgressBar> m_progress;
    QPointer<ChangeList> m_changes;
    QList<QPushButton *> m_buttons;
};

} // namespace Halvenor
