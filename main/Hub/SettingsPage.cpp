/*
 * Builds the settings page as a column of titled boxes inside a scroll area and wires the controls
 * to the state behind them. The constructor does the whole layout; the picker and switches write
 * to the shared Theme, the Hub or the static login functions, and change signals from Theme and
 * Hub bring the picker and the tool switches back in step. Starting values are set before the
 * controls are connected, so building the page changes nothing. The login switch has no such
 * signal and is read again after each change.
 */
#include "main/Hub/SettingsPage.h"

#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/Access/OptionGroup.h"
#include "ThemeKit/FooterLink.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SegmentedPicker.h"
#include "ThemeKit/Switch.h"
#include "ThemeKit/SystemColor.h"
#include "ThemeKit/Theme.h"
#include "main/Hub/AccentSwatch.h"
#include "main/Hub/Hub.h"
#include "main/Hub/HubLoginItem.h"
#include "main/Hub/Site.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace ThemeKit;

namespace Halvenor {

std::function<QWidget *(QWidget *)> SettingsPage::updateSection;
std::function<bool()> SettingsPage::loginIsOn = [] { return HubLoginItem::isOn(); };
// Gives back a sentence to show under the switch, or nothing; loginChanged shows it but doesn't
// take it as the outcome.
std::function<std::optional<QString>(bool)> SettingsPage::loginSet = [](bool on) {
    return HubLoginItem::set(on);
};

namespace {

// A grouped section: header above, rows on a rounded surface, footer below.
class Section : public QWidget {
public:
    // An empty header or footer gets no label at all, so the column has no spare gap for it.
    // Callers put their content into rows(), the layout of the box between the two.
    Section(const QString &header, const QString &footer, QWidget *parent)
        : QWidget(parent) {
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(6);
        if (!header.isEmpty()) {
            auto *h = new Label(header, HVNFont::sans(13, QFont::DemiBold), HVN::ink(), this);
            h->setContentsMargins(10, 0, 0, 0);
            col->addWidget(h);
        }
        m_box = new Box(this);
        m_rows = new QVBoxLayout(m_box);
        m_rows->setContentsMargins(14, 12, 14, 12);
        m_rows->setSpacing(10);
        col->addWidget(m_box);
        if (!footer.isEmpty()) {
            auto *f = new Label(footer, HVNFont::sans(11), HVN::muted(), this);
            f->setWordWrap(true);
            f->setContentsMargins(10, 0, 10, 0);
            col->addWidget(f);
        }
    }
    QVBoxLayout *rows() const { return m_rows; }

private:
    class Box : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent *) override {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(HVN::line().resolve(this), 1));
            p.setBrush(HVN::surface().resolve(this));
            // The half-pixel inset keeps the one-pixel pen inside the widget: at a width of 100
            // the outline runs from 0.5 to 99.5, where one on the very edge would be half cut off.
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        }
    };
    QWidget *m_box;
    QVBoxLayout *m_rows;
};

// Gives back a new row owned by parent. The content is moved into the row, so callers may make it
// without a parent, and it is deleted with the row.
QWidget *labelledRow(const QString &label, QWidget *content, QWidget *parent) {
    auto *w = new QWidget(parent);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    auto *title = new Label(label, HVNFont::sans(13), HVN::ink(), w);
    // A screen reader names the picker (or the group of options) after it.
    title->setBuddy(content);
    row->addWidget(title);
    row->addStretch();
    content->setParent(w);
    row->addWidget(content);
    return w;
}

} // namespace

SettingsPage::SettingsPage(Hub &hub, QWidget *parent)
    : QScrollArea(parent)
    , m_hub(hub) {
    // The page scrolls with the wheel; Tab goes to its controls, not to the page itself.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setMaximumWidth(760);
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(22);

    // Look.
    auto *look = new Section(QStringLiteral("Look"),
                             QStringLiteral("Dark with Lime is the Halvenor look from ") + Site::host() +
                                 QStringLiteral("."),
                             content);
    m_appearance = new SegmentedPicker;
    const QList<ThemeAppearance> appearances = allThemeAppearances();
    // A segment's tag is its index in this list. The same list turns the current appearance into a
    // tag and a chosen tag back into an appearance, so both lambdas below keep a copy.
    for (int i = 0; i < appearances.size(); ++i)
        m_appearance->addSegment(i, title(appearances[i]), {});
    m_appearance->setCurrent(appearances.indexOf(Theme::shared().appearance()));
    connect(m_appearance, &SegmentedPicker::chosen, this,
            [appearances](int tag) { Theme::shared().setAppearance(appearances.value(tag)); });
    connect(&Theme::shared(), &Theme::appearanceChanged, this,
            [this, appearances](ThemeAppearance a) { m_appearance->setCurrent(appearances.indexOf(a)); });
    m_appearance->setMinimumWidth(320);
    look->rows()->addWidget(labelledRow(QStringLiteral("Appearance"), m_appearance, look));
    auto *swatchRow = new QWidget;
    auto *swatches = new QHBoxLayout(swatchRow);
    swatches->setContentsMargins(0, 4, 0, 4);
    swatches->setSpacing(10);
    auto *accents = new OptionGroup(OptionGroup::Kind::options, swatchRow);
    accents->setBox(swatchRow);
    for (ThemeAccent accent : allThemeAccents()) {
        auto *s = new AccentSwatch(accent, swatchRow);
        m_swatches << s;
        swatches->addWidget(s);
        accents->add(s);
    }
    look->rows()->addWidget(labelledRow(QStringLiteral("Accent"), swatchRow, look));
    col->addWidget(look);

    // The tools' switches.
    auto *apps = new Section(QStringLiteral("Apps in the tray"), {}, content);
    for (HubPage page : {HubPage::calendar, HubPage::email, HubPage::screen}) {
        auto *sw = new Switch;
        // Set before the connection below, so the starting state isn't sent to the hub as a user's
        // change.
        sw->setChecked(m_hub.isOn(page));
        // Not just the tool's name, which the sidebar's page tabs read too.
        sw->setAccessibleName(QStringLiteral("Show ") + title(page) + QStringLiteral(" in the tray menu"));
        sw->setEnabled(page == HubPage::calendar || Hub::aiToolsWork());
        connect(sw, &QAbstractButton::toggled, this, [this, page](bool on) {
            if (on != m_hub.isOn(page)) m_hub.set(page, on);
        });
        m_switches.insert(id(page), sw);
        apps->rows()->addWidget(labelledRow(title(page), sw, apps));
    }
    // A tool can also be switched outside this page. Pages without a switch here find no entry in
    // the hash. The blocker holds back toggled, so showing the hub's value doesn't run the handler
    // above.
    connect(&m_hub, &Hub::switchChanged, this, [this](HubPage page, bool on) {
        if (Switch *sw = m_switches.value(id(page))) {
            const QSignalBlocker block(sw);
            sw->setChecked(on);
        }
    });
    // m_toolsNote stays null when the tools work, so users of toolsNote() must check it.
    if (!Hub::aiToolsWork()) {
        m_toolsNote = new Label(QStringLiteral("Inkwren and Glintara need a newer system."),
                                HVNFont::sans(11), HVN::muted(), apps);
        apps->rows()->addWidget(m_toolsNote);
    }
    col->addWidget(apps);

    // Startup.
    auto *startup = new Section(QStringLiteral("Startup"), {}, content);
    m_login = new Switch;
    m_login->setAccessibleName(QStringLiteral("Open Halvenor when I log in"));
    // Read before connecting, or the starting state would run loginChanged and write to the login
    // service.
    m_login->setChecked(loginIsOn());
    connect(m_login, &QAbstractButton::toggled, this, &SettingsPage::loginChanged);
    startup->rows()->addWidget(labelledRow(QStringLiteral("Open Halvenor when I log in"), m_login, startup));
    m_loginNote = new Label({}, HVNFont::sans(11), SystemColor::red(), startup);
    m_loginNote->setWordWrap(true);
    m_loginNote->hide();
    startup->rows()->addWidget(m_loginNote);
    col->addWidget(startup);

    // Updates.
    auto *updates =
        new Section(QStringLiteral("Updates"),
                    QStringLiteral("Halvenor never updates by itself. When you click Update Now, it makes "
                                   "sure the update really comes from Halvenor before installing it."),
                    content);
    // The hook is looked at just here, so setting it later shows only on a page built afterwards.
    // Its widget is made with the section as parent.
    if (updateSection)
        updates->rows()->addWidget(updateSection(updates));
    else
        updates->rows()->addWidget(
            new Label(QStringLiteral("Version ") + Hub::version(), HVNFont::sans(13), HVN::muted(), updates));
    col->addWidget(updates);

    // Legal.
    auto *legal = new Section(QStringLiteral("Legal"), {}, content);
    auto *text = new Label(Hub::legalText(), HVNFont::sans(12), HVN::muted(), legal);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    legal->rows()->addWidget(text);
    auto *links = new QHBoxLayout;
    // The window's footer has links of these titles too, and the text above names Anthropic's terms:
    // read by whose they are.
    auto *terms =
        new FooterLink(QStringLiteral("Terms of Service"), Site::url(Site::terms).toString(), legal);
    terms->setAccessibleName(QStringLiteral("Halvenor Terms of Service"));
    links->addWidget(terms);
    auto *privacy =
        new FooterLink(QStringLiteral("Privacy Policy"), Site::url(Site::privacy).toString(), legal);
    privacy->setAccessibleName(QStringLiteral("Halvenor Privacy Policy"));
    links->addWidget(privacy);
    links->addWidget(new FooterLink(QStringLiteral("Get help"), Site::url(Site::contact).toString(), legal));
    links->addStretch();
    legal->rows()->addLayout(links);
    col->addWidget(legal);
    col->addStretch();

    // The scroll area sizes this wrapper to the viewport, while the content stops at 760 pixels
    // and the stretch takes the rest: 1000 pixels leave 240. Adding the content to the layout also
    // gives it its parent.
    auto *outer = new QWidget;
    auto *center = new QHBoxLayout(outer);
    center->setContentsMargins(0, 0, 0, 0);
    center->addWidget(content, 1);
    center->addStretch(0);
    setWidget(outer);
}

// Asks the login service for the new state, shows its note if there is one, then goes by what the
// service reports. Note and outcome are judged apart, so a refusal is noticed even without a note.
void SettingsPage::loginChanged(bool on) {
    const std::optional<QString> note = loginSet(on);
    m_loginNote->setText(note.value_or(QString()));
    m_loginNote->setVisible(note.has_value());
    if (note) ThemeKit::Accessibility::announce(m_loginNote, *note);
    // A refused change flips back to what the system says.
    const bool actual = loginIsOn();
    if (actual != m_login->isChecked()) {
        // Without the blocker, turning the switch back would run loginChanged again, ask for the
        // opposite state and replace the note just shown. Example: the user turns it on,
        // loginIsOn() still gives false, and the switch returns to off with the sentence left
        // standing.
        const QSignalBlocker block(m_login);
        m_login->setChecked(actual);
    }
}

} // namespace Halvenor
