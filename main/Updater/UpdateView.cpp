/*
 * Shows the Updater's state as one page of texts and buttons, and rebuilds that page when
 * something that shapes it changes. The Updater's signals go to follow(), which compares
 * layoutKey() with the key of the last build: an equal key at most moves the progress bar, a
 * different one leads to rebuild(). That empties the column, fills it for the current state and
 * fixes the view's size to fit. Clicks go back to the Updater or to the close callback. The
 * accessors at the end read the page back through object names and the button list.
 */
#include "main/Updater/UpdateView.h"

#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/HVNLogo.h"
#include "ThemeKit/Label.h"
#include "main/Updater/ChangeList.h"
#include "main/Updater/Updater.h"
#include "main/Updater/UpdaterEnv.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace ThemeKit;

namespace Halvenor {

using Kind = UpdateState::Kind;

UpdateView::UpdateView(Updater &u, std::function<void()> close, QWidget *parent)
    : QWidget(parent)
    , m_u(u)
    , m_close(std::move(close)) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(16);
    row->addWidget(new HVNLogo(HVNLogoKind::Tile, 64, this), 0, Qt::AlignTop);
    m_column = new QVBoxLayout;
    m_column->setSpacing(9);
    // Full width for the column (an aligned layout would shrink to its hint); a closing stretch
    // keeps its items at the top beside the taller icon.
    row->addLayout(m_column, 1);

    connect(&m_u, &Updater::stateChanged, this, &UpdateView::follow);
    connect(&m_u, &Updater::latestChanged, this, &UpdateView::follow);
    connect(&m_u, &Updater::autoUpdateChanged, this, &UpdateView::follow);
    // Builds at once, since the signals report only later changes.
    rebuild();
}

// Joins values that decide which widgets are shown and what they say. The download fraction is
// left out on purpose: going from 0.3 to 0.4 gives the same key, so the bar moves without a
// rebuild. A new input to rebuild() that can change while the view is open belongs in here, or the
// page will stay stale.
QString UpdateView::layoutKey() const {
    const UpdateState &s = m_u.state();
    QString key = QString::number(int(s.kind)) + QLatin1Char('|') + s.message;
    if (const auto &l = m_u.latest()) key += l->version + l->notes + l->fixed + l->added;
    key += QString::number(m_u.autoUpdate()) + m_u.afterUpdateNote().value_or(QString()) +
           QString::number(Updater::manualOnly);
    return key;
}

void UpdateView::follow() {
    if (layoutKey() == m_key) {
        // The bar counts in thousandths: a fraction of 0.2567 becomes 257, and one above 1 stays
        // at 1000.
        if (m_progress && m_u.state().is(Kind::downloading))
            m_progress->setValue(int(std::lround(std::clamp(m_u.state().fraction, 0.0, 1.0) * 1000)));
        return;
    }
    rebuild();
}

// Taking an item out of a layout leaves its widget alive as a child of the view, so the widget is
// deleted separately. The button row is a nested layout and is emptied the same way before it
// goes. The deletes happen at once, so a later findChild() can't meet a label from the previous
// page.
void UpdateView::clearColumn() {
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *w = item->widget()) delete w;
        if (QLayout *l = item->layout()) {
            while (QLayoutItem *inner = l->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        }
        delete item;
    }
    // The list held plain pointers to the buttons just deleted.
    m_buttons.clear();
}

QLabel *UpdateView::addText(const QString &text, const QFont &font, bool secondary, const QString &name) {
    auto *label = new Label(text, font, secondary ? HVN::muted() : HVN::ink(), this);
    label->setWordWrap(true);
    // title(), body(), notes() and afterNote() find their label by this name, so the two sides
    // must change together.
    label->setObjectName(name);
    m_column->addWidget(label);
    return label;
}

// Adds one row of buttons, right-aligned by the leading stretch, in the order given.
// `defaultIndex` picks the button that Enter presses: with {Later, Update Now} and 1 it is Update
// Now.
void UpdateView::addButtons(const QList<std::pair<QString, std::function<void()>>> &buttons,
                            int defaultIndex) {
    m_column->addSpacing(4);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (int i = 0; i < buttons.size(); ++i) {
        auto *b = new QPushButton(buttons[i].first, this);
        b->setDefault(i == defaultIndex);
        // In a dialog an auto-default button takes over as default when it gets the focus;
        // switching that off for the others keeps the choice made here.
        b->setAutoDefault(i == defaultIndex);
        connect(b, &QPushButton::clicked, this, buttons[i].second);
        row->addWidget(b, 0, Qt::AlignVCenter);
        m_buttons << b;
    }
    m_column->addLayout(row);
}

// The lists of fixes and additions come first; the plain notes are shown only when both lists are
// empty. The after-update note follows in either case, even with no release known.
void UpdateView::addReleaseNotes() {
    const auto &latest = m_u.latest();
    if (latest && (!latest->fixed.isEmpty() || !latest->added.isEmpty())) {
        m_column->addSpacing(2);
        m_changes = new ChangeList(latest->fixed, latest->added, this);
        m_column->addWidget(m_changes);
    } else if (latest && !latest->notes.isEmpty()) {
        m_column->addSpacing(2);
        addText(QStringLiteral("What’s new"), HVNFont::sans(11, QFont::DemiBold), false,
                QStringLiteral("notes-heading"));
        addText(latest->notes, HVNFont::sans(12), false, QStringLiteral("notes"));
    }
    if (const auto &note = m_u.afterUpdateNote())
        addText(*note, HVNFont::sans(10), true, QStringLiteral("after-note"));
}

// Lays the whole page out anew. The steps depend on their order: old widgets go first, the new
// ones are filled in from the state, then shown, and measured last.
void UpdateView::rebuild() {
    clearColumn();
    // Both widgets went with the old column. Null tells follow() that this page has no bar to
    // move, until the downloading case makes one.
    m_progress = nullptr;
    m_changes = nullptr;
    // Remembers what this page is built from, for follow() to compare with at the next signal.
    m_key = layoutKey();

    const UpdateState &s = m_u.state();
    const QString name = m_u.appName();
    const QString version = m_u.latest() ? m_u.latest()->version : QString();
    const QFont headline = HVNFont::sans(13, QFont::DemiBold);
    const QFont body = HVNFont::sans(13);
    // The button callbacks hold this guarded pointer, which turns null when the view is destroyed,
    // so a call after that does nothing.
    QPointer<UpdateView> self(this);
    auto close = [self] {
        if (self && self->m_close) self->m_close();
    };
    auto install = [self] {
        if (self) self->m_u.install(!UpdaterEnv::noRelaunch());
    };
    auto openDownloads = [close] {
        QDesktopServices::openUrl(Updater::downloadPage());
        close();
    };
    auto spinner = [this] {
        auto *bar = new QProgressBar(this);
        // An empty range makes Qt draw a busy bar without a percentage.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedSize(120, 8);
        bar->setObjectName(QStringLiteral("spinner"));
        m_column->addWidget(bar);
    };

    // Filled only in the failed case. The exchange below stores it on each rebuild, so leaving
    // that state clears m_failure and the same failure is spoken again next time. One that arrives
    // while the view is hidden is stored but not spoken.
    QString failure;
    switch (s.kind) {
    // Idle shares the checking page, so a view opened before a check has begun isn't blank.
    case Kind::idle:
    case Kind::checking:
        addText(QStringLiteral("Checking for updates…"), headline, false, QStringLiteral("title"));
        spinner();
        break;
    case Kind::upToDate:
        addText(QStringLiteral("You’re up to date!"), headline, false, QStringLiteral("title"));
        addText(name + QLatin1Char(' ') + m_u.current() + QStringLiteral(" is the newest version.") +
                    (m_u.autoUpdate() ? QStringLiteral(" New versions install by themselves.") : QString()),
                body, true, QStringLiteral("body"));
        addButtons({{QStringLiteral("OK"), close}}, 0);
        break;
    // Both kinds share a page and differ in the sentence and the second button. While the release
    // is merely available, a known install problem takes the place of the reassuring sentence.
    case Kind::available:
    case Kind::ready:
        addText(name + QLatin1Char(' ') + version + QStringLiteral(" is ready"), headline, false,
                QStringLiteral("title"));
        // A copy that can't replace itself says so before the install is tried, not after.
        addText(s.is(Kind::available)
                    ? QStringLiteral("You have version ") + m_u.current() + QStringLiteral(". ") +
                          m_u.installProblem().value_or(QStringLiteral(
                              "Updating takes a few seconds, keeps all your settings, and reopens the app "
                              "by itself."))
                    : QStringLiteral(
                          "It’s already downloaded and installs by itself the next time you step away from "
                          "your computer. Or install it now: it takes a few seconds and keeps all your "
                          "settings."),
                body, true, QStringLiteral("body"));
        addReleaseNotes();
        // Such a copy can only fail to update itself: it offers the way that works instead.
        if (s.is(Kind::available) && m_u.installProblem())
            addButtons({{QStringLiteral("Later"), close},
                        {QStringLiteral("Open the Downloads Page"), openDownloads}},
                       1);
        else
            addButtons({{QStringLiteral("Later"), close},
                        {s.is(Kind::available) ? QStringLiteral("Update Now") : QStringLiteral("Install Now"),
                         install}},
                       1);
        break;
    case Kind::downloading: {
        addText(QStringLiteral("Downloading ") + name + QLatin1Char(' ') + version + QStringLiteral("…"),
                headline, false, QStringLiteral("title"));
        m_progress = new QProgressBar(this);
        m_progress->setRange(0, 1000);
        m_progress->setTextVisible(false);
        m_progress->setFixedHeight(8);
        // The same scaling as in follow(), so the bar starts where the next update will continue
        // it.
        m_progress->setValue(int(std::lround(std::clamp(s.fraction, 0.0, 1.0) * 1000)));
        m_column->addWidget(m_progress);
        break;
    }
    case Kind::installing:
        addText(QStringLiteral("Installing…"), headline, false, QStringLiteral("title"));
        addText(name + QStringLiteral(" will close and reopen in a moment."), body, true,
                QStringLiteral("body"));
        spinner();
        break;
    case Kind::failed:
        addText(QStringLiteral("Couldn’t update"), headline, false, QStringLiteral("title"));
        addText(s.message, body, true, QStringLiteral("body"));
        // Close is the default here, so Enter dismisses the failure and doesn't open a browser.
        addButtons(
            {{QStringLiteral("Open the Downloads Page"), openDownloads}, {QStringLiteral("Close"), close}},
            1);
        failure = QStringLiteral("Couldn’t update. ") + s.message;
        break;
    case Kind::whatsNew:
        addText(QStringLiteral("What’s new in ") + name + QLatin1Char(' ') + m_u.current(), headline, false,
                QStringLiteral("title"));
        addText(Updater::manualOnly
                    ? QStringLiteral("The update is installed. Everything you set up is still here.")
                    : QStringLiteral("Your app updated itself. Everything you set up is still here."),
                body, true, QStringLiteral("body"));
        // These lists belong to the running version, unlike those in addReleaseNotes(), which come
        // from the latest release.
        if (!m_u.currentFixed().isEmpty() || !m_u.currentAdded().isEmpty()) {
            m_column->addSpacing(2);
            m_changes = new ChangeList(m_u.currentFixed(), m_u.currentAdded(), this);
            m_column->addWidget(m_changes);
        }
        addButtons({{QStringLiteral("OK"), close}}, 0);
        break;
    }

    // Only labels say what went wrong, and the keyboard goes to a button: said as it shows (once,
    // not again when the window is laid out anew around it), after the keyboard has found its place
    // among the new buttons.
    if (failure != std::exchange(m_failure, failure) && !failure.isEmpty() && isVisible())
        QTimer::singleShot(0, this, [this, failure] { ThemeKit::Accessibility::announce(this, failure); });

    m_column->addStretch(1);
    // Widgets made while the view is on screen stay hidden until shown, and a layout measures
    // without hidden widgets: show them before measuring.
    if (isVisible())
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->show();
    // Makes the layout take in the new items now; otherwise it would wait for the event loop and
    // the measuring below would come too early.
    layout()->activate();
    // The labels wrap, so the height depends on the width. A result of zero or less means that the
    // layout gave no such height, and the size hint is used.
    const int forWidth = layout()->totalHeightForWidth(fixedWidth);
    setFixedSize(fixedWidth, forWidth > 0 ? forWidth : layout()->totalSizeHint().height());
}

// Empty when the page has no such label; the same holds for body() and afterNote().
QString UpdateView::title() const {
    const auto *l = findChild<Label *>(QStringLiteral("title"));
    return l ? l->fullText() : QString();
}

QString UpdateView::body() const {
    const auto *l = findChild<Label *>(QStringLiteral("body"));
    return l ? l->fullText() : QString();
}

// Heading and text joined by a line break. Empty when the page shows the change lists instead,
// since these labels are then not made.
QString UpdateView::notes() const {
    const auto *h = findChild<Label *>(QStringLiteral("notes-heading"));
    const auto *n = findChild<Label *>(QStringLiteral("notes"));
    if (!h || !n) return {};
    return h->fullText() + QLatin1Char('\n') + n->fullText();
}

QString UpdateView::afterNote() const {
    const auto *l = findChild<Label *>(QStringLiteral("after-note"));
    return l ? l->fullText() : QString();
}

// The texts in the order the buttons stand in the row, from the first added to the last.
QStringList UpdateView::buttons() const {
    QStringList out;
    for (const QPushButton *b : m_buttons)
        out << b->text();
    return out;
}

// The text must match exactly, including typographic marks. The pointer is null when this page
// lacks the button, and is good only until the next rebuild().
QPushButton *UpdateView::button(const QString &text) const {
    for (QPushButton *b : m_buttons)
        if (b->text() == text) return b;
    return nullptr;
}

// Null on pages without buttons: checking, downloading and installing.
QPushButton *UpdateView::defaultButton() const {
    for (QPushButton *b : m_buttons)
        if (b->isDefault()) return b;
    return nullptr;
}

} // namespace Halvenor
