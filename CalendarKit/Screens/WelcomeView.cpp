/*
 * Offers three ways to get a first set-up and writes the choice to the store. The preset and
 * starter buttons replace the set-up through edit and then open the set-up tab, where the user
 * carries on. A pasted code goes to the store's use instead, which decides whether it is good;
 * success opens the Today tab, and failure shows and announces a message under the field. The view
 * keeps no set-up of its own, only the field's text and that message.
 */
#include "CalendarKit/Screens/WelcomeView.h"

#include "CalendarKit/Engine/Presets.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SymbolView.h"
#include "ThemeKit/SystemColor.h"
#include "ThemeKit/TextStyle.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace CalendarKit {

using namespace ThemeKit;

namespace {
Label *centredText(const QString &text, TextStyle style, int maxWidth, QWidget *parent) {
    auto *label = new Label(text, textFont(style), HVN::muted(), parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setMaximumWidth(maxWidth);
    // This policy replaces the label's own, and a new QSizePolicy starts without height-for-width,
    // so the flag has to be set again here.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true); // wrapped text is as tall as its width asks
    label->setSizePolicy(policy);
    return label;
}

// A child as wide as it may be up to its maximum, centred across the view.
QHBoxLayout *centred(QWidget *child) {
    auto *row = new QHBoxLayout;
    row->addStretch(0);
    // Only the child has a stretch factor, so it grows first; once it reaches its maximum the two
    // spacers share what is left. In a view 800 wide the margins leave 720, and a child limited to
    // 520 gets about 100 on each side.
    row->addWidget(child, 1);
    row->addStretch(0);
    return row;
}
} // namespace

QString WelcomeView::problemText() {
    return QStringLiteral("That code didn’t work. Copy the whole thing and try again.");
}

WelcomeView::WelcomeView(CalendarStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(40, 40, 40, 40);
    col->setSpacing(18);
    col->addStretch();

    auto *symbol = new SymbolView(QStringLiteral("calendar.badge.clock"), 48, HVN::accent(), this);
    col->addWidget(symbol, 0, Qt::AlignHCenter);
    auto *title = new Label(QStringLiteral("Set up Bellquill"), textFont(TextStyle::largeTitle, QFont::Bold),
                            HVN::ink(), this);
    col->addWidget(title, 0, Qt::AlignHCenter);
    col->addLayout(centred(
        centredText(QStringLiteral("Tell it your bell times and days off once. Then it shows what class "
                                   "you’re in, how long is left, your homework, and the whole school "
                                   "year at a glance."),
                    TextStyle::body, 460, this)));

    auto *choices = new QHBoxLayout;
    choices->setSpacing(12);
    m_preset =
        new ActionButton(QStringLiteral("Tarrowby High School 2026–27"), ActionButton::Kind::prominent, this);
    m_preset->setSymbol(QStringLiteral("building.columns"));
    m_preset->setControlSize(ActionButton::Size::large);
    m_preset->setMinimumWidth(220);
    connect(m_preset, &QAbstractButton::clicked, this, &WelcomeView::usePreset);
    choices->addWidget(m_preset);
    m_starter = new ActionButton(QStringLiteral("A different school"), ActionButton::Kind::standard, this);
    m_starter->setSymbol(QStringLiteral("square.and.pencil"));
    m_starter->setControlSize(ActionButton::Size::large);
    m_starter->setMinimumWidth(180);
    connect(m_starter, &QAbstractButton::clicked, this, &WelcomeView::useStarter);
    choices->addWidget(m_starter);
    col->addLayout(choices);
    // Aligns the row as one item of the column, so the two buttons stay together in the middle
    // instead of spreading over the full width.
    choices->setAlignment(Qt::AlignHCenter);

    col->addLayout(
        centred(centredText(QStringLiteral("Tarrowby High School comes with its official 2026–27 bell times "
                                           "(regular, Advisory, short days, and delayed openings), the A–D "
                                           "rotation, lunch waves, and the school’s calendar of days off and "
                                           "special days. You just add your classes."),
                            TextStyle::callout, 520, this)));

    auto *paste = new QWidget(this);
    // The limit sits on the box and not on the field, so heading, code row and message share the
    // same left and right edges.
    paste->setMaximumWidth(460);
    paste->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *pasteCol = new QVBoxLayout(paste);
    pasteCol->setContentsMargins(0, 8, 0, 0);
    pasteCol->setSpacing(6);
    pasteCol->addWidget(new Label(QStringLiteral("Or paste a setup code from a classmate"),
                                  textFont(TextStyle::headline), HVN::ink(), paste));
    auto *codeRow = new QHBoxLayout;
    m_code = new QLineEdit(paste);
    m_code->setPlaceholderText(QStringLiteral("BELLQUILL1:…"));
    m_code->setAccessibleName(QStringLiteral("Setup code"));
    codeRow->addWidget(m_code, 1);
    m_useCode = new ActionButton(QStringLiteral("Use code"), ActionButton::Kind::standard, paste);
    // Has to be set by hand: textChanged comes only when the text changes, so an untouched empty
    // field would leave the button enabled.
    m_useCode->setEnabled(false);
    // Any text at all enables the button; whether it is a real code is decided in useCode.
    connect(m_code, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_useCode->setEnabled(!text.isEmpty()); });
    connect(m_useCode, &QAbstractButton::clicked, this, &WelcomeView::useCode);
    codeRow->addWidget(m_useCode);
    pasteCol->addLayout(codeRow);
    m_problem = new Label(QString(), textFont(TextStyle::caption), SystemColor::red(), paste);
    m_problem->setWordWrap(true);
    // Hidden until a code fails, so it takes no room in the column before that.
    m_problem->setVisible(false);
    pasteCol->addWidget(m_problem);
    col->addLayout(centred(paste));
    col->addStretch();
}

void WelcomeView::usePreset() {
    // Only the set-up is replaced; the rest of AppData is left as it was.
    m_store.edit([](AppData &data) { data.setup = Presets::tarrowbyHigh(); });
    // The tab changes after the edit, so the set-up tab opens with the new set-up already in the
    // store.
    m_store.setTab(CalTab::setup);
}

void WelcomeView::useStarter() {
    // The starter is made from today's date, so its result depends on the day the button is
    // pressed.
    m_store.edit([](AppData &data) { data.setup = SchoolSetup::starter(Day::today()); });
    m_store.setTab(CalTab::setup);
}

void WelcomeView::useCode() {
    // A code brings a set-up ready to look at, so this path goes to Today and not to the set-up
    // tab.
    if (m_store.use(m_code->text())) {
        m_store.setTab(CalTab::today);
        return;
    }
    // The field keeps its text, so the user can correct it and try again. The label is filled and
    // shown before the announcement that names it, which tells screen reader users of a message
    // they might not otherwise notice.
    m_problem->setText(problemText());
    m_problem->setVisible(true);
    ThemeKit::Accessibility::announce(m_problem, problemText());
}

QString WelcomeView::code() const {
    return m_code->text();
}

// Empty until a code has failed.
QString WelcomeView::problem() const {
    return m_problem->fullText();
}

} // namespace CalendarKit
