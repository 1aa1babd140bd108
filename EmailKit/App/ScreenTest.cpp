/*
 * Runs a picture file through text recognition and then a brain, printing the findings as they
 * come. A picture that can't be opened, or text that looks like an inbox list, ends the run early
 * with a line of its own. The time printed beside the brain's name counts from the start of the
 * text recognition, since both steps share one timer.
 */
#include "EmailKit/App/ScreenTest.h"

#include "EmailKit/Brain/BasicBrain.h"
#include "EmailKit/Brain/Prompts.h"
#include "EmailKit/Digest/Mailroom.h"
#include "EmailKit/Digest/ScreenText.h"
#include "EmailKit/SettingsView/ErrorText.h"
#include "Platform/Env.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QStringConverter>
#include <QTextStream>
#include <memory>

namespace EmailKit::ScreenTest {

namespace {

void line(QTextStream &out, const QStringList &items) {
    out << items.join(QLatin1Char(' ')) << '\n';
    // Flushed per line, so earlier output is visible while a later step is still awaited.
    out.flush();
}

QString seconds(const QElapsedTimer &t) {
    // 1234 ms prints as "(1.2s)".
    return QStringLiteral("(%1s)").arg(double(t.elapsed()) / 1000.0, 0, 'f', 1);
}

QString flat(QString text) {
    // Keeps a reply of several lines on one output line.
    return text.replace(QLatin1Char('\n'), QStringLiteral(" / "));
}

// Transparent parts come out white, as in the picture the brain gets of a real screen; dropping
// the alpha channel alone leaves the colour under it, black in most files.
QImage opaque(const QImage &picture) {
    if (!picture.hasAlphaChannel()) return picture.convertToFormat(QImage::Format_RGB32);
    QImage canvas(picture.size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    p.drawImage(0, 0, picture);
    return canvas;
}

} // namespace

// The path is taken by value, so the coroutine keeps its own copy; room and out are references and
// must outlive the task.
QCoro::Task<> run(Mailroom &room, QString path, QTextStream &out) {
    QImage image(path);
    if (image.isNull()) {
        line(out, {QStringLiteral("can't open"), path});
        co_return;
    }
    image = opaque(image);
    QElapsedTimer started;
    started.start();
    QCoro::Task<QStringList> reading = ScreenText::lines(image);
    const QStringList lines = co_await std::move(reading);
    line(out, {QStringLiteral("ocr lines:"), QString::number(lines.size()), seconds(started)});
    const QString words = lines.join(QLatin1Char('\n'));
    // Tested before a brain is chosen, so a list never reaches one.
    if (looksLikeInboxList(words)) {
        line(out, {QStringLiteral("inbox list: asks you to open an email")});
        co_return;
    }
    try {
        std::unique_ptr<Brain> brain;
        if (Platform::Env::isSet("IW_SCREEN_BASIC")) {
            brain = std::make_unique<BasicBrain>();
        } else {
            QCoro::Task<std::unique_ptr<Brain>> choosing = room.brain();
            brain = co_await std::move(choosing);
        }
        QCoro::Task<ScreenEmail> analysing =
            brain->analyzeScreen(words, image, QStringLiteral("Ana"), QStringLiteral("friendly"));
        const ScreenEmail email = co_await std::move(analysing);
        line(out, {QStringLiteral("brain:"), brain->name(), seconds(started)});
        line(out, {QStringLiteral("found:"), email.found ? QStringLiteral("true") : QStringLiteral("false"),
                   QStringLiteral("| from:"), email.from, QStringLiteral("| subject:"), email.subject});
        line(out, {QStringLiteral("summary:"), email.summary});
        for (const Reply &r : email.replies)
            line(out, {QStringLiteral("- [") + r.label + QLatin1Char(']'), flat(r.text)});
    } catch (...) {
        // A failure in choosing the brain or in its analysis becomes one printed line.
        line(out, {QStringLiteral("error:"), errorText(std::current_exception())});
    }
}

QCoro::Task<> run(Mailroom &room, QString path) {
    // Lives in this coroutine's frame, so the reference given to the other overload stays valid
    // while that one is suspended.
    auto out = std::make_shared<QTextStream>(stdout);
    out->setEncoding(QStringConverter::Utf8);
    co_await run(room, std::move(path), *out);
}

} // namespace EmailKit::ScreenTest
