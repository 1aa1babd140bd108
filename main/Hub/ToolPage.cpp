/*
 * Builds the scrolling page for a tool and ties its switch to the hub in both directions. email()
 * and screen() supply the notes, button titles and actions, and the constructor turns them into
 * widgets. Where the tools can run, a click on the switch goes to the hub, and the hub's
 * switchChanged signal comes back through refresh(), which sets the switch and enables or disables
 * the buttons. Elsewhere a warning takes the place of that card, and the toggle, button row and
 * foot line pointers stay null.
 */
#include "main/Hub/ToolPage.h"

#include "EmailKit/App/InkwrenTool.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/Card.h"
#include "ThemeKit/Eyebrow.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNButtonStyle.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/Switch.h"
#include "ThemeKit/SymbolView.h"
#include "main/Hub/Hub.h"
#include "main/Hub/ScreenToolLink.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPainter>
#include <QVBoxLayout>

using namespace ThemeKit;
namespace Inkwren = EmailKit::InkwrenTool;

namespace Halvenor {

namespace {

// The warning where the tool can't run: symbol and text in the warning colour on a 12 % tint.
class Warning : public QWidget {
public:
    Warning(const QString &text, QWidget *parent)
        : QWidget(parent) {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(8);
        row->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle"), 13, HVN::warn(), this));
        auto *label = new Label(text, HVNFont::sans(13), HVN::warn(), this);
        label->setWordWrap(true);
        row->addWidget(label, 1);
        // The widget carries the text as its accessible name, since the visible words belong to a
        // child label.
        setAccessibleName(text);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor tint = HVN::warn().resolve(this);
        tint.setAlphaF(0.12);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

// Builds one note as an icon beside wrapping text. The row's object name is the full note, so a
// row can be looked up by its text.
QWidget *noteRow(const QString &text, QWidget *parent) {
    auto *w = new QWidget(parent);
    w->setObjectName(text);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new SymbolView(QStringLiteral("info.circle"), 13, HVN::muted(), w), 0, Qt::AlignTop);
    auto *label = new Label(text, HVNFont::sans(13), HVN::muted(), w);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    return w;
}

// Shared by email() and screen(), so a change of wording here shows on both pages.
const QString claudeNote = QStringLiteral("Optional: add your own Claude API key in its Settings. Anthropic "
                                          "only allows people 18 and older to use its "
                                          "API.");

} // namespace

// toggleTitle, actions and footLine are used just where the tools can run; the header and the
// notes are built in either case.
ToolPage::ToolPage(Hub &hub, HubPage page, QStringList notes, QString toggleTitle, QList<Action> actions,
                   QString footLine, QWidget *parent)
    : QScrollArea(parent)
    , m_hub(hub)
    , m_page(page)
    , m_notes(std::move(notes)) {
    // The page scrolls with the wheel; Tab goes to its controls, not to the page itself.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so the wrapping labels reflow instead of forcing a
    // sideways scroll.
    setWidgetResizable(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    // 72 is the two side margins of 36 set below: at the full width of 892, 820 remains for the
    // text.
    content->setMaximumWidth(820 + 72);
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(36, 36, 36, 36);
    col->setSpacing(20);

    auto *header = new QVBoxLayout;
    header->setSpacing(8);
    header->addWidget(new Eyebrow(QStringLiteral("Halvenor"), content), 0, Qt::AlignLeft);
    QFont titleFont = HVNFont::sans(40);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -1.2);
    header->addWidget(new Label(title(page), titleFont, HVN::ink(), content));
    QFont blurbFont = HVNFont::sans(18);
    blurbFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    auto *blurbLabel = new Label(blurb(page), blurbFont, HVN::muted(), content);
    blurbLabel->setWordWrap(true);
    blurbLabel->setObjectName(QStringLiteral("blurb"));
    header->addWidget(blurbLabel);
    // On the screen page the link's text replaces the fixed blurb, at once and again whenever
    // watchShortcut calls back. The watch is optional, hence the test and the direct call.
    if (page == HubPage::screen) {
        auto showBlurb = [blurbLabel, page] { blurbLabel->setText(ScreenToolLink::shared().blurb(page)); };
        if (const auto &watch = ScreenToolLink::shared().watchShortcut) watch(blurbLabel, showBlurb);
        showBlurb();
    }
    col->addLayout(header);

    if (Hub::aiToolsWork()) {
        auto *controls = new QWidget;
        auto *stack = new QVBoxLayout(controls);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(12);
        m_toggle = new Switch(toggleTitle, controls);
        // The comparison stops an echo. When the hub's state changes elsewhere, refresh() calls
        // setChecked(), which emits toggled; by then the value equals isOn(), so set() isn't
        // called again. A user's click differs from the hub's state and goes through.
        connect(m_toggle, &QAbstractButton::toggled, this, [this](bool on) {
            if (on != m_hub.isOn(m_page)) m_hub.set(m_page, on);
        });
        stack->addWidget(m_toggle, 0, Qt::AlignLeft);
        m_buttons = new QWidget(controls);
        auto *row = new QHBoxLayout(m_buttons);
        row->setContentsMargins(0, 0, 0, 0);
        for (const Action &action : actions) {
            // The two button classes are different pointer types, so one branch is cast to the
            // common base to give the conditional expression a single type.
            QAbstractButton *button =
                action.prominent ? static_cast<QAbstractButton *>(new HVNButtonStyle(action.title, m_buttons))
                                 : new ActionButton(action.title, ActionButton::Kind::standard, m_buttons);
            button->setObjectName(action.title);
            // These buttons draw their title as written: an "&" in it ("Sort & Clean Inbox…") is a
            // literal, not a mnemonic that would take Alt+Space here and drop out of the spoken name.
            if (action.title.contains(QLatin1Char('&'))) {
                // This has to come after the title is set: QAbstractButton::setText() derives the
                // shortcut from the text, so setting a title with "&" again would bring the
                // mnemonic back.
                button->setShortcut(QKeySequence());
                button->setAccessibleName(action.title);
            }
            // The connection keeps its own copy of run, which therefore outlives the actions list.
            // It is called without a test, so each action must hold a function.
            connect(button, &QAbstractButton::clicked, this, action.run);
            row->addWidget(button);
        }
        row->addStretch();
        stack->addWidget(m_buttons);
        // An empty line gets no label, and m_footLine stays null; footLine() and the update in
        // screen() both test for that.
        if (!footLine.isEmpty()) {
            m_footLine = new Label(footLine, HVNFont::sans(12), HVN::muted(), controls);
            m_footLine->setWordWrap(true);
            stack->addWidget(m_footLine);
        }
        col->addWidget(hvnCard(controls, 20, 20));
        connect(&m_hub, &Hub::switchChanged, this, [this](HubPage changed, bool) {
            if (changed == m_page) refresh();
        });
        // Sets the initial state. This call and the connection above belong in this branch,
        // because refresh() uses m_toggle and m_buttons without a null test.
        refresh();
    } else {
        m_warning = new Warning(warningText(page), content);
        col->addWidget(m_warning);
    }

    auto *noteList = new QVBoxLayout;
    noteList->setSpacing(8);
    // Reads the member, not the notes parameter, which was moved from in the initialiser list.
    for (const QString &note : m_notes)
        noteList->addWidget(noteRow(note, content));
    col->addLayout(noteList);
    col->addStretch();
    // The content is made without a parent, and the scroll area takes ownership here. Its layout
    // must be in place before this call, or the content would not show.
    setWidget(content);
}

QString ToolPage::footLine() const {
    return m_footLine ? m_footLine->text() : QString();
}

QString ToolPage::warningText(HubPage page) {
    return title(page) + QStringLiteral(" needs a newer system. Bellquill works on this computer.");
}

// Disabling the button row disables the buttons inside it. The switch sits beside that row, not in
// it, so it stays usable and the tool can be turned on again.
void ToolPage::refresh() {
    const bool on = m_hub.isOn(m_page);
    m_toggle->setChecked(on);
    m_buttons->setEnabled(on);
}

// Passes an empty foot line, so this page has no label under its buttons. The first action alone
// is prominent.
ToolPage *ToolPage::email(Hub &hub, QWidget *parent) {
    return new ToolPage(
        hub, HubPage::email,
        {QStringLiteral(
             "It connects only to personal email accounts (Gmail, iCloud Mail, Yahoo), straight from your "
             "computer. Your email never goes to Halvenor."),
         QStringLiteral("It never sends an email by itself. You always choose and send the reply."),
         claudeNote},
        QStringLiteral("Show Inkwren in the tray menu"),
        {{QStringLiteral("Show Today’s Summary"), [] { Inkwren::showSummary(); }, true},
         {QStringLiteral("Reply to Email on Screen"), [] { Inkwren::replyOnScreen(); }},
         {QStringLiteral("Sort & Clean Inbox…"), [] { Inkwren::openSort(); }},
         {QStringLiteral("Settings…"), [] { Inkwren::openSettings(); }}},
        {}, parent);
}

ToolPage *ToolPage::screen(Hub &hub, QWidget *parent) {
    // Takes a pointer to a member of the link and returns a click handler that reads that member
    // at each click. A function assigned after the page was built is therefore still found, and an
    // unset one makes the click do nothing. For example, call(&ScreenToolLink::openTodos) looks up
    // openTodos when "To-dos" is pressed.
    auto call = [](std::function<void()> ScreenToolLink::*member) {
        return [member] {
            const auto &f = ScreenToolLink::shared().*member;
            if (f) f();
        };
    };
    // No note about a screen-recording prompt: X11 has none, so nothing asks.
    auto *page = new ToolPage(
        hub, HubPage::screen,
        {QStringLiteral(
             "It only looks at your screen when you open it. It doesn’t record video or save pictures of "
             "your screen."),
         claudeNote, QStringLiteral("Follow your school’s rules about using AI for schoolwork.")},
        QStringLiteral("Show Glintara in the tray menu"),
        {{QStringLiteral("Look at My Screen"), call(&ScreenToolLink::open), true},
         {QStringLiteral("To-dos"), call(&ScreenToolLink::openTodos)},
         {QStringLiteral("Settings…"), call(&ScreenToolLink::openSettings)}},
        ScreenToolLink::shared().shortcutLine(), parent);
    // The line follows the chosen shortcut, and says so while the tool could not register it.
    auto refreshLine = [page] {
        // The label is null where the warning was shown instead, or where the line was empty when
        // the page was built.
        if (page->m_footLine) page->m_footLine->setText(ScreenToolLink::shared().shortcutLine());
    };
    if (const auto &watch = ScreenToolLink::shared().watchShortcut) watch(page, refreshLine);
    refreshLine();
    return page;
}

} // namespace Halvenor
