#include "ScreenKit/App/TestModes.h"

#include "Platform/RunningApp.h"
#include "ScreenKit/Capture/Capture.h"
#include "ScreenKit/Capture/CaptureError.h"
#include "ScreenKit/Capture/Reader.h"
#include "ScreenKit/Capture/ScreenLook.h"
#include "ScreenKit/Core/AppleChat.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Core/BrainError.h"
#include "ScreenKit/Core/Bullets.h"
#include "ScreenKit/Core/ClaudeChat.h"
#include "ScreenKit/Core/QuickAction.h"
#include "ScreenKit/Core/Storage.h"
#include "ScreenKit/Screens/FilledBox.h"
#include "ScreenKit/Screens/PanelBackground.h"
#include "ScreenKit/Screens/PanelView.h"
#include "ScreenKit/Screens/SettingsView.h"
#include "ThemeKit/Theme.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QLocale>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QTimer>
#include <QWindow>
#include <array>
#include <cstdio>

namespace ScreenKit::TestModes {

namespace {

// 21 characters in the form of a key, which the service refuses.
const QString fakeKey = QStringLiteral("sk-ant-glintara-test0");

void say(const QString &line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void terminate() {
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

QString seconds(const QElapsedTimer &timer, int decimals) {
    return QString::number(double(timer.nsecsElapsed()) / 1e9, 'f', decimals);
}

QString kindName(Found::Kind kind) {
    switch (kind) {
    case Found::Kind::Link:
        return QStringLiteral("link");
    case Found::Kind::Email:
        return QStringLiteral("email");
    case Found::Kind::Phone:
        return QStringLiteral("phone");
    case Found::Kind::Date:
        return QStringLiteral("date");
    }
    return {};
}

QCoro::Task<> captureTest(QPointer<Assistant> a) {
    a->setLastApp(Platform::RunningApp::frontmost());
    // Named: clang 16 keeps the array behind a braced list on the stack, which a co_await leaves.
    const std::array<bool, 2> passes{false, true};
    for (const bool whole : passes) {
        QElapsedTimer started;
        started.start();
        try {
            // Named first: g++ 12 destroys a ?: made inside a co_await expression twice.
            const std::optional<Platform::RunningApp> app = a ? a->lastApp() : std::nullopt;
            const Shot shot = co_await Capture::take(app, whole);
            const QStringList lines = co_await Reader::lines(shot.image);
            say((whole ? QStringLiteral("whole screen") : QStringLiteral("front window")) +
                QStringLiteral(": ") + QString::number(shot.image.width()) + QStringLiteral("×") +
                QString::number(shot.image.height()) + QStringLiteral(" px, got a ") +
                (shot.whole ? QStringLiteral("screen") : QStringLiteral("window")) + QStringLiteral(", ") +
                QString::number(lines.size()) + QStringLiteral(" lines read, ") + seconds(started, 2) +
                QStringLiteral("s"));
        } catch (const CaptureError &e) {
            say(QStringLiteral("capture failed: ") + e.description());
        }
    }
    terminate();
}

QCoro::Task<> askApple(ScreenLook look, std::optional<QString> question) {
    if (!co_await AppleChat::isAvailable()) {
        const QString reason = co_await AppleChat::unavailableReason();
        say(QStringLiteral("On-device AI not available: ") + reason);
        co_return;
    }
    AppleChat chat(look, AnswerLength::normal);
    QStringList questions;
    if (question) {
        questions << *question;
    } else {
        const QList<QuickAction> &actions = QuickAction::all();
        questions << actions.at(0).prompt << actions.at(3).prompt
                  << QStringLiteral("When is the quiz, and what's on it?");
    }
    for (const QString &q : questions) {
        say(QStringLiteral("\n>>> ") + q);
        QElapsedTimer started;
        started.start();
        auto updates = std::make_shared<int>(0);
        const Chat::Update count = [updates](const QString &) { ++*updates; };
        try {
            const QString answer = co_await chat.send(q, count);
            say(answer);
            say(QStringLiteral("(") + QString::number(*updates) + QStringLiteral(" live updates, ") +
                seconds(started, 1) + QStringLiteral("s; bullets: ") +
                QString::number(Bullets::parse(answer).size()) + QStringLiteral(")"));
        } catch (const BrainError &e) {
            say(QStringLiteral("ERROR: ") + e.description());
        } catch (const std::exception &e) {
            say(QStringLiteral("ERROR: ") + QString::fromUtf8(e.what()));
        }
    }
}

QCoro::Task<> claudeTest(ScreenLook look) {
    say(QStringLiteral("\nClaude with a fake key (should say the key wasn’t accepted):"));
    {
        ClaudeChat chat(fakeKey, look, AnswerLength::short_);
        const Chat::Update nothing = [](const QString &) {};
        try {
            co_await chat.send(QStringLiteral("Summarize this."), nothing);
        } catch (const BrainError &e) {
            say(QStringLiteral("  → ") + e.description());
        } catch (const std::exception &e) {
            say(QStringLiteral("  → ") + QString::fromUtf8(e.what()));
        }
    }
    const std::optional<QByteArray> jpeg = look.pictureJpeg();
    say(QStringLiteral("Picture sent as JPEG: ") + QString::number(jpeg ? jpeg->size() : 0) +
        QStringLiteral(" bytes"));
    terminate();
}

// --- Snapshot mode.

enum class Composition { onColour, withShadow, settings };

void settle(QWidget *root, QWidget *content) {
    for (int i = 0; i < 3; ++i) {
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
        if (content->layout()) content->layout()->activate();
        root->resize(root->sizeHint().expandedTo(root->minimumSizeHint()));
    }
}

void picture(Assistant *a, Composition composition, bool dark, const QString &dir, const QString &name) {
    // Each picture gets its own window, released afterwards.
    std::unique_ptr<QWidget> root;
    QWidget *content = nullptr;
    if (composition == Composition::settings) {
        auto *view = new SettingsView(a);
        view->setReadsKeyring(false);
        view->setFixedWidth(SettingsView::width);
        view->setMinimumHeight(SettingsView::height);
        root.reset(view);
        content = view;
    } else {
        const bool shadow = composition == Composition::withShadow;
        if (shadow) {
            root = std::make_unique<QWidget>();
            root->setAttribute(Qt::WA_TranslucentBackground);
        } else {
            root = std::make_unique<FilledBox>(
                0, ThemeKit::HVNColor([](bool) { return QColor::fromRgbF(0.42f, 0.48f, 0.60f, 1.0f); }));
        }
        auto *margin = new QHBoxLayout(root.get());
        const int m = shadow ? 40 : 24;
        margin->setContentsMargins(m, m, m, m);
        margin->setSizeConstraint(QLayout::SetFixedSize);
        auto *panel = new PanelView(a, {}, {}, root.get());
        if (shadow) {
            auto *effect = new QGraphicsDropShadowEffect(panel);
            effect->setColor(QColor::fromRgbF(0, 0, 0, 0.16f));
            effect->setBlurRadius(44);
            effect->setOffset(0, 10);
            panel->setGraphicsEffect(effect);
        }
        margin->addWidget(panel);
        content = root.get();
    }
    root->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    ThemeKit::hvnTheme(root.get(), dark ? ThemeKit::ThemeAppearance::Dark : ThemeKit::ThemeAppearance::Light);
    root->move(-6000, -6000);
    root->resize(600, 400);
    root->show();
    settle(root.get(), content);
    const QPixmap shot = root->grab();
    root->hide();
    if (shot.isNull()) return;
    const QString file = name + QStringLiteral(".png");
    if (!shot.save(QDir(dir).filePath(file), "PNG")) return;
    say(QStringLiteral("saved ") + file);
}

std::optional<QImage> demoIcon() {
    const QIcon icon = QIcon::fromTheme(QStringLiteral("web-browser"));
    if (icon.isNull()) return std::nullopt;
    return icon.pixmap(64).toImage();
}

void snapshots(Assistant *a, const ScreenLook &look, const QString &dir) {
    PanelBackground::solid = true;
    ScreenLook demo = look;
    demo.appIcon = demoIcon();

    const QString todoAnswer =
        QStringLiteral("Here’s your to-do list from **Unit 4 Review**:\n\n- Read Chapter 7, pages 140–162 "
                       "(due Friday)\n- Finish "
                       "the cell respiration worksheet and upload a photo (due Friday, 11:59 PM)\n- Study "
                       "for the Unit 4 quiz "
                       "(Tuesday, November 24)\n- Watch the helpful video on cell respiration");
    const ChatMessage request(ChatMessage::Role::user, QuickAction::all().at(3).prompt,
                              QStringLiteral("Make to-dos"));
    const ChatMessage pending(ChatMessage::Role::assistant, QString());
    const ChatMessage answer(ChatMessage::Role::assistant, todoAnswer, std::nullopt, true, false, true);
    const ChatMessage followUp(ChatMessage::Role::user,
                               QStringLiteral("What is glycolysis, in one sentence?"));
    const ChatMessage followAnswer(
        ChatMessage::Role::assistant,
        QStringLiteral("**Glycolysis** is the first step of cell respiration, where one "
                       "glucose molecule is split into two pyruvate molecules, making a "
                       "small amount of ATP."),
        std::nullopt, true);
    const auto setWelcomed = [a](bool welcomed) {
        Settings s = a->data().settings;
        s.welcomed = welcomed;
        a->setSettings(s);
    };

    a->setLook(demo);
    a->assignUseScreen(true);
    setWelcomed(false);
    picture(a, Composition::onColour, true, dir, QStringLiteral("1-welcome"));
    setWelcomed(true);
    picture(a, Composition::onColour, true, dir, QStringLiteral("2-actions"));
    picture(a, Composition::onColour, false, dir, QStringLiteral("2-actions-light"));
    a->setMessages({request, pending});
    a->assignAnswering(true);
    picture(a, Composition::onColour, true, dir, QStringLiteral("3-thinking"));
    a->assignAnswering(false);
    a->setMessages({request, answer, followUp, followAnswer});
    picture(a, Composition::onColour, true, dir, QStringLiteral("4-answer"));
    picture(a, Composition::onColour, false, dir, QStringLiteral("4-answer-light"));
    picture(a, Composition::withShadow, false, dir, QStringLiteral("site-panel"));
    picture(a, Composition::withShadow, true, dir, QStringLiteral("site-panel-dark"));
    a->resetChat();
    a->setLook(std::nullopt);
    a->assignUseScreen(false);
    a->setNeedsPermission(true);
    picture(a, Composition::onColour, true, dir, QStringLiteral("5-permission"));

    a->setNeedsPermission(false);
    const QDateTime now = QDateTime::currentDateTime();
    const auto make = [](const QString &title, bool done, std::optional<QDateTime> due,
                         std::optional<QDateTime> remindAt, std::optional<QString> from) {
        Todo t;
        t.title = title;
        t.done = done;
        t.due = due;
        t.remindAt = remindAt;
        t.from = from;
        return t;
    };
    AppData data = a->data();
    data.todos = {make(QStringLiteral("Finish the cell respiration worksheet and upload a photo"), false,
                       now.addSecs(172800), std::nullopt, QStringLiteral("Safari")),
                  make(QStringLiteral("Study for the Unit 4 quiz"), false, now.addSecs(518400),
                       now.addSecs(86400), QStringLiteral("Safari")),
                  make(QStringLiteral("Reply to Coach about Saturday practice"), false, std::nullopt,
                       std::nullopt, std::nullopt),
                  make(QStringLiteral("Read Chapter 7, pages 140–162"), true, std::nullopt, std::nullopt,
                       std::nullopt)};
    a->setData(data);
    a->setTab(PanelTab::todos);
    picture(a, Composition::onColour, true, dir, QStringLiteral("6-todos"));
    data = a->data();
    data.todos.clear();
    a->setData(data);
    picture(a, Composition::onColour, true, dir, QStringLiteral("6-todos-empty"));
    a->setTab(PanelTab::ask);
    picture(a, Composition::settings, false, dir, QStringLiteral("7-settings"));
}

QCoro::Task<> imageTest(QImage image, QProcessEnvironment env, QPointer<Assistant> a) {
    ScreenLook look;
    look.image = image;
    look.appName = QStringLiteral("Safari");
    look.windowTitle = QStringLiteral("Unit 4 Review – Biology");
    look.whole = false;
    QElapsedTimer started;
    started.start();
    look.lines = co_await Reader::lines(image);
    look.found = Reader::found(look.lines);
    say(QStringLiteral("OCR: ") + QString::number(look.lines.size()) + QStringLiteral(" lines, ") +
        QString::number(look.wordCount()) + QStringLiteral(" words in ") + seconds(started, 2) +
        QStringLiteral("s"));
    for (const QString &line : look.lines)
        say(QStringLiteral("  | ") + line);
    for (const Found &f : look.found) {
        QString line = QStringLiteral("  found ") + kindName(f.kind) + QStringLiteral(": ") + f.text;
        if (f.date)
            line += QStringLiteral(" → ") + QLocale().toString(f.date->toLocalTime(), QLocale::ShortFormat);
        say(line);
    }
    if (env.contains(QStringLiteral("GT_SNAPSHOT_DIR"))) {
        if (a) snapshots(a, look, env.value(QStringLiteral("GT_SNAPSHOT_DIR")));
        terminate();
    } else if (env.contains(QStringLiteral("GT_CLAUDE_TEST"))) {
        co_await claudeTest(look);
    } else {
        std::optional<QString> question;
        if (env.contains(QStringLiteral("GT_TEST_ASK"))) question = env.value(QStringLiteral("GT_TEST_ASK"));
        co_await askApple(look, question);
        terminate();
    }
}

} // namespace

bool run(Assistant *a) {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (env.isEmpty()) return false;
    if (env.contains(QStringLiteral("GT_CAPTURE_TEST"))) {
        QCoro::Task<> test = captureTest(a);
        return true;
    }
    if (!env.contains(QStringLiteral("GT_TEST_IMAGE"))) {
        // The hub starts only this tool for a snapshot run and skips its one-copy check: a normal
        // launch here would run a second tool beside the user's own.
        if (!env.contains(QStringLiteral("GT_SNAPSHOT_DIR"))) return false;
        say(QStringLiteral("GT_SNAPSHOT_DIR needs GT_TEST_IMAGE, the picture that stands in for the "
                           "screen: no pictures saved."));
        terminate();
        return true;
    }
    a->setNotificationsOn(false);
    if (!env.contains(QStringLiteral("GT_DATA_DIR"))) {
        QString tmp = QDir::tempPath();
        if (!tmp.endsWith(u'/')) tmp += u'/';
        qputenv("GT_DATA_DIR", (tmp + QStringLiteral("glintara-test")).toLocal8Bit());
    }
    // The test runs on the scratch data and without the user's key, whatever was read at creation.
    a->setData(Storage::load());
    a->setHasClaudeKey(false);

    const QString path = env.value(QStringLiteral("GT_TEST_IMAGE"));
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        say(QStringLiteral("Couldn’t open ") + path);
        terminate();
        return true;
    }
    QCoro::Task<> test = imageTest(image, env, a);
    return true;
}

} // namespace ScreenKit::TestModes
