/*
 * Runs one reading of an open email as a coroutine: permission, picture, words, two checks on the
 * words, then a brain's replies with BasicBrain behind it. Progress and outcome both travel
 * through setState(), which signals only real changes. The Working state is also the lock that
 * turns away a second read(), so a path that has set it must end in another state.
 */
#include "EmailKit/Digest/ScreenHelper.h"

#include "EmailKit/Digest/FailureText.h"

#include "EmailKit/Brain/BasicBrain.h"
#include "EmailKit/Brain/Prompts.h"
#include "EmailKit/Digest/ScreenCapture.h"
#include "EmailKit/Digest/ScreenProblem.h"
#include "EmailKit/Digest/ScreenText.h"
#include "EmailKit/Transport/MailError.h"
#include "Platform/LocalModelError.h"
#include "Platform/NetworkError.h"

#include <exception>

namespace EmailKit {
namespace {

QString descriptionOf(const std::exception_ptr &error) {
    return FailureText::of(error);
}

// An exception_ptr can only be looked into by rethrowing it. It must not be null, which is why
// read() tests the error first; any other exception type answers false.
bool isNoPermission(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const ScreenProblem &e) {
        return e.kind() == ScreenProblem::Kind::NoPermission;
    } catch (...) {
    }
    return false;
}

QString noOpenEmail(const QString &app) {
    return QStringLiteral("I don’t see an open email in ") + app +
           QStringLiteral(". Click the email so it’s open (not just the inbox list), then click Read again.");
}

} // namespace

ScreenHelper::ScreenHelper(Room room, QObject *parent)
    : QObject(parent)
    , m_room(std::move(room)) {}

void ScreenHelper::setTab(Tab tab) {
    if (tab == m_tab) return;
    m_tab = tab;
    emit tabChanged();
}

// Compares before moving, so setting an equal state emits nothing.
void ScreenHelper::setState(State state) {
    if (state == m_state) return;
    m_state = std::move(state);
    emit stateChanged();
}

QCoro::Task<> ScreenHelper::read() {
    if (isWorking()) co_return;
    // The reading does not resume once permission is given: this call ends here and read() has to
    // be called again.
    if (!ScreenCapture::allowed()) {
        setState(State::needsPermission());
        ScreenCapture::askPermission();
        co_return;
    }
    const QString name = lastApp && !lastApp->name.isEmpty() ? lastApp->name : QStringLiteral("your screen");
    setState(State::working(QStringLiteral("Looking at ") + name + QStringLiteral("…")));

    // Tasks are held in named variables: g++ 12 mishandles temporaries inside co_await expressions.
    QImage image;
    // Later sentences use the name take() returns, since lastApp can change while the coroutine
    // waits.
    QString app;
    std::exception_ptr error;
    try {
        QCoro::Task<std::pair<QImage, QString>> taking = ScreenCapture::take(lastApp);
        std::pair<QImage, QString> taken = co_await std::move(taking);
        image = std::move(taken.first);
        app = std::move(taken.second);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        setState(isNoPermission(error) ? State::needsPermission() : State::failed(descriptionOf(error)));
        co_return;
    }

    setState(State::working(QStringLiteral("Reading the email…")));
    // The image is copied in, not moved, because the brains get the same picture further down.
    QCoro::Task<QStringList> reading = ScreenText::lines(image);
    const QStringList lines = co_await std::move(reading);
    const QString words = lines.join(QLatin1Char('\n'));

    // Both checks on the words end the reading early, so a picture they turn down never reaches a
    // brain.
    if (!longerThan(words, 40)) {
        setState(
            State::failed(QStringLiteral("I couldn’t find any words in ") + app +
                          QStringLiteral(". Open the email you want to answer, then click Read again.")));
        co_return;
    }
    if (looksLikeInboxList(words)) {
        setState(State::failed(
            QStringLiteral("I see a list of emails in ") + app +
            QStringLiteral(". Click the email you want to answer so it’s open, then click Read again.")));
        co_return;
    }

    setState(State::working(QStringLiteral("Writing replies…")));
    // One copy serves both attempts, so the name and tone stay the same even if the settings
    // change during a wait.
    const Settings settings = m_room.settings();
    const std::unique_ptr<Brain> brain = co_await m_room.brain();
    const QString brainName = brain->name();
    ScreenEmail email;
    try {
        QCoro::Task<ScreenEmail> asking =
            brain->analyzeScreen(words, image, settings.signName, settings.tone);
        email = co_await std::move(asking);
    } catch (...) {
        // The error is only stored here because C++ forbids co_await inside a handler, and the
        // second attempt has to wait.
        error = std::current_exception();
    }
    if (!error) {
        // A brain that answers but finds no email counts as an answer: BasicBrain is tried only
        // after an exception.
        setState(email.found ? State::done(email, app, brainName, std::nullopt)
                             : State::failed(noOpenEmail(app)));
        co_return;
    }

    // Built before the error is cleared, as it quotes the first brain's failure.
    const QString note = brainName + QStringLiteral(" couldn’t read this one (") + descriptionOf(error) +
                         QStringLiteral("), so these are simple replies.");
    // Without this reset the test after the second attempt would report the first failure even
    // when BasicBrain succeeded.
    error = nullptr;
    const BasicBrain basic;
    try {
        QCoro::Task<ScreenEmail> asking = basic.analyzeScreen(words, image, settings.signName, settings.tone);
        email = co_await std::move(asking);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        setState(isNoPermission(error) ? State::needsPermission() : State::failed(descriptionOf(error)));
        co_return;
    }
    setState(email.found ? State::done(email, app, basic.name(), note) : State::failed(noOpenEmail(app)));
}

} // namespace EmailKit
