#include "EmailKit/Screens/SortView.h"

#include "EmailKit/Digest/Mailroom.h"
#include "EmailKit/Screens/ReadingBlock.h"
#include "EmailKit/Screens/Spinner.h"
#include "EmailKit/SettingsView/ErrorText.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SystemColor.h"
#include "ThemeKit/TextStyle.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace EmailKit {

namespace {

// A mail as a screen reader says it: "Big sale, from Shoe Store, December 15, 3:40 PM".
QString spokenName(const SortRow &r) {
    QString name = r.subject;
    if (!r.from.isEmpty()) name += SortView::tr(", from ") + r.from;
    if (r.date.isValid()) {
        const QDateTime local = r.date.toLocalTime();
        name += QStringLiteral(", ") + QLocale().toString(local.date(), QStringLiteral("MMMM d")) +
                QStringLiteral(", ") + QLocale().toString(local.time(), QLocale::ShortFormat);
    }
    return name;
}

} // namespace

const QStringList &SortView::groups() {
    static const QStringList order{SortRow::school, SortRow::promos, SortRow::people};
    return order;
}

SortView::SortView(Mailroom &room, std::function<void()> close, QWidget *parent)
    : QWidget(parent)
    , m_room(&room)
    , m_close(std::move(close)) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    // The heading and what it explains, read as one: where the keyboard starts, so a student hears
    // what the window is before its list and buttons.
    m_heading = new ReadingBlock(this);
    m_heading->column()->setSpacing(12);
    m_title = new ThemeKit::Label(tr("Sort & clean your inbox"),
                                  ThemeKit::textFont(ThemeKit::TextStyle::title2, QFont::Bold),
                                  ThemeKit::HVN::ink(), m_heading);
    m_heading->column()->addWidget(m_title);
    auto *intro = m_intro = new ThemeKit::Label(
        tr("Here’s your email from the last 30 days, grouped. Newsletters and promos "
           "are checked for you. Nothing moves until you click a button."),
        ThemeKit::textFont(ThemeKit::TextStyle::callout), ThemeKit::HVN::muted(), m_heading);
    intro->setWordWrap(true);
    m_heading->column()->addWidget(intro);
    column->addWidget(m_heading);

    m_loading = new QWidget(this);
    {
        auto *row = new QHBoxLayout(m_loading);
        row->setContentsMargins(0, 0, 0, 0);
        m_spinner = new Spinner(14, ThemeKit::HVN::muted().resolve(this), m_loading);
        row->addWidget(m_spinner, 0, Qt::AlignVCenter);
        m_loadingText = new ThemeKit::Label(QString(), ThemeKit::textFont(ThemeKit::TextStyle::body),
                                            ThemeKit::HVN::muted(), m_loading);
        m_loadingText->setTextFormat(Qt::PlainText);
        row->addWidget(m_loadingText, 0, Qt::AlignVCenter);
    }
    column->addWidget(m_loading, 1, Qt::AlignLeft | Qt::AlignVCenter);

    m_emptyText =
        new ThemeKit::Label(tr("Nothing to sort. Your inbox looks clean!"),
                            ThemeKit::textFont(ThemeKit::TextStyle::body), ThemeKit::HVN::muted(), this);
    m_emptyText->setAlignment(Qt::AlignCenter);
    column->addWidget(m_emptyText, 1);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listBox = new QWidget;
    m_listColumn = new QVBoxLayout(m_listBox);
    m_listColumn->setSpacing(4);
    scroll->setWidget(m_listBox);
    m_listArea = scroll;
    column->addWidget(m_listArea, 1);

    // What the load could not read, instead of claiming the inbox is clean.
    m_loadProblem = new ThemeKit::Label(QString(), ThemeKit::textFont(ThemeKit::TextStyle::callout),
                                        ThemeKit::SystemColor::red(), this);
    m_loadProblem->setWordWrap(true);
    m_loadProblem->setTextFormat(Qt::PlainText);
    column->addWidget(m_loadProblem);

    m_errorLabel = new ThemeKit::Label(QString(), ThemeKit::textFont(ThemeKit::TextStyle::callout),
                                       ThemeKit::SystemColor::red(), this);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setTextFormat(Qt::PlainText);
    column->addWidget(m_errorLabel);

    auto *footer = new QHBoxLayout;
    m_count = new ThemeKit::Label(QString(), ThemeKit::textFont(ThemeKit::TextStyle::body),
                                  ThemeKit::HVN::muted(), this);
    footer->addWidget(m_count);
    footer->addStretch(1);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_trash = new QPushButton(tr("Move to Trash"), this);
    m_archive = new QPushButton(tr("Archive"), this);
    m_archive->setDefault(true);
    for (QPushButton *b : {m_cancel, m_trash, m_archive})
        footer->addWidget(b);
    column->addLayout(footer);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_close) m_close();
    });
    connect(m_trash, &QPushButton::clicked, this, [this] { ask(true); });
    connect(m_archive, &QPushButton::clicked, this, [this] { ask(false); });
    // Return answers Archive, the window's default button.
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (m_archive->isEnabled()) m_archive->click();
        });
    }

    connect(&room, &Mailroom::busyChanged, this, &SortView::refresh);
    refresh();
}

SortView::~SortView() {
    // Questions, open or answered, are children: QWidget deletes them after this object's members
    // are gone, and their last signals would reach them.
    for (QMessageBox *question : findChildren<QMessageBox *>())
        question->disconnect(this);
}

int SortView::selectedCount() const {
    int n = 0;
    for (const SortRow &r : m_rows)
        n += r.selected ? 1 : 0;
    return n;
}

SortView::Content SortView::content() const {
    if (!m_loaded) return Content::loading;
    return m_rows.isEmpty() ? Content::empty : Content::list;
}

QSize SortView::minimumSizeHint() const {
    // At the least width the wrapped texts (the introduction, what could not be read, a failed
    // move) wrap to their most lines: the least height has room for all of them.
    QSize least = QWidget::minimumSizeHint();
    const QMargins margins = layout()->contentsMargins();
    const int width = least.width() - margins.left() - margins.right();
    for (const QLabel *text : {static_cast<QLabel *>(m_intro), static_cast<QLabel *>(m_loadProblem),
                               static_cast<QLabel *>(m_errorLabel)})
        if (text->isVisibleTo(this))
            least.rheight() += std::max(0, text->heightForWidth(width) - text->minimumSizeHint().height());
    return least;
}

void SortView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // A new window starts on its heading, not on the first button left enabled (Cancel).
    if (!window()->focusWidget()) m_heading->setFocus(Qt::OtherFocusReason);
    load();
}

void SortView::load() {
    if (m_loadStarted || !m_room) return;
    m_loadStarted = true;
    auto run = [](QPointer<SortView> self, QPointer<Mailroom> room) -> QCoro::Task<> {
        SortLoad found = co_await room->loadSort();
        if (!self) co_return;
        self->m_rows = found.rows;
        self->m_loaded = true;
        self->m_problems = found.problems;
        self->buildList();
        self->refresh();
        emit self->loadedChanged();
    };
    QCoro::Task<> detached = run(this, m_room);
}

void SortView::setSelected(int row, bool selected) {
    if (row < 0 || row >= m_rows.size() || m_rows[row].selected == selected) return;
    m_rows[row].selected = selected;
    if (row < m_boxes.size() && m_boxes[row]->isChecked() != selected) m_boxes[row]->setChecked(selected);
    refresh();
}

void SortView::buildList() {
    qDeleteAll(m_listBox->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    m_headers.clear();
    m_boxes.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        m_boxes.append(nullptr);
    for (const QString &group : groups()) {
        int count = 0;
        for (const SortRow &r : std::as_const(m_rows))
            count += r.group == group ? 1 : 0;
        if (count == 0) continue;
        auto *header = new ThemeKit::Label(
            group + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')'),
            ThemeKit::textFont(ThemeKit::TextStyle::headline), ThemeKit::HVN::muted(), m_listBox);
        m_listColumn->addWidget(header);
        m_headers.append(header);
        for (int i = 0; i < m_rows.size(); ++i) {
            const SortRow &r = m_rows[i];
            if (r.group != group) continue;
            auto *item = new QWidget(m_listBox);
            auto *col = new QVBoxLayout(item);
            col->setContentsMargins(0, 2, 0, 2);
            col->setSpacing(1);
            auto *box = new QCheckBox(item);
            // One line each: long subjects are cut, never wrapped.
            box->setText(QFontMetrics(box->font()).elidedText(r.subject, Qt::ElideRight, 520));
            box->setToolTip(r.subject);
            // Read whole, with its sender and date: two mails may share a subject and a sender.
            box->setAccessibleName(spokenName(r));
            box->setChecked(r.selected);
            col->addWidget(box);
            auto *from = new ThemeKit::Label(r.from, ThemeKit::textFont(ThemeKit::TextStyle::caption),
                                             ThemeKit::HVN::muted(), item);
            from->setTextFormat(Qt::PlainText);
            from->setElideMode(Qt::ElideRight);
            from->setContentsMargins(24, 0, 0, 0);
            col->addWidget(from);
            m_listColumn->addWidget(item);
            m_boxes[i] = box;
            connect(box, &QCheckBox::toggled, this, [this, i](bool on) { setSelected(i, on); });
        }
    }
    m_listColumn->addStretch(1);
}

void SortView::ask(bool trash) {
    if (selectedCount() == 0 || m_working) return;
    m_confirm = trash;
    const QString n = QString::number(selectedCount());
    auto *dialog = new QMessageBox(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(trash ? tr("Move to Trash") : tr("Archive"));
    dialog->setText(trash ? tr("Move ") + n + tr(" emails to the Trash?")
                          : tr("Archive ") + n + tr(" emails?"));
    QPushButton *action = trash ? dialog->addButton(tr("Move to Trash"), QMessageBox::DestructiveRole)
                                : dialog->addButton(tr("Archive"), QMessageBox::AcceptRole);
    dialog->addButton(QMessageBox::Cancel);
    dialog->setDefaultButton(action);
    // The dialog clears the question as it closes, before this runs: the choice comes along.
    connect(action, &QPushButton::clicked, this, [this, trash] {
        m_confirm = trash;
        move();
        m_confirm.reset();
    });
    // Any way out of the question clears it.
    connect(dialog, &QObject::destroyed, this, [this] { m_confirm.reset(); });
    connect(dialog, &QMessageBox::finished, this, [this] { m_confirm.reset(); });
    m_dialog = dialog;
    dialog->open();
}

void SortView::move() {
    if (!m_confirm || !m_room) return;
    const bool trash = *m_confirm;
    m_working = true;
    refresh();
    auto run = [](QPointer<SortView> self, QPointer<Mailroom> room, QList<SortRow> rows, bool trash,
                  std::function<void()> close) -> QCoro::Task<> {
        std::optional<QString> failure;
        try {
            if (room) co_await room->applySort(rows, trash);
        } catch (...) {
            failure = errorText(std::current_exception());
        }
        if (!failure) {
            // The window may be gone already (Cancel during the move): then this does nothing.
            if (self && close) close();
        }
        if (!self) co_return;
        if (failure) self->m_error = failure;
        self->m_working = false;
        self->refresh();
        emit self->moveEnded();
    };
    QCoro::Task<> detached = run(this, m_room, m_rows, trash, m_close);
}

void SortView::refresh() {
    const Content c = content();
    m_loading->setVisible(c == Content::loading);
    // An inbox that could not be read is not clean: what went wrong shows instead.
    m_emptyText->setVisible(c == Content::empty && m_problems.isEmpty());
    m_listArea->setVisible(c == Content::list);
    if (c == Content::loading && m_room) m_loadingText->setText(m_room->busy().value_or(tr("Loading…")));
    // "Here's your email…" only over mail that was read, never over a load that read nothing.
    m_intro->setVisible(!(c == Content::empty && !m_problems.isEmpty()));
    m_heading->setReading(ReadingBlock::sentences(
        {m_title->fullText(), m_intro->isVisibleTo(this) ? m_intro->fullText() : QString()}));
    m_loadProblem->setVisible(!m_problems.isEmpty());
    m_loadProblem->setText(m_problems.join(QLatin1Char('\n')));
    // With no list, the problem stands where the clean message would, centred in the room left.
    const bool inPlace = c != Content::list;
    static_cast<QBoxLayout *>(layout())->setStretchFactor(m_loadProblem, inPlace ? 1 : 0);
    m_loadProblem->setAlignment(inPlace ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    // What the load or a move found shows where the keyboard isn't: said as it appears.
    ThemeKit::Accessibility::sayStatus(m_loadProblem, m_problems.join(QLatin1Char('\n')));
    ThemeKit::Accessibility::sayStatus(m_emptyText,
                                       m_emptyText->isVisibleTo(this) ? m_emptyText->text() : QString());
    ThemeKit::Accessibility::sayStatus(m_errorLabel, m_error.value_or(QString()));
    updateGeometry(); // the least size follows the wrapped texts shown
    const int n = selectedCount();
    m_count->setText(QString::number(n) + tr(" selected"));
    m_trash->setEnabled(n > 0 && !m_working);
    m_archive->setEnabled(n > 0 && !m_working);
}

} // namespace EmailKit
