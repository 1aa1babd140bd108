#include "ScreenKit/Screens/SettingsView.h"

#include "Platform/KeychainError.h"
#include "Platform/LocalModelClient.h"
#include "ScreenKit/Capture/Capture.h"
#include "ScreenKit/Core/AppleChat.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Core/BrainError.h"
#include "ScreenKit/Core/Chat.h"
#include "ScreenKit/Core/ClaudeChat.h"
#include "ScreenKit/Core/Keychain.h"
#include "ScreenKit/Core/LoginItem.h"
#include "ScreenKit/Screens/FilledBox.h"
#include "ScreenKit/Screens/TextLine.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/Access/OptionGroup.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/SegmentedPicker.h"
#include "ThemeKit/Switch.h"
#include "ThemeKit/SymbolView.h"
#include "ThemeKit/SystemColor.h"
#include "ThemeKit/WheelGuard.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ScreenKit {

namespace {

TextLine *caption(const QString &text, const ThemeKit::HVNColor &color, QWidget *parent) {
    auto *line = new TextLine(text, 11, QFont::Normal, color, parent);
    line->setWrapping();
    return line;
}

// A grouped section: its title above a rounded card that holds the rows.
QVBoxLayout *section(QVBoxLayout *form, QWidget *parent, const QString &title) {
    if (!title.isEmpty()) {
        auto *heading = new TextLine(title, 11.5, QFont::DemiBold, ThemeKit::HVN::muted(), parent);
        heading->setContentsMargins(10, 0, 0, 0);
        form->addWidget(heading);
    }
    auto *card = new FilledBox(8, ThemeKit::HVN::ink().opacity(0.04), parent);
    card->setBorder(ThemeKit::HVN::line().opacity(0.6));
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(12, 10, 12, 10);
    rows->setSpacing(8);
    form->addWidget(card);
    return rows;
}

// A line holding one link, one stop of Tab as any control. A label steps through its links with Tab
// before it lets the keyboard go, and Shift+Tab from a link at the start of its text finds that
// same link again, for ever.
class LinkLine : public TextLine {
public:
    using TextLine::TextLine;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
    void focusInEvent(QFocusEvent *event) override {
        TextLine::focusInEvent(event);
        // The link holds the keyboard, whichever way it came: its ring shows and Return opens it.
        if (!hasSelectedText()) QLabel::focusNextPrevChild(true);
    }
};

QString trimmedKey(const QString &text) {
    return text.trimmed();
}

QString version() {
    const QString v = QCoreApplication::applicationVersion();
    return v.isEmpty() ? QStringLiteral("1.0") : v;
}

QString helpAddress() {
    QString base = QStringLiteral(HVN_SITE_BASE);
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/glintara.html#how-to-use");
}

} // namespace

SettingsView::SettingsView(Assistant *a, QWidget *parent)
    : QWidget(parent)
    , m_a(a) {
    auto *form = new QVBoxLayout(this);
    form->setContentsMargins(20, 18, 20, 18);
    form->setSpacing(6);

    // Opening.
    QVBoxLayout *opening = section(form, this, QStringLiteral("Opening"));
    auto *shortcutRow = new QHBoxLayout;
    shortcutRow->addWidget(
        new TextLine(QStringLiteral("Keyboard shortcut"), 13, QFont::Normal, ThemeKit::HVN::ink(), this));
    shortcutRow->addStretch(1);
    m_shortcut = new QComboBox(this);
    m_shortcut->setAccessibleName(QStringLiteral("Keyboard shortcut"));
    for (Shortcut s : allShortcuts())
        m_shortcut->addItem(label(s), int(s));
    connect(m_shortcut, &QComboBox::activated, this, [this](int index) {
        Settings s = m_a->data().settings;
        s.shortcut = Shortcut(m_shortcut->itemData(index).toInt());
        m_a->setSettings(s);
    });
    shortcutRow->addWidget(m_shortcut);
    opening->addLayout(shortcutRow);
    m_shortcutProblem = caption(QString(), ThemeKit::SystemColor::orange(), this);
    opening->addWidget(m_shortcutProblem);
    m_login = new ThemeKit::Switch(QStringLiteral("Open Glintara when I log in"), this);
    m_login->setChecked(LoginItem::isOn());
    connect(m_login, &QAbstractButton::toggled, this, &SettingsView::setLogin);
    opening->addWidget(m_login);
    m_loginNote = caption(QString(), ThemeKit::SystemColor::orange(), this);
    m_loginNote->hide();
    opening->addWidget(m_loginNote);

    // When it opens, look at.
    QVBoxLayout *looks = section(form, this, QStringLiteral("When it opens, look at"));
    m_look = new QButtonGroup(this);
    // Qt's own radio buttons stop Tab at the one last focused; ours stop at the choice.
    auto *lookKeys = new ThemeKit::OptionGroup(ThemeKit::OptionGroup::Kind::options, this);
    // The options are read as one group named by their heading, which a screen reader says as the
    // keyboard enters it. Made a group before it is named: a name given first has Qt read the box
    // as layout (a filler, which Orca passes over) for good.
    QWidget *lookBox = looks->parentWidget();
    lookKeys->setBox(lookBox);
    lookBox->setAccessibleName(QStringLiteral("When it opens, look at"));
    for (LookMode mode : allLookModes()) {
        auto *radio = new QRadioButton(label(mode), this);
        radio->setFont(ThemeKit::HVNFont::sans(13));
        m_look->addButton(radio, int(mode));
        lookKeys->add(radio);
        looks->addWidget(radio);
    }
    connect(m_look, &QButtonGroup::idClicked, this, [this](int id) {
        Settings s = m_a->data().settings;
        s.look = LookMode(id);
        m_a->setSettings(s);
    });

    // Answers.
    QVBoxLayout *answers = section(form, this, QStringLiteral("Answers"));
    auto *lengthRow = new QHBoxLayout;
    auto *lengthLabel =
        new TextLine(QStringLiteral("Answer length"), 13, QFont::Normal, ThemeKit::HVN::ink(), this);
    lengthRow->addWidget(lengthLabel);
    lengthRow->addStretch(1);
    m_length = new ThemeKit::SegmentedPicker(this);
    lengthLabel->setBuddy(m_length);
    for (AnswerLength length : allAnswerLengths())
        m_length->addSegment(int(length), label(length), QString());
    connect(m_length, &ThemeKit::SegmentedPicker::chosen, this, [this](int tag) {
        Settings s = m_a->data().settings;
        s.length = AnswerLength(tag);
        m_a->setSettings(s);
    });
    lengthRow->addWidget(m_length);
    answers->addLayout(lengthRow);

    // AI.
    QVBoxLayout *ai = section(form, this, QStringLiteral("AI"));
    auto *status = new QHBoxLayout;
    status->setSpacing(10);
    m_aiIcon = new ThemeKit::SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 15,
                                        ThemeKit::SystemColor::orange(), this);
    status->addWidget(m_aiIcon, 0, Qt::AlignTop);
    auto *statusText = new QVBoxLayout;
    statusText->setSpacing(2);
    statusText->addWidget(
        new TextLine(QStringLiteral("On-device AI"), 13, QFont::Normal, ThemeKit::HVN::ink(), this));
    m_aiStatus = caption(QString(), ThemeKit::HVN::muted(), this);
    statusText->addWidget(m_aiStatus);
    status->addLayout(statusText, 1);
    ai->addLayout(status);
    m_useClaude = new ThemeKit::Switch(QStringLiteral("Use my Claude API key instead"), this);
    connect(m_useClaude, &QAbstractButton::toggled, this, [this](bool on) {
        Settings s = m_a->data().settings;
        s.useClaude = on;
        m_a->setSettings(s);
    });
    ai->addWidget(m_useClaude);
    m_claudeBox = new QWidget(this);
    auto *claude = new QVBoxLayout(m_claudeBox);
    claude->setContentsMargins(0, 0, 0, 0);
    claude->setSpacing(8);
    m_key = new QLineEdit(m_claudeBox);
    m_key->setEchoMode(QLineEdit::Password);
    m_key->setPlaceholderText(QStringLiteral("sk-ant-…"));
    m_key->setAccessibleName(QStringLiteral("Claude API key"));
    connect(m_key, &QLineEdit::returnPressed, this, [this] { QCoro::Task<bool> saving = save(); });
    connect(m_key, &QLineEdit::textChanged, this, &SettingsView::refresh);
    claude->addWidget(m_key);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_save = new QPushButton(QStringLiteral("Save"), m_claudeBox);
    connect(m_save, &QPushButton::clicked, this, [this] { QCoro::Task<bool> saving = save(); });
    buttons->addWidget(m_save);
    m_test = new QPushButton(QStringLiteral("Test it"), m_claudeBox);
    connect(m_test, &QPushButton::clicked, this, [this] { QCoro::Task<> testing = test(); });
    buttons->addWidget(m_test);
    m_spinner = new QProgressBar(m_claudeBox);
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedSize(28, 6);
    m_spinner->hide();
    buttons->addWidget(m_spinner);
    m_keyNote = caption(QString(), ThemeKit::HVN::muted(), m_claudeBox);
    m_keyNote->setLineLimit(2);
    m_keyNote->hide();
    buttons->addWidget(m_keyNote, 1);
    claude->addLayout(buttons);
    // Without X11 no picture of the screen is taken, so none is sent.
    claude->addWidget(caption(
        (Capture::available()
             ? QStringLiteral("Claude sees the actual picture, so it’s better with charts, diagrams and "
                              "math. The picture of your screen is sent to Anthropic, and each answer "
                              "costs a little on your Anthropic account.")
             : QStringLiteral("Each answer costs a little on your Anthropic account.")) +
            QStringLiteral(" Get a key at console.anthropic.com."),
        ThemeKit::HVN::muted(), m_claudeBox));
    ai->addWidget(m_claudeBox);

    // Privacy.
    QVBoxLayout *privacy = section(form, this, QStringLiteral("Privacy"));
    privacy->setSpacing(10);
    auto *screenRow = new QHBoxLayout;
    m_screenIcon = new ThemeKit::SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 15,
                                            ThemeKit::SystemColor::orange(), this);
    screenRow->addWidget(m_screenIcon);
    m_screenStatus = new TextLine(QString(), 13, QFont::Normal, ThemeKit::HVN::ink(), this);
    screenRow->addWidget(m_screenStatus);
    // No button to privacy settings: no setting of the system governs reading the screen on X11.
    screenRow->addStretch(1);
    privacy->addLayout(screenRow);
    privacy->addWidget(
        caption(QStringLiteral("Glintara only looks at your screen when you open it. It doesn’t record "
                               "your screen or save pictures. Your to-dos are saved only on this "
                               "computer."),
                ThemeKit::HVN::muted(), this));

    // Version.
    QVBoxLayout *about = section(form, this, QString());
    auto *aboutRow = new QHBoxLayout;
    aboutRow->setSpacing(6);
    m_version =
        new TextLine(QStringLiteral("Glintara ") + version(), 11, QFont::Normal, ThemeKit::HVN::ink(), this);
    aboutRow->addWidget(m_version);
    aboutRow->addStretch(1);
    auto *help = new LinkLine(QString(), 11, QFont::Normal, ThemeKit::HVN::ink(), this);
    help->setTextFormat(Qt::RichText);
    help->setText(QStringLiteral("<a href=\"%1\">Help</a>").arg(helpAddress().toHtmlEscaped()));
    help->setOpenExternalLinks(true);
    // Reached by Tab and opened with Return too, not by the mouse alone.
    help->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    help->setObjectName(QStringLiteral("help"));
    aboutRow->addWidget(help);
    aboutRow->addWidget(new TextLine(QStringLiteral("·"), 11, QFont::Normal, ThemeKit::HVN::muted(), this));
    aboutRow->addWidget(new TextLine(QStringLiteral("Made for students by Halvenor"), 11, QFont::Normal,
                                     ThemeKit::HVN::muted(), this));
    about->addLayout(aboutRow);
    form->addStretch(1);

    for (auto signal : {&Assistant::dataChanged, &Assistant::shortcutProblemChanged})
        connect(a, signal, this, &SettingsView::refresh);
    refresh();
    ThemeKit::WheelGuard::guard(this);
    QCoro::Task<> reading = readAi();
}

void SettingsView::refresh() {
    const Settings &s = m_a->data().settings;
    m_shortcut->setCurrentIndex(m_shortcut->findData(int(s.shortcut)));
    m_shortcutProblem->setText(m_a->shortcutProblem().value_or(QString()));
    m_shortcutProblem->setVisible(m_a->shortcutProblem().has_value());
    ThemeKit::Accessibility::sayStatus(m_shortcutProblem, m_a->shortcutProblem().value_or(QString()));
    if (QAbstractButton *b = m_look->button(int(s.look))) b->setChecked(true);
    m_length->setCurrent(int(s.length));
    {
        const QSignalBlocker quiet(m_useClaude);
        m_useClaude->setChecked(s.useClaude);
    }
    m_claudeBox->setVisible(s.useClaude);
    m_test->setEnabled(!m_testing && !m_key->text().isEmpty());
    m_spinner->setVisible(m_testing);
    const bool seen = m_screenOK && m_canCapture;
    m_screenIcon->setName(seen ? QStringLiteral("checkmark.circle.fill")
                               : QStringLiteral("exclamationmark.triangle.fill"));
    m_screenIcon->setColor(seen ? ThemeKit::SystemColor::green() : ThemeKit::SystemColor::orange());
    if (!m_canCapture)
        m_screenStatus->setText(QStringLiteral("Screen capture isn’t available here: it needs X11"));
    else
        m_screenStatus->setText(seen ? QStringLiteral("Screen access is on")
                                     : QStringLiteral("Screen access is off"));
}

QString SettingsView::aiSymbol() const {
    return m_aiIcon->name();
}

QString SettingsView::screenSymbol() const {
    return m_screenIcon->name();
}

void SettingsView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    QCoro::Task<> loading = appear();
}

QCoro::Task<> SettingsView::appear() {
    QPointer<SettingsView> self(this);
    m_screenOK = Capture::allowed();
    m_canCapture = Capture::available();
    refresh();
    if (!m_readsKeyring) co_return;
    const QString before = m_key->text();
    std::optional<QString> stored;
    try {
        stored = co_await Keychain::getAsync(Keychain::claudeKeyAccount);
    } catch (const Platform::KeychainError &) {
        stored.reset();
    }
    if (!self) co_return;
    // What the user typed while the keyring answered wins over the stored key.
    if (m_key->text() == before) m_key->setText(stored.value_or(QString()));
}

QCoro::Task<> SettingsView::readAi() {
    QPointer<SettingsView> self(this);
    const bool available = co_await AppleChat::isAvailable();
    QString reason;
    if (!available) reason = co_await AppleChat::unavailableReason();
    if (!self) co_return;
    m_aiIcon->setName(available ? QStringLiteral("checkmark.circle.fill")
                                : QStringLiteral("exclamationmark.triangle.fill"));
    m_aiIcon->setColor(available ? ThemeKit::SystemColor::green() : ThemeKit::SystemColor::orange());
    // Without X11 there is no screen to read (the Privacy row says so): the model only answers.
    const QString reads =
        Capture::available() ? QStringLiteral(" It reads the words on your screen.") : QString();
    m_aiStatus->setText(available
                            ? QStringLiteral("Ready. Free, and everything stays on this computer.") + reads
                            : reason + QLatin1Char(' ') + Platform::LocalModelClient::triedText());
}

QCoro::Task<bool> SettingsView::save(bool say) {
    QPointer<SettingsView> self(this);
    const QString key = trimmedKey(m_key->text());
    std::optional<QString> refused;
    try {
        co_await Keychain::setAsync(key, Keychain::claudeKeyAccount);
    } catch (const Platform::KeychainError &e) {
        refused = e.description();
    }
    if (!self) co_return false;
    if (refused) {
        // The keyring didn't take it: say so, and leave the store's idea of the key alone.
        setKeyNote(*refused);
        ThemeKit::Accessibility::announce(m_keyNote, *refused);
        co_return false;
    }
    m_a->setHasClaudeKey(!key.isEmpty());
    m_a->resetChat();
    const QString note =
        key.isEmpty() ? QStringLiteral("Key removed.") : QStringLiteral("Saved in your keyring.");
    setKeyNote(note);
    // A test goes on at once and says its own answer instead.
    if (say) ThemeKit::Accessibility::announce(m_keyNote, note);
    co_return true;
}

QCoro::Task<> SettingsView::test() {
    QPointer<SettingsView> self(this);
    const QString key = trimmedKey(m_key->text());
    // Busy from the click on, so the keyring's answer can't be raced by a second click.
    setTesting(true);
    // A blank field tests nothing worth keeping: the stored key stays where it is.
    if (!key.isEmpty()) {
        const bool saved = co_await save(false);
        if (!self) co_return;
        if (!saved) {
            setTesting(false);
            emit tested();
            co_return;
        }
    }
    setKeyNote(std::nullopt);
    QString note;
    {
        ClaudeChat chat(key, std::nullopt, AnswerLength::short_);
        try {
            // Named first: a closure made inside the co_await expression would be destroyed twice.
            const Chat::Update ignore = [](const QString &) {};
            const QString reply =
                co_await chat.send(QStringLiteral("Say hi in five words or fewer."), ignore);
            note = QStringLiteral("It works! Claude said: ") + reply.left(60);
        } catch (const BrainError &e) {
            note = e.description();
        } catch (const std::exception &e) {
            note = QString::fromUtf8(e.what());
        }
    }
    if (!self) co_return;
    setKeyNote(note);
    ThemeKit::Accessibility::announce(m_keyNote, note);
    setTesting(false);
    emit tested();
}

void SettingsView::setKeyNote(std::optional<QString> note) {
    m_keyNote->setText(note.value_or(QString()));
    m_keyNote->setVisible(note.has_value());
}

void SettingsView::setTesting(bool on) {
    m_testing = on;
    refresh();
}

void SettingsView::setLogin(bool on) {
    const std::optional<QString> refused = LoginItem::set(on);
    m_loginNote->setText(refused.value_or(QString()));
    m_loginNote->setVisible(refused.has_value());
    if (refused) ThemeKit::Accessibility::announce(m_loginNote, *refused);
    if (LoginItem::isOn() != on) {
        const QSignalBlocker quiet(m_login);
        m_login->setChecked(LoginItem::isOn());
    }
}

} // namespace ScreenKit
