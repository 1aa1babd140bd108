/*
 * Shows the on-screen reading as one of six pages and lets the user pick, edit and copy a reply.
 * The constructor builds the pages once, hidden; from then on render() decides from the helper's
 * state and m_previewing which one is visible, and refills the texts that depend on them. User
 * actions and helper signals change the member fields first and then call render(), so the widgets
 * follow the fields. A new reading state, or leaving the tab, goes through reset() before that, so
 * no choice made for one e-mail carries over to the next.
 */
#include "EmailKit/Screens/OnScreenView.h"

#include "EmailKit/Digest/ScreenCapture.h"
#include "EmailKit/Screens/C.h"
#include "EmailKit/Screens/CardButton.h"
#include "EmailKit/Screens/CardField.h"
#include "EmailKit/Screens/CardFooter.h"
#include "EmailKit/Screens/CardHeader.h"
#include "EmailKit/Screens/CardTabButton.h"
#include "EmailKit/Screens/CardView.h"
#include "EmailKit/Screens/LineText.h"
#include "EmailKit/Screens/OptionRow.h"
#include "EmailKit/Screens/ReadingBlock.h"
#include "EmailKit/Screens/Spinner.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/Access/OptionGroup.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/SymbolTable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QtMath>

namespace EmailKit {

namespace {

// "Read again" of the reply choice: a symbol and a title in the muted colour, no bezel.
class MutedLink : public QAbstractButton {
public:
    MutedLink(const QString &title, const QString &symbol, QWidget *parent)
        : QAbstractButton(parent)
        , m_symbol(symbol) {
        // The title is kept as the button's own text because both sizeHint() and paintEvent() read
        // it from there.
        setText(title);
        setAccessibleName(title);
        setFont(ThemeKit::HVNFont::sans(12));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // Symbol, a gap of 4, the title and 2 spare pixels. With a side of 13.2 and a title 60 wide
    // this gives 14 + 4 + 60 + 2 = 80, while the painted title ends at 13.2 + 4 + 60 = 77.2. The
    // gap must match the one in paintEvent(), or the title no longer fits.
    QSize sizeHint() const override {
        const QFontMetrics fm(font());
        return {qCeil(side()) + 4 + fm.horizontalAdvance(text()) + 2, qMax(fm.height(), qCeil(side())) + 4};
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor colour = C::muted();
        if (isDown()) colour.setAlphaF(0.6);
        // Rendered for the device pixel ratio, so the symbol stays sharp on scaled displays.
        const QPixmap pm = ThemeKit::SymbolTable::pixmap(m_symbol, colour, side(), devicePixelRatioF());
        p.drawPixmap(QPointF(0, (height() - side()) / 2), pm);
        p.setFont(font());
        p.setPen(colour);
        const qreal x = side() + 4;
        p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    qreal side() const { return ThemeKit::SymbolTable::sideFor(12); }
    QString m_symbol;
};

// Strips spaces and tabs only; line breaks count as text. For a space, a tab, "hi" and a space,
// start stops at 2 and end at 4, which leaves "hi". In all-blank text start runs up to end, the
// second loop has nothing to do and the result is empty.
QString trimmedOfBlanks(const QString &text) {
    qsizetype start = 0, end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// Makes an empty page without margins and hands its layout back through `column`, which replaces
// whatever the caller's pointer held before.
QWidget *newPage(QWidget *parent, QVBoxLayout *&column) {
    auto *w = new QWidget(parent);
    column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return w;
}

// The 0 is LineText's line limit: the words wrap over as many lines as they need and are not
// elided.
LineText *text(const QString &words, const QFont &font, const QColor &colour, QWidget *parent) {
    auto *t = new LineText(font, colour, 0, parent);
    t->setText(words);
    return t;
}

// The leading stretch takes the spare width and pushes the buttons to the right edge. The row has
// no parent layout yet, so the caller has to add it to one.
QHBoxLayout *buttonRow(std::initializer_list<QWidget *> buttons) {
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    for (QWidget *b : buttons)
        row->addWidget(b, 0, Qt::AlignVCenter);
    return row;
}

const QColor grey() {
    return C::hex(0xBDBDBD);
}

} // namespace

OnScreenView::OnScreenView(ScreenHelper &helper, std::function<void()> close,
                           std::function<void()> openSettings, QWidget *parent)
    : QWidget(parent)
    , m_helper(&helper)
    , m_close(std::move(close))
    , m_openSettings(std::move(openSettings))
    , m_shownState(helper.state()) {
    // The view's own layout holds the six pages one above the other; as hidden widgets take no
    // room in a layout, the visible page alone determines the size.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The callbacks are tested when used, because both default to empty and the view can be built
    // without them.
    auto closeCard = [this] {
        if (m_close) m_close();
    };
    auto settings = [this] {
        if (m_openSettings) m_openSettings();
    };
    // Appends each header in the order the pages are built. header(Page) looks them up by the
    // enum's number, so the pages below must be built in the order of Page, with exactly one
    // header each.
    auto header = [&](QWidget *parent) {
        auto *h = new CardHeader(helper, std::nullopt, closeCard, parent);
        m_headers.append(h);
        return h;
    };
    const QFont title = ThemeKit::HVNFont::sans(14, QFont::DemiBold);
    const QFont body = ThemeKit::HVNFont::sans(13);

    // Always the column of the page being built: each newPage() call points it at the next page,
    // and bodyOf() adds to it through its reference capture. A page's newPage() therefore has to
    // come before its header and body.
    QVBoxLayout *c;
    // Each page below its tab row: the heading and explanation read as one stop, in a panel named
    // by the heading that the keyboard enters from the tab row, so a screen reader says it there.
    auto bodyOf = [&](QWidget *page, const QString &heading, const QString &explanation, QVBoxLayout *&into) {
        QWidget *body = newPage(page, into);
        ThemeKit::Accessibility::setPanel(body, heading, explanation);
        c->addWidget(body);
        return body;
    };
    // The same for the body panel: bodyOf() points it at the new panel's column.
    QVBoxLayout *b;

    m_intro = newPage(this, c);
    c->addWidget(header(m_intro));
    const QString introTitle = tr("Answer any email on your screen");
    const QString introText =
        tr("Open the email you want to answer, in any app or website. This works with "
           "school email too. Then click Read email. I’ll write replies for you to copy "
           "and paste.");
    QWidget *introBody = bodyOf(m_intro, introTitle, introText, b);
    m_introSaid = new ReadingBlock(introBody);
    m_introSaid->column()->addWidget(text(introTitle, title, Qt::white, m_introSaid));
    m_introSaid->column()->addSpacing(4);
    m_introSaid->column()->addWidget(text(introText, body, grey(), m_introSaid));
    // The spoken text is set apart from the visible lines, so a change to one has to be made in
    // the other as well.
    m_introSaid->setReading(ReadingBlock::sentences({introTitle, introText}));
    b->addWidget(m_introSaid);
    b->addSpacing(12);
    m_readEmail = new CardButton(tr("Read email"), true, introBody);
    b->addLayout(buttonRow({m_readEmail}));
    m_introFooter = new CardFooter(settings, introBody);
    // This footer does not depend on the reading, so it is filled once here; render() refills only
    // the one on the choice page.
    m_introFooter->show(std::nullopt, footerLabel(std::nullopt));
    b->addWidget(m_introFooter);

    m_permission = newPage(this, c);
    c->addWidget(header(m_permission));
    const QString permissionTitle = tr("Let Inkwren see your screen");
    const QString permissionNote =
        tr("It only looks when you click Read email, and the picture is never saved.");
    // X11 asks nobody for access: this shows only without an X11 display to read.
    const QStringList steps{
        tr("1. Inkwren sees your screen through **X11**: an X11 session, or **XWayland** in a "
           "Wayland session."),
        tr("2. In a Wayland session, quit Halvenor and start it again with "
           "**QT_QPA_PLATFORM=xcb**.")};
    QWidget *permissionBody = bodyOf(m_permission, permissionTitle, QString(), b);
    m_permissionSaid = new ReadingBlock(permissionBody);
    m_permissionSaid->column()->addWidget(text(permissionTitle, title, Qt::white, m_permissionSaid));
    m_permissionSaid->column()->addSpacing(6);
    {
        auto *column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(3);
        for (const QString &step : steps) {
            // A QLabel rather than a LineText, since the step has bold words and LineText shows
            // its text verbatim. boldMarkup() escapes the rest, which makes it fit for the rich
            // text format.
            auto *label = new QLabel(boldMarkup(step), m_permissionSaid);
            label->setTextFormat(Qt::RichText);
            label->setWordWrap(true);
            label->setFont(body);
            QPalette pal = label->palette();
            pal.setColor(QPalette::WindowText, grey());
            label->setPalette(pal);
            column->addWidget(label);
            m_steps.append(label);
        }
        m_permissionSaid->column()->addLayout(column);
    }
    m_permissionSaid->column()->addSpacing(8);
    m_permissionSaid->column()->addWidget(
        text(permissionNote, ThemeKit::HVNFont::sans(11.5), C::muted(), m_permissionSaid));
    // The step texts go into the reading without their bold marks, which would otherwise be part
    // of what is spoken.
    m_permissionSaid->setReading(
        ReadingBlock::sentences({permissionTitle, QString(steps[0]).remove(QStringLiteral("**")),
                                 QString(steps[1]).remove(QStringLiteral("**")), permissionNote}));
    b->addWidget(m_permissionSaid);
    b->addSpacing(12);
    m_checkAgain = new CardButton(tr("Check again"), false, permissionBody);
    b->addLayout(buttonRow({m_checkAgain}));

    m_working = newPage(this, c);
    c->addWidget(header(m_working));
    {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 18, 0, 18);
        row->setSpacing(10);
        row->addWidget(new Spinner(16, C::muted(), m_working), 0, Qt::AlignVCenter);
        // Left empty here; render() fills in the progress text from the helper's state.
        m_workingText = new LineText(body, C::muted(), 0, m_working);
        row->addWidget(m_workingText, 1, Qt::AlignVCenter);
        c->addLayout(row);
    }

    m_failed = newPage(this, c);
    c->addWidget(header(m_failed));
    QWidget *failedBody = bodyOf(m_failed, tr("No email found"), QString(), b);
    m_failedSaid = new ReadingBlock(failedBody);
    m_failedSaid->column()->addWidget(text(tr("No email found"), title, Qt::white, m_failedSaid));
    m_failedSaid->column()->addSpacing(4);
    // The reason arrives with the failed state, so render() sets both this text and the block's
    // reading.
    m_failedText = new LineText(body, grey(), 0, m_failedSaid);
    m_failedSaid->column()->addWidget(m_failedText);
    b->addWidget(m_failedSaid);
    b->addSpacing(12);
    m_failedRead = new CardButton(tr("Read again"), true, failedBody);
    b->addLayout(buttonRow({m_failedRead}));
    m_failedFooter = new CardFooter(settings, failedBody);
    m_failedFooter->show(std::nullopt, footerLabel(std::nullopt));
    b->addWidget(m_failedFooter);

    m_choose = newPage(this, c);
    m_chooseHeader = header(m_choose);
    c->addWidget(m_chooseHeader);
    // Who wrote and about what, one stop to go back to.
    m_mail = new ReadingBlock(m_choose);
    m_from = new LineText(ThemeKit::HVNFont::sans(12), C::muted(), 0, m_mail);
    m_mail->column()->addWidget(m_from);
    // At most two lines, the second elided, so a long subject can't push the replies far down. The
    // summary below has no such limit.
    m_subject = new LineText(title, Qt::white, 2, m_mail);
    m_mail->column()->addWidget(m_subject);
    m_mail->column()->addSpacing(4);
    m_summary = new LineText(body, grey(), 0, m_mail);
    m_mail->column()->addWidget(m_summary);
    c->addWidget(m_mail);
    c->addSpacing(12);
    c->addWidget(text(tr("How do you want to reply?"), ThemeKit::HVNFont::sans(13, QFont::DemiBold),
                      C::text(), m_choose));
    c->addSpacing(8);
    m_optionBox = new QWidget(m_choose);
    m_optionBox->setAccessibleName(tr("How do you want to reply?"));
    // Stays empty until rebuildOptions() fills it on the first finished reading. That method casts
    // the box's layout back to QVBoxLayout, so the type must not change without it.
    auto *options = new QVBoxLayout(m_optionBox);
    options->setContentsMargins(0, 0, 0, 0);
    options->setSpacing(6);
    c->addWidget(m_optionBox);
    c->addSpacing(12);
    {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        m_readAgain = new MutedLink(tr("Read again"), QStringLiteral("arrow.clockwise"), m_choose);
        m_readAgain->setToolTip(tr("Look at the screen again (for a different email)"));
        row->addWidget(m_readAgain, 0, Qt::AlignVCenter);
        row->addStretch(1);
        m_previewCopy = new CardButton(tr("Preview & Copy"), true, m_choose);
        row->addWidget(m_previewCopy, 0, Qt::AlignVCenter);
        c->addLayout(row);
    }
    m_chooseFooter = new CardFooter(settings, m_choose);
    c->addWidget(m_chooseFooter);

    m_preview = newPage(this, c);
    {
        auto *h = header(m_preview);
        // Fixed for this page, unlike the header of the choice page, whose right side names the
        // application read.
        h->setRight(tr("Your reply"));
        c->addWidget(h);
    }
    m_to = new LineText(ThemeKit::HVNFont::sans(12), C::text(), 1, m_preview);
    m_to->setPrefix(tr("To: "), C::muted());
    c->addWidget(m_to);
    c->addSpacing(4 + 8);
    {
        CardField::Look look;
        look.padX = 6;
        look.padY = 6;
        look.fixedHeight = 170;
        look.focusOutline = false;
        m_editor = new CardField(look, QString(), m_preview);
        m_editor->editor()->setAccessibleName(tr("Your reply"));
        c->addWidget(m_editor);
        // Typing goes into m_draft through setDraft(), and render() writes m_draft back into the
        // editor, so the field and not the editor is what copy() uses.
        connect(m_editor, &CardField::textEdited, this, &OnScreenView::setDraft);
    }
    c->addSpacing(8);
    m_copyMessage = new LineText(ThemeKit::HVNFont::sans(11.5), C::muted(), 0, m_preview);
    c->addWidget(m_copyMessage);
    c->addSpacing(10);
    m_back = new CardButton(tr("Back"), false, m_preview);
    m_copy = new CardButton(tr("Copy reply"), true, m_preview);
    c->addLayout(buttonRow({m_back, m_copy}));

    // Hidden explicitly, so that showing the view does not bring up all six; the render() call at
    // the end of the constructor makes the current one visible.
    for (QWidget *w : {m_intro, m_permission, m_working, m_failed, m_choose, m_preview}) {
        w->hide();
        column->addWidget(w);
    }

    // First read, check for access and retry all start the same reading; the helper's state
    // decides which page follows.
    for (CardButton *b : {m_readEmail, m_checkAgain, m_failedRead})
        connect(b, &QAbstractButton::clicked, this, &OnScreenView::read);
    connect(m_readAgain, &QAbstractButton::clicked, this, &OnScreenView::read);
    connect(m_previewCopy, &QAbstractButton::clicked, this, &OnScreenView::previewAndCopy);
    connect(m_back, &QAbstractButton::clicked, this, &OnScreenView::back);
    connect(m_copy, &QAbstractButton::clicked, this, &OnScreenView::copy);

    connect(&helper, &ScreenHelper::stateChanged, this, &OnScreenView::stateChanged);
    connect(&helper, &ScreenHelper::tabChanged, this, &OnScreenView::tabChanged);
    // Last, because render() touches widgets from all the pages and needs them built. It also
    // picks up a helper that is already past its idle state.
    render();
}

// No name gives the general promise, one known name its own wording, and any other name is
// appended: "abc" becomes "Read on this computer · abc".
QString OnScreenView::footerLabel(const std::optional<QString> &brain) {
    if (!brain) return tr("Works with any email, including school email");
    if (*brain == QStringLiteral("Claude")) return tr("Replies by Claude");
    return tr("Read on this computer · ") + *brain;
}

// Copies the text piece by piece, escaping each piece, so that only the bold tags added here act
// as markup. `at` is the end of the last match: if a marked word spans positions 3 to 10,
// positions 0 to 2 are escaped first, then the word is wrapped, and the rest continues from 10.
// The pattern is lazy, so each opening pair of asterisks closes at the nearest following pair; a
// pair without a partner stays as typed.
QString OnScreenView::boldMarkup(const QString &text) {
    static const QRegularExpression bold(QStringLiteral("\\*\\*(.+?)\\*\\*"));
    QString out;
    qsizetype at = 0;
    auto it = bold.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(at, m.capturedStart() - at).toHtmlEscaped();
        out += QStringLiteral("<b>") + m.captured(1).toHtmlEscaped() + QStringLiteral("</b>");
        at = m.capturedEnd();
    }
    return out + text.mid(at).toHtmlEscaped();
}

void OnScreenView::read() {
    if (!m_helper) return;
    // The task is not awaited: the reading runs on after this returns, and its outcome comes back
    // through the helper's stateChanged signal.
    QCoro::Task<> detached = m_helper->read();
}

// An index into the replies, where the number of replies itself stands for the user's own words:
// with three replies, 0 to 2 are ready ones and 3 is "Other". Another choice marks the draft as
// stale, so the next preview fills it anew.
void OnScreenView::setChoice(int choice) {
    if (m_choice == choice) return;
    m_choice = choice;
    m_draftFilled = false;
    render();
}

void OnScreenView::setOther(const QString &other) {
    if (m_other == other) return;
    m_other = other;
    // New own words make the draft stale only while they are the chosen reply; edits to a ready
    // reply's draft are kept. setChoice() can't do this, as it returns early when the row is
    // already chosen.
    if (m_helper && m_choice >= m_helper->state().email.replies.size()) m_draftFilled = false;
    render();
}

// Opens the preview without touching the clipboard; that is left to copy(). The copied mark is
// cleared, so the page comes up with its "Copy reply" button again.
void OnScreenView::previewAndCopy() {
    const auto &replies = m_helper->state().email.replies;
    // Back and Preview again keep the student's edits; another reply (or other own words) refills.
    if (!m_draftFilled) {
        m_draft = m_choice < replies.size() ? replies[m_choice].text : m_other;
        m_draftFilled = true;
    }
    m_copied = false;
    m_previewing = true;
    render();
}

// An edit after copying takes back the copied mark, since the clipboard no longer matches the
// draft. Equal text returns early, so the mark survives when the same draft comes in again.
void OnScreenView::setDraft(const QString &draft) {
    if (m_draft == draft) return;
    m_draft = draft;
    m_copied = false;
    render();
}

// Keeps m_draft and m_draftFilled, which is what lets the user return to the preview with the
// edits intact.
void OnScreenView::back() {
    m_previewing = false;
    render();
}

void OnScreenView::copy() {
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // Takes the draft exactly as edited, with its blanks and line breaks.
    clipboard->setText(m_draft);
    m_copied = true;
    render();
}

// Changes fields only, so callers must call render() afterwards. m_draft may keep its old text,
// because clearing m_draftFilled makes the next preview overwrite it.
void OnScreenView::reset() {
    m_choice = 0;
    m_other.clear();
    m_previewing = false;
    m_copied = false;
    m_draftFilled = false;
}

void OnScreenView::stateChanged() {
    // A signal that brings no different state must not cost the user the choice and edits made so
    // far, hence the comparison with the last state handled.
    if (!m_helper || m_helper->state() == m_shownState) return;
    m_shownState = m_helper->state();
    reset();
    render();
}

void OnScreenView::tabChanged() {
    // Leaving the tab drops this side's own values, as a fresh side would have them.
    if (!m_helper || m_helper->tab() == ScreenHelper::Tab::Screen) return;
    reset();
    m_draft.clear();
    // render() moves the focus only when it hides the page that has it. If the choice page stays
    // current, the own-words field would keep the keyboard, so it is released here.
    for (CardField *f : std::as_const(m_otherFields))
        f->editor()->clearFocus();
    render();
}

QWidget *OnScreenView::pageWidget(Page p) const {
    switch (p) {
    case Page::intro:
        return m_intro;
    case Page::permission:
        return m_permission;
    case Page::working:
        return m_working;
    case Page::failed:
        return m_failed;
    case Page::choose:
        return m_choose;
    case Page::preview:
        return m_preview;
    }
    return nullptr;
}

// Null for the permission, working and preview pages, which have no footer.
CardFooter *OnScreenView::footer(Page p) const {
    switch (p) {
    case Page::intro:
        return m_introFooter;
    case Page::failed:
        return m_failedFooter;
    case Page::choose:
        return m_chooseFooter;
    default:
        return nullptr;
    }
}

CardHeader *OnScreenView::header(Page p) const {
    // Relies on the constructor adding the headers in enum order; value() gives null for an index
    // outside the list.
    return m_headers.value(int(p));
}

void OnScreenView::rebuildOptions() {
    const QList<Reply> &replies = m_helper->state().email.replies;
    // render() runs on every keystroke, and rebuilding then would destroy the field being typed
    // in, so the rows are replaced only when the replies differ. m_builtReplies starts without a
    // value, which differs even from an empty list, so the "Other" row is built also when there
    // are no replies.
    if (m_builtReplies == replies) return;
    m_builtReplies = replies;
    qDeleteAll(m_options);
    m_options.clear();
    m_otherFields.clear();
    // The keyboard group is replaced together with the rows, so it holds only rows that exist.
    delete m_optionKeys;
    m_optionKeys = new ThemeKit::OptionGroup(ThemeKit::OptionGroup::Kind::options, m_optionBox);
    m_optionKeys->setBox(m_optionBox);
    auto *options = static_cast<QVBoxLayout *>(m_optionBox->layout());
    const int otherIndex = int(replies.size());
    auto addRow = [&](const QString &title, const std::optional<QString> &sub, int index) {
        CardField *field = nullptr;
        if (title == QStringLiteral("Other")) {
            field = new CardField(CardField::Look{}, tr("Type your own reply…"));
            field->editor()->setAccessibleName(tr("Your own reply"));
            m_otherFields.append(field);
        }
        auto *row = new OptionRow(title, sub, field, m_optionBox);
        options->addWidget(row);
        // Now, not a turn later as the layout would: the keyboard may go to it at once.
        row->show();
        m_options.append(row);
        m_optionKeys->add(row);
        connect(row, &OptionRow::tapped, this, [this, index, field] {
            setChoice(index);
            // Choosing the own-words row also puts the cursor into its field, ready to type. The
            // index equals the reply count for that row alone.
            if (index == int(m_builtReplies->size()) && field)
                field->editor()->setFocus(Qt::MouseFocusReason);
        });
        // Goes through the button's click(), which does nothing while the button is disabled, so
        // confirming an empty "Other" opens no preview.
        connect(row, &OptionRow::confirmed, m_previewCopy, &QAbstractButton::click);
        if (field) {
            // Clicking or typing into the field chooses its row, Tab passing through it doesn't.
            connect(field, &CardField::pressed, this, [this, index] { setChoice(index); });
            // The text first: choosing shows the row again with the text it holds.
            connect(field, &CardField::textEdited, this, [this, index](const QString &text) {
                setOther(text);
                setChoice(index);
            });
        }
    };
    for (int i = 0; i < replies.size(); ++i)
        addRow(replies[i].label, CardView::firstLine(replies[i].text), i);
    // Added last, so its index equals the number of replies, the value setOther() and
    // previewAndCopy() take as own words.
    addRow(tr("Other"), std::nullopt, otherIndex);
}

// Brings all widgets in line with the fields and the helper's state. It works in three steps whose
// order matters: pick the page, fill in the texts, then swap the visible page and move the focus.
void OnScreenView::render() {
    if (!m_helper) return;
    const ScreenHelper::State &state = m_helper->state();
    using Kind = ScreenHelper::State::Kind;
    switch (state.kind) {
    case Kind::Idle:
        m_page = Page::intro;
        break;
    case Kind::NeedsPermission:
        m_page = Page::permission;
        break;
    case Kind::Working:
        m_page = Page::working;
        break;
    case Kind::Failed:
        m_page = Page::failed;
        break;
    case Kind::Done:
        // Only a finished reading has two pages; m_previewing tells them apart and has no effect
        // in the other states.
        m_page = m_previewing ? Page::preview : Page::choose;
        break;
    }

    if (state.kind == Kind::Working) m_workingText->setText(state.text);
    if (state.kind == Kind::Failed) {
        m_failedText->setText(state.text);
        m_failedSaid->setReading(ReadingBlock::sentences({tr("No email found"), state.text}));
    }
    // Fills the choice and the preview page alike, whichever of them is showing, so both are up to
    // date when the user switches.
    if (state.kind == Kind::Done) {
        const ScreenEmail &email = state.email;
        m_chooseHeader->setRight(tr("From ") + state.app);
        // Missing parts are hidden rather than shown empty, so they leave no blank line in the
        // block.
        m_from->setVisible(!email.from.isEmpty());
        m_from->setText(email.from);
        m_subject->setVisible(!email.subject.isEmpty());
        m_subject->setText(email.subject);
        m_summary->setVisible(!email.summary.isEmpty());
        m_summary->setText(email.summary);
        m_mail->setReading(ReadingBlock::sentences({email.from, email.subject, email.summary}));
        rebuildOptions();
        const int count = int(email.replies.size());
        for (int i = 0; i < m_options.size(); ++i)
            m_options[i]->setSelected(m_choice == (i < count ? i : count));
        for (CardField *f : std::as_const(m_otherFields))
            f->setText(m_other);
        // Ready replies can always be previewed; own words need at least one character that is not
        // a space or tab.
        m_previewCopy->setEnabled(!(m_choice == count && trimmedOfBlanks(m_other).isEmpty()));
        m_chooseFooter->show(state.note, footerLabel(state.brain));

        // Falls back to the subject when no sender was found, and the line disappears when both
        // are empty.
        const QString to = !email.from.isEmpty() ? email.from : email.subject;
        m_to->setVisible(!to.isEmpty());
        m_to->setText(to);
        m_editor->setText(m_draft);
        if (m_copied) {
            m_copyMessage->setText(tr("Copied! In ") + state.app +
                                   tr(", click Reply, then press Ctrl+V to paste it."));
            m_copyMessage->setColour(C::hex(0x89D185));
        } else {
            m_copyMessage->setText(
                tr("You can edit it first. Inkwren doesn’t send this one: you paste it into your email."));
            m_copyMessage->setColour(C::muted());
        }
        m_copy->setText(m_copied ? tr("Copied") : tr("Copy reply"));
        // trimmed() drops line breaks too, so a draft made of white space alone can't be copied.
        m_copy->setEnabled(!m_draft.trimmed().isEmpty());
    }

    // Hiding a page with the focus would hand it on to the next control left (the footer's gear);
    // it is taken off first, and then goes to what comes first on the new page.
    QWidget *focused = QApplication::focusWidget();
    // Remembers that a page about to be hidden had the keyboard. Focus inside the page that stays,
    // or outside the pages, is left alone, so typing is not interrupted by the render() it causes.
    bool held = false;
    for (Page p : {Page::intro, Page::permission, Page::working, Page::failed, Page::choose, Page::preview}) {
        QWidget *w = pageWidget(p);
        if (p != m_page && focused && w->isAncestorOf(focused)) {
            focused->clearFocus();
            held = true;
        }
    }
    for (Page p : {Page::intro, Page::permission, Page::working, Page::failed, Page::choose, Page::preview})
        pageWidget(p)->setVisible(p == m_page);
    // The size hint comes from the layout, which counts the visible page, so the parent has to ask
    // for it again.
    updateGeometry();
    // After the new page is shown, because a hidden widget can't take the keyboard yet.
    if (held)
        if (QWidget *to = firstChoice(m_page)) to->setFocus(Qt::OtherFocusReason);
    // Sent at the end of each completed pass, also when the page stayed the same, so listeners
    // find texts, visibility and focus settled.
    emit rendered();
}

QWidget *OnScreenView::firstChoice(Page page) const {
    switch (page) {
    case Page::intro:
        return m_readEmail;
    case Page::permission:
        return m_checkAgain;
    case Page::working:
        // The working page has no button of its own, so the keyboard goes to this side's tab in
        // the header.
        return header(Page::working)->tabButton(ScreenHelper::Tab::Screen);
    case Page::failed:
        return m_failedRead;
    case Page::choose:
        // The group exists only once rebuildOptions() has run; until then there is nothing to
        // focus and render() skips the step.
        return m_optionKeys ? m_optionKeys->stop() : nullptr;
    case Page::preview:
        return m_editor->editor();
    }
    return nullptr;
}

QString OnScreenView::reading() const {
    switch (m_page) {
    case Page::intro:
        return m_introSaid->reading();
    case Page::permission:
        return m_permissionSaid->reading();
    case Page::working:
        return m_workingText->text();
    case Page::failed:
        return m_failedSaid->reading();
    case Page::choose:
        // Includes the right side of the header, the application's name, which is not part of the
        // mail block's own reading.
        return ReadingBlock::sentences({m_chooseHeader->right().value_or(QString()), m_mail->reading(),
                                        tr("How do you want to reply?")});
    case Page::preview:
        // Names the recipient only; the draft itself is in the editor, which takes the focus and
        // is read from there.
        return ReadingBlock::sentences({tr("Your reply"), m_to->text()});
    }
    return {};
}

QSize OnScreenView::sizeHint() const {
    return layout()->sizeHint();
}

} // namespace EmailKit
