#include "EmailKit/SettingsView/AITab.h"

#include "EmailKit/Brain/AppleBrain.h"
#include "EmailKit/Brain/ClaudeBrain.h"
#include "EmailKit/Digest/Mailroom.h"
#include "EmailKit/SettingsView/Block.h"
#include "EmailKit/SettingsView/ErrorText.h"
#include "EmailKit/SettingsView/IconText.h"
#include "EmailKit/Transport/Keychain.h"
#include "Platform/LocalModelClient.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SystemColor.h"
#include "ThemeKit/TextStyle.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

namespace EmailKit {

namespace {

// Blanks and line breaks at either end: a pasted line break would break every request's header.
QString trimmedKey(const QString &key) {
    return key.trimmed();
}

} // namespace

AITab::AITab(Mailroom &room, QWidget *parent)
    : QWidget(parent)
    , m_room(&room) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QFont callout = ThemeKit::textFont(ThemeKit::TextStyle::callout);

    auto *builtIn =
        new Block(tr("Built-in AI (free and private)"),
                  tr("Inkwren uses On-device AI, which runs on your computer. Your emails never leave "
                     "your computer."),
                  this);
    m_status = new IconText(QStringLiteral("exclamationmark.triangle.fill"), QString(),
                            ThemeKit::textFont(ThemeKit::TextStyle::body), ThemeKit::SystemColor::orange());
    builtIn->add(m_status);
    m_hint = new ThemeKit::Label(tr("Without it, the app still works with simple built-in replies, or you "
                                    "can add a Claude key below."),
                                 callout, ThemeKit::HVN::muted());
    m_hint->setWordWrap(true);
    builtIn->add(m_hint);
    // Nothing is claimed until the model answered.
    m_status->hide();
    m_hint->hide();
    column->addWidget(builtIn);

    auto *claude = new Block(tr("Optional: smarter replies with Claude"),
                             tr("Paste your own Claude API key from console.anthropic.com. When this is on, "
                                "the emails being summarized "
                                "(and, for On screen, the picture of the window you asked about) are sent to "
                                "Anthropic, and Anthropic "
                                "charges your API account a small amount for each one."),
                             this);
    m_useClaude = new QCheckBox(tr("Use my Claude API key"));
    claude->add(m_useClaude, Qt::AlignLeft);
    m_keyRow = new QWidget;
    {
        auto *row = new QHBoxLayout(m_keyRow);
        row->setContentsMargins(0, 0, 0, 0);
        m_key = new QLineEdit(m_keyRow);
        m_key->setEchoMode(QLineEdit::Password);
        m_key->setPlaceholderText(QStringLiteral("sk-ant-…"));
        m_key->setAccessibleName(tr("Claude API key"));
        m_key->setMaximumWidth(320);
        row->addWidget(m_key, 1, Qt::AlignVCenter);
        m_test = new QPushButton(tr("Save && test"), m_keyRow); // "&&": one "&", not an access key
        row->addWidget(m_test, 0, Qt::AlignVCenter);
        row->addStretch(0);
    }
    claude->add(m_keyRow);
    m_result = new ThemeKit::Label(QString(), callout, ThemeKit::SystemColor::red());
    m_result->setWordWrap(true);
    m_result->setTextFormat(Qt::PlainText);
    claude->add(m_result);
    column->addWidget(claude);
    column->addStretch(1);

    connect(m_useClaude, &QCheckBox::clicked, this, [this](bool on) {
        if (m_room) m_room->edit([on](AppData &d) { d.settings.useClaude = on; });
    });
    connect(m_key, &QLineEdit::textEdited, this, [this] { m_keyTouched = true; });
    connect(m_key, &QLineEdit::returnPressed, this, &AITab::storeKey);
    connect(m_test, &QPushButton::clicked, this, &AITab::test);
    connect(&room, &Mailroom::dataChanged, this, &AITab::refresh);

    QPointer<AITab> self(this);
    // Coroutine lambdas take what they need as parameters: captures would die with the closure.
    auto load = [](QPointer<AITab> self) -> QCoro::Task<> {
        std::optional<QString> stored;
        try {
            stored = co_await Keychain::getAsync(keyAccount);
        } catch (...) {
        }
        if (!self) co_return;
        if (!self->m_keyTouched) self->m_key->setText(stored.value_or(QString()));
        emit self->keyLoaded();
    };
    QCoro::Task<> detached = load(self);
    refresh();
}

void AITab::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    probeOnDevice();
}

void AITab::probeOnDevice() {
    QPointer<AITab> self(this);
    auto probe = [](QPointer<AITab> self) -> QCoro::Task<> {
        const bool available = co_await AppleBrain::isAvailable();
        QString reason;
        if (!available) reason = co_await AppleBrain::unavailableReason();
        if (!self) co_return;
        IconText *status = self->m_status;
        status->show();
        if (available) {
            status->setSymbol(QStringLiteral("checkmark.circle.fill"));
            status->setText(tr("On-device AI is ready"));
            status->setColour(ThemeKit::SystemColor::green());
        } else {
            status->setSymbol(QStringLiteral("exclamationmark.triangle.fill"));
            status->setText(reason + QLatin1Char(' ') + Platform::LocalModelClient::triedText());
            status->setColour(ThemeKit::SystemColor::orange());
        }
        self->m_hint->setVisible(!available);
        emit self->probed();
    };
    QCoro::Task<> detached = probe(self);
}

void AITab::storeKey() {
    const QString key = trimmedKey(m_key->text());
    QPointer<AITab> self(this);
    auto store = [](QPointer<AITab> self, QString key) -> QCoro::Task<> {
        try {
            co_await Keychain::setAsync(key, keyAccount);
        } catch (...) {
        }
        if (self) emit self->keyStored();
    };
    QCoro::Task<> detached = store(self, key);
}

void AITab::test() {
    const QString key = trimmedKey(m_key->text());
    const quint64 generation = ++m_testGeneration;
    m_testResult = tr("Testing…");
    refresh();

    MailMessage sample;
    sample.accountID = QUuid::createUuid();
    sample.uid = 0;
    sample.fromName = QStringLiteral("Test");
    sample.fromAddress = QStringLiteral("test@example.com");
    sample.replyTo = sample.fromAddress;
    sample.subject = QStringLiteral("Quick test");
    sample.date = QDateTime::currentDateTime();
    sample.body = QStringLiteral("Can you confirm you got this?");
    sample.isBulk = false;

    QPointer<AITab> self(this);
    auto run = [](QPointer<AITab> self, QString key, MailMessage sample,
                  quint64 generation) -> QCoro::Task<> {
        QString result;
        try {
            co_await Keychain::setAsync(key, keyAccount);
            const std::optional<QString> stored = co_await Keychain::getAsync(keyAccount);
            ClaudeBrain brain(stored.value_or(QString()));
            co_await brain.analyze(sample, QString(), QStringLiteral("friendly"));
            result = tr("Works! Claude will write your replies.");
        } catch (...) {
            result = errorText(std::current_exception());
        }
        if (!self) co_return;
        // A later press started its own test: its line is the one to show.
        if (generation == self->m_testGeneration) {
            self->m_testResult = result;
            self->refresh();
            // The line appears away from the keyboard: say it.
            ThemeKit::Accessibility::announce(self, result);
        }
        emit self->testEnded();
    };
    QCoro::Task<> detached = run(self, key, sample, generation);
}

void AITab::refresh() {
    if (!m_room) return;
    const bool on = m_room->data().settings.useClaude;
    m_useClaude->setChecked(on);
    m_keyRow->setVisible(on);
    m_result->setVisible(on && m_testResult.has_value());
    const QString text = m_testResult.value_or(QString());
    m_result->setText(text);
    m_result->setColor(text.startsWith(QStringLiteral("Works")) ? ThemeKit::SystemColor::green()
                                                                : ThemeKit::SystemColor::red());
}

} // namespace EmailKit
