#include "EmailKit/Screens/CardView.h"

#include "EmailKit/Digest/Mailroom.h"
#include "EmailKit/Screens/AllDoneScreen.h"
#include "EmailKit/Screens/BusyScreen.h"
#include "EmailKit/Screens/C.h"
#include "EmailKit/Screens/CardField.h"
#include "EmailKit/Screens/CardHeader.h"
#include "EmailKit/Screens/CardTabButton.h"
#include "EmailKit/Screens/ChooseScreen.h"
#include "EmailKit/Screens/OnScreenView.h"
#include "EmailKit/Screens/PreviewScreen.h"
#include "EmailKit/Transport/MailError.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/Access/FocusReturn.h"
#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/Theme.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace EmailKit {

namespace {

std::function<void()> orNothing(std::function<void()> f) {
    return f ? std::move(f) : [] {};
}

} // namespace

CardView::CardView(Mailroom &room, ScreenHelper &helper, std::function<void()> close,
                   std::function<void()> openSettings, std::function<void()> openSort, bool previewing,
                   QWidget *parent)
    : QWidget(parent)
    , m_room(&room)
    , m_helper(&helper)
    , m_close(orNothing(std::move(close)))
    , m_openSettings(orNothing(std::move(openSettings)))
    , m_openSort(orNothing(std::move(openSort)))
    , m_previewing(previewing) {
    ThemeKit::hvnTheme(this, ThemeKit::ThemeAppearance::Dark);
    setFont(ThemeKit::HVNFont::sans(13));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, C::text());
    pal.setColor(QPalette::Text, C::text());
    setPalette(pal);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(width);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(0);

    // Until the on-screen side is given, that side is the header alone, so the tabs still lead back.
    auto *placeholder = new QWidget(this);
    auto *placeholderColumn = new QVBoxLayout(placeholder);
    placeholderColumn->setContentsMargins(0, 0, 0, 0);
    placeholderColumn->addWidget(new CardHeader(
        helper, std::nullopt, [this] { closeCard(); }, placeholder));
    m_onScreen = placeholder;
    m_busy = new BusyScreen(*this, this);
    m_choose = new ChooseScreen(*this, this);
    m_preview = new PreviewScreen(*this, this);
    m_allDone = new AllDoneScreen(*this, this);
    for (QWidget *w : {m_onScreen, static_cast<QWidget *>(m_busy), static_cast<QWidget *>(m_choose),
                       static_cast<QWidget *>(m_preview), static_cast<QWidget *>(m_allDone)}) {
        w->hide();
        column->addWidget(w);
    }
    column->addStretch(0);

    // The card starts from the item open now: no reset for it.
    if (const auto item = currentItem()) m_currentId = item->id();
    connect(&room, &Mailroom::dataChanged, this, &CardView::storeChanged);
    connect(&room, &Mailroom::busyChanged, this, &CardView::storeChanged);
    connect(&room, &Mailroom::problemChanged, this, &CardView::storeChanged);
    connect(&helper, &ScreenHelper::tabChanged, this, &CardView::render);
    render();
}

void CardView::setOnScreenView(QWidget *view) {
    if (!view || view == m_onScreen) return;
    auto *column = static_cast<QVBoxLayout *>(layout());
    const int at = column->indexOf(m_onScreen);
    m_onScreen->hide();
    m_onScreen->deleteLater();
    m_onScreen = view;
    view->setParent(this);
    view->hide();
    column->insertWidget(at, view);
    if (auto *side = qobject_cast<OnScreenView *>(view))
        connect(side, &OnScreenView::rendered, this, [this] {
            if (m_screen == Screen::onScreen) sayWhere();
        });
    render();
}

std::optional<DigestItem> CardView::currentItem() const {
    const QList<DigestItem> open = m_room->openItems();
    if (open.isEmpty()) return std::nullopt;
    return open.first();
}

QString CardView::counterText() const {
    const auto &digest = m_room->data().digest;
    const int n = digest ? int(digest->items.size()) : 0;
    const int i = n - int(m_room->openItems().size()) + 1;
    return tr("%1 of %2 important").arg(i).arg(n);
}

std::optional<QString> CardView::sourceText(const std::optional<DigestItem> &item) const {
    if (!item) return std::nullopt;
    const auto account = m_room->account(item->message.accountID);
    if (!account) return std::nullopt;
    const auto &digest = m_room->data().digest;
    return account->email + QStringLiteral(" · ") + (digest ? digest->brain : QString());
}

void CardView::setChoice(int choice) {
    if (m_choice == choice) return;
    m_choice = choice;
    m_draftFilled = false;
    render();
}

void CardView::setOther(const QString &other) {
    if (m_other == other) return;
    m_other = other;
    if (const auto item = currentItem(); !item || m_choice < 0 || m_choice >= item->analysis.replies.size())
        m_draftFilled = false;
    render();
}

void CardView::setDraft(const QString &draft) {
    if (m_draft == draft) return;
    m_draft = draft;
    render();
}

void CardView::previewAndSend() {
    const auto item = currentItem();
    if (!item) return;
    const QList<Reply> &replies = item->analysis.replies;
    // The draft may hold the student's edits: only another reply (or other words of their own) refills it.
    if (!m_draftFilled) {
        m_draft = m_choice >= 0 && m_choice < replies.size() ? replies[m_choice].text : m_other;
        m_draftFilled = true;
    }
    m_previewing = true;
    render();
}

void CardView::back() {
    m_previewing = false;
    m_note.reset();
    render();
}

void CardView::skip() {
    if (const auto item = currentItem()) m_room->skip(*item);
}

void CardView::archive() {
    const auto item = currentItem();
    if (!item) return;
    QPointer<Mailroom> room = m_room;
    act([room, item = *item]() -> QCoro::Task<> {
        if (room) co_await room->archive(item);
    });
}

void CardView::send() {
    const auto item = currentItem();
    if (!item) return;
    // The body is the draft at the click.
    QPointer<Mailroom> room = m_room;
    act([room, item = *item, body = m_draft]() -> QCoro::Task<> {
        if (room) co_await room->send(item, body);
    });
}

void CardView::checkNow() {
    QCoro::Task<> detached = m_room->runSummary(true);
}

void CardView::useOnScreen() {
    m_helper->setTab(ScreenHelper::Tab::Screen);
}

void CardView::closeCard() {
    m_close();
}

void CardView::openSettings() {
    m_openSettings();
}

void CardView::openSort() {
    m_openSort();
}

void CardView::act(std::function<QCoro::Task<>()> operation) {
    if (m_working) return;
    m_working = true;
    m_note.reset();
    render();
    QPointer<CardView> self(this);
    auto run = [](QPointer<CardView> self, std::function<QCoro::Task<>()> operation) -> QCoro::Task<> {
        std::optional<QString> failure;
        try {
            co_await operation();
        } catch (const MailError &e) {
            failure = e.description();
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        if (!self) co_return;
        if (failure) self->m_note = failure;
        self->m_working = false;
        self->render();
    };
    QCoro::Task<> detached = run(self, std::move(operation));
}

void CardView::storeChanged() {
    resetIfItemChanged();
    render();
}

void CardView::resetIfItemChanged() {
    const auto item = currentItem();
    const std::optional<QString> id = item ? std::optional<QString>(item->id()) : std::nullopt;
    if (id == m_currentId) return;
    m_currentId = id;
    m_choice = 0;
    m_other.clear();
    m_previewing = false;
    m_draft.clear();
    m_draftFilled = false;
    m_note.reset();
    m_working = false;
}

void CardView::render() {
    Screen next;
    if (m_helper->tab() == ScreenHelper::Tab::Screen)
        next = Screen::onScreen;
    else if (m_room->busy())
        next = Screen::busy;
    else if (currentItem())
        next = m_previewing ? Screen::preview : Screen::choose;
    else
        next = Screen::allDone;

    const auto item = currentItem();
    const std::optional<QString> shownId = item ? std::optional<QString>(item->id()) : std::nullopt;
    // A step on the summary side; switching sides is the tab row's, which keeps the keyboard itself.
    const bool step = m_screen != Screen::onScreen && next != Screen::onScreen &&
                      (next != m_screen || shownId != m_shownId);
    // Where the card had the keyboard (its window's, also while another window is active or the
    // card is hidden): taken off before the old controls hide or go, or Qt would hand it on to the
    // next control left (the footer's gear) and a screen reader would say so. Held for a button busy
    // with the step (Archive, Send), it is here too.
    QPointer<QWidget> held = ThemeKit::FocusReturn::keyboardOf(window());
    const bool keyboardHere = step && held && isAncestorOf(held);
    if (keyboardHere) held->clearFocus();
    m_shownId = shownId;

    switch (next) {
    case Screen::busy:
        m_busy->refresh();
        break;
    case Screen::choose:
        m_choose->refresh();
        break;
    case Screen::preview:
        m_preview->refresh();
        break;
    case Screen::allDone:
        m_allDone->refresh();
        break;
    case Screen::onScreen:
        break;
    }
    const QList<std::pair<Screen, QWidget *>> pages = {{Screen::onScreen, m_onScreen},
                                                       {Screen::busy, m_busy},
                                                       {Screen::choose, m_choose},
                                                       {Screen::preview, m_preview},
                                                       {Screen::allDone, m_allDone}};
    // Hide the old page first, so the card never holds two for a moment.
    for (const auto &[screen, page] : pages)
        if (screen != next) page->setVisible(false);
    for (const auto &[screen, page] : pages)
        if (screen == next) page->setVisible(true);
    m_screen = next;
    updateGeometry();
    if (keyboardHere)
        if (QWidget *to = firstChoice(next)) to->setFocus(Qt::OtherFocusReason);
    sayWhere();
    emit rendered();
}

QWidget *CardView::firstChoice(Screen screen) const {
    switch (screen) {
    case Screen::busy:
        return m_busy->header()->tabButton(ScreenHelper::Tab::Inbox);
    case Screen::choose:
        return m_choose->firstChoice();
    case Screen::preview:
        return m_preview->editor()->editor();
    case Screen::allDone:
        return m_allDone->firstChoice();
    case Screen::onScreen:
        break;
    }
    return nullptr;
}

void CardView::sayWhere() {
    // Once for each page and mail shown (the store re-renders the same one often), as the card
    // opens too.
    if (!isVisible()) return;
    const auto item = currentItem();
    QString reading;
    if (m_screen == Screen::choose)
        reading = m_choose->reading();
    else if (m_screen == Screen::preview)
        reading = m_preview->reading();
    else if (m_screen == Screen::allDone)
        reading = m_allDone->reading();
    else if (auto *side = qobject_cast<OnScreenView *>(m_onScreen); side && m_screen == Screen::onScreen)
        reading = side->reading();
    // A page with nothing to say (the busy page, while Sort & Clean reads the inbox) leaves what was
    // said standing: coming back to the same mail says nothing again.
    if (reading.trimmed().isEmpty()) return;
    // The on-screen side's pages are told apart by what they say.
    const QString said = QString::number(int(m_screen)) + (m_screen == Screen::onScreen ? reading
                                                           : item                       ? item->id()
                                                                                        : QString());
    if (said == m_said) return;
    m_said = said;
    ThemeKit::Accessibility::announce(this, reading);
}

void CardView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Every showing starts on the page's first choice: the window has no control of its own yet the
    // first time, and forgets where it was left when it hid (FocusReturn); else it would give the
    // keyboard to the first tab.
    QWidget *held = window()->focusWidget();
    if (!held || !isAncestorOf(held))
        if (QWidget *to = firstChoice(m_screen); to && to->isVisible()) to->setFocus(Qt::OtherFocusReason);
    sayAgain();
}

void CardView::sayAgain() {
    // After the window's own reading (its title and the control with the keyboard). Asked for twice
    // in one turn (shown and brought forward), it is said once.
    m_said.clear();
    QTimer::singleShot(0, this, &CardView::sayWhere);
}

QSize CardView::sizeHint() const {
    QLayout *l = layout();
    const int h = l->hasHeightForWidth() ? l->heightForWidth(width) : l->sizeHint().height();
    return {width, h};
}

QString CardView::firstLine(const QString &text) {
    QStringList lines;
    for (const QString &piece : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        qsizetype start = 0, end = piece.size();
        auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
        while (start < end && blank(piece[start]))
            ++start;
        while (end > start && blank(piece[end - 1]))
            --end;
        if (end > start) lines.append(piece.mid(start, end - start));
    }
    if (lines.size() >= 2) return lines[1];
    return lines.isEmpty() ? QString() : lines.first();
}

QString CardView::capitalized(const QString &text) {
    QString out = text.toLower();
    bool start = true;
    for (QChar &c : out) {
        if (c.isLetterOrNumber()) {
            if (start) c = c.toUpper();
            start = false;
        } else {
            start = true;
        }
    }
    return out;
}

QString CardView::replySubject(const QString &subject) {
    if (subject.toLower().startsWith(QStringLiteral("re:"))) return subject;
    return QStringLiteral("Re: ") + subject;
}

void CardView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    p.fillPath(ThemeKit::continuousRoundedRect(r, 12), C::bg());
    p.strokePath(ThemeKit::continuousBorder(r, 12, 1), QPen(C::border(), 1));
}

} // namespace EmailKit
