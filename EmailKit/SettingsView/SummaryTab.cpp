/*
 * Shows the summary time, signature name and reply tone held by Mailroom and writes an edit
 * straight back through edit(), with no save step. Mailroom's dataChanged and busyChanged lead to
 * refresh(), which copies the settings to the controls. That copy must not count as an edit: the
 * time field is guarded by m_refreshing, the other two by signals that only the user's action
 * sends. The time is stored as minutes since midnight.
 */
#include "EmailKit/SettingsView/SummaryTab.h"

#include "EmailKit/Digest/Mailroom.h"
#include "EmailKit/SettingsView/Block.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace EmailKit {

namespace {

// A labelled control at most 260 wide.
QWidget *labelled(const QString &label, QWidget *control) {
    auto *box = new QWidget;
    auto *form = new QFormLayout(box);
    form->setContentsMargins(0, 0, 0, 0);
    control->setMaximumWidth(260);
    form->addRow(label, control);
    // 260 for the control, and 160 for the label and the gap before it.
    box->setMaximumWidth(260 + 160);
    return box;
}

} // namespace

// 1439 is 23:59, the last minute of a day. 930 gives 15:30; -1 and 1440 give nothing, and the
// caller chooses what to show.
std::optional<QTime> SummaryTab::shownTime(int minutes) {
    if (minutes < 0 || minutes > 1439) return std::nullopt;
    return QTime(minutes / 60, minutes % 60);
}

// The reverse of shownTime(): 07:05 becomes 7 * 60 + 5 = 425. An invalid time falls back to 930,
// which is 15:30.
int SummaryTab::storedMinutes(const QTime &time) {
    if (!time.isValid()) return 930;
    return time.hour() * 60 + time.minute();
}

// The first text of a pair is translated for display, the second is stored. The stored one must
// not be translated, as refresh() finds the tone by it whatever the language.
QList<std::pair<QString, QString>> SummaryTab::tones() {
    return {{tr("Friendly"), QStringLiteral("friendly")},
            {tr("Formal"), QStringLiteral("formal")},
            {tr("Short and simple"), QStringLiteral("short and simple")}};
}

SummaryTab::SummaryTab(Mailroom &room, QWidget *parent)
    : QWidget(parent)
    , m_room(&room) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *when = new Block(tr("When"),
                           tr("Once a day at this time, a card pops up in the bottom-right corner with "
                              "your important emails."),
                           this);
    m_time = new QTimeEdit;
    // Hours and minutes only, in the user's own clock style (some locales' short form has seconds).
    QString format = QLocale().timeFormat(QLocale::ShortFormat);
    // Removes the seconds with the separator before them: "HH:mm:ss" becomes "HH:mm", and "h:mm:ss
    // AP" becomes "h:mm AP".
    format.remove(QRegularExpression(QStringLiteral("[:.]?s+")));
    m_time->setDisplayFormat(format.trimmed());
    m_time->setTimeRange(QTime(0, 0), QTime(23, 59));
    when->add(labelled(tr("Show my summary at"), m_time), Qt::AlignLeft);
    column->addWidget(when);

    auto *name = new Block(tr("Your name"), tr("Used to sign your replies."), this);
    m_name = new QLineEdit;
    name->add(labelled(tr("Your name"), m_name), Qt::AlignLeft);
    column->addWidget(name);

    auto *style = new Block(tr("Reply style"), std::nullopt, this);
    m_tone = new QComboBox;
    for (const auto &[shown, stored] : tones())
        m_tone->addItem(shown, stored);
    style->add(labelled(tr("Tone"), m_tone), Qt::AlignLeft);
    column->addWidget(style);

    auto *now = new Block(tr("Right now"), std::nullopt, this);
    m_run = new QPushButton(tr("Show my summary now"));
    now->add(m_run, Qt::AlignLeft);
    column->addWidget(now);
    column->addStretch(1);

    connect(m_time, &QTimeEdit::timeChanged, this, [this](const QTime &t) {
        if (m_refreshing || !m_room) return;
        const int minutes = storedMinutes(t);
        m_room->edit([minutes](AppData &d) { d.settings.summaryMinutes = minutes; });
    });
    // textEdited, unlike textChanged, is silent for setText(), so refresh() needs no guard here.
    // The same holds for activated on the tone box.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_room) m_room->edit([text](AppData &d) { d.settings.signName = text; });
    });
    connect(m_tone, &QComboBox::activated, this, [this](int index) {
        const QString tone = m_tone->itemData(index).toString();
        if (m_room) m_room->edit([tone](AppData &d) { d.settings.tone = tone; });
    });
    connect(m_run, &QPushButton::clicked, this, [this] {
        if (m_room) QCoro::Task<> detached = m_room->runSummary(true);
    });
    connect(&room, &Mailroom::dataChanged, this, &SummaryTab::refresh);
    connect(&room, &Mailroom::busyChanged, this, &SummaryTab::refresh);
    refresh();
}

void SummaryTab::refresh() {
    if (!m_room) return;
    const Settings &s = m_room->data().settings;
    m_refreshing = true;
    // A stored time outside the day shows now and stays stored until a time is picked.
    const QTime shown = shownTime(s.summaryMinutes).value_or(QTime::currentTime());
    // Compares hours and minutes only, because the current time used as a fallback carries seconds
    // the field does not show.
    if (m_time->time().hour() != shown.hour() || m_time->time().minute() != shown.minute())
        m_time->setTime(QTime(shown.hour(), shown.minute()));
    // setText() moves the cursor to the end, which would disturb someone typing in the middle of
    // the name, so an equal text is left alone.
    if (m_name->text() != s.signName) m_name->setText(s.signName);
    // A stored tone that is not in the list gives -1, which leaves the box without a selection and
    // the stored value untouched.
    m_tone->setCurrentIndex(m_tone->findData(s.tone));
    m_refreshing = false;
    // A summary needs at least one account and a room that is not busy; busyChanged brings the
    // button back.
    m_run->setEnabled(!m_room->data().accounts.isEmpty() && !m_room->busy().has_value());
}

} // namespace EmailKit
