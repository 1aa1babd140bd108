// The snapshot mode and the drop-down test of the school tool's self-tests. Both work on stores
// that never save, so the user's data file and reminders stay as they were.
#include "CalendarKit/Engine/Presets.h"
#include "CalendarKit/Screens/CalendarScreen.h"
#include "CalendarKit/Screens/MiniView.h"
#include "CalendarKit/Screens/OverlayView.h"
#include "CalendarKit/SelfTest/CalendarTests.h"
#include "CalendarKit/SelfTest/SampleSchool.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/Dropdown/HVNDropdown.h"
#include "ThemeKit/HVNSnapshot.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <memory>

namespace CalendarKit::CalendarTests {

namespace {

using Store = CalendarStore::Persistence;

// Due dates count from the real current day, so the sample never goes stale: -1 is yesterday, 0 is
// today.
Homework item(const QString &title, const QString &className, int dueIn, bool done = false) {
    return Homework{.title = title, .className = className, .due = Day::today().adding(dueIn), .done = done};
}

// The preset school with a student's classes, some of them two-part or different by day.
SchoolSetup tarrowbyWithClasses() {
    SchoolSetup setup = Presets::tarrowbyHigh();
    auto plain = [](const QString &name) { return MyClass{.name = name}; };
    auto minis = [](const QString &first, const QString &second) {
        return MyClass{.name = first, .minis = true, .secondMini = second};
    };
    // Period 3 is a plain Study Hall except on rotation days 0 and 2, where it splits into two
    // halves, so the screens also have to draw a class that changes by day.
    MyClass studyHall = plain(QStringLiteral("Study Hall"));
    studyHall.days = QMap<QString, ClassSlot>{
        {QStringLiteral("0"), ClassSlot{.name = QStringLiteral("Study Hall"),
                                        .minis = true,
                                        .secondMini = QStringLiteral("Study Hall")}},
        {QStringLiteral("2"), ClassSlot{.name = QStringLiteral("Bio Mini"),
                                        .minis = true,
                                        .secondMini = QStringLiteral("Flight")}},
    };
    setup.myClasses = {
        {QStringLiteral("1"), minis(QStringLiteral("Bio Mini"), QStringLiteral("Speech"))},
        {QStringLiteral("2"), plain(QStringLiteral("AP Calculus"))},
        {QStringLiteral("3"), studyHall},
        {QStringLiteral("4"), plain(QStringLiteral("Spanish 3"))},
        {QStringLiteral("5"), plain(QStringLiteral("Chemistry Honors"))},
        {QStringLiteral("6"), plain(QStringLiteral("US History"))},
        {QStringLiteral("7"), minis(QStringLiteral("Ceramics"), QStringLiteral("Health"))},
        {QStringLiteral("8"), plain(QStringLiteral("Spanish 3"))},
    };
    return setup;
}

// Keeps the event loop turning for that long, in steps of 50 ms.
void settle(qreal seconds) {
    // The time is turned into whole milliseconds, so 0.8 gives a deadline of 800 ms.
    const QDeadlineTimer deadline(qint64(std::lround(seconds * 1000)));
    while (!deadline.hasExpired()) {
        QEventLoop loop;
        // The timer ends this short loop, after which the deadline is looked at again. The
        // remaining time may reach 0 between the test above and this line, so at least 1 ms is
        // used.
        QTimer::singleShot(std::clamp<qint64>(deadline.remainingTime(), 1, 50), &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Qt's screen rectangles grow downwards from the top of the primary screen; the drop-down test
// reports them growing upwards from its bottom, as the tray's own coordinates do.
QRectF upward(const QRectF &r, qreal primaryBottom) {
    // The result's y is the distance from the primary screen's bottom up to the rectangle's lower
    // edge. With a bottom of 900, a bar at y 0 with height 24 becomes y 876, and its bottom() is
    // 900, the edge that is highest on the screen.
    return {r.x(), primaryBottom - r.y() - r.height(), r.width(), r.height()};
}

// Whole points, rounded outwards.
QRectF integral(const QRectF &r) {
    // The far edges are rounded up before the size is taken, so nothing is cut off: x 10.4 with
    // width 5.2 ends at 15.6 and becomes x 10 with width 6.
    const qreal left = std::floor(r.left()), top = std::floor(r.top());
    return {left, top, std::ceil(r.right()) - left, std::ceil(r.bottom()) - top};
}

// 312 → "312.0", 312.5 → "312.5".
QString decimal(qreal value) {
    // This format drops trailing zeros, so a whole number comes out without a point and gets ".0"
    // added. Text with an exponent is left alone, since the suffix would spoil it.
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
    return text;
}

QString describe(const QRectF &r) {
    // Rounded for the printout alone; the position checks use the exact rectangles.
    const QRectF i = integral(r);
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(decimal(i.x()), decimal(i.y()), decimal(i.width()), decimal(i.height()));
}

QString yesNo(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The panel's content as it is now, at twice its size in points; not written atomically.
bool picture(QWidget *view, const QSizeF &size, const QString &path) {
    // An empty size would give no image to paint on, so it counts as a failed picture.
    if (!view || size.isEmpty()) return false;
    QImage image(int(std::round(size.width() * 2)), int(std::round(size.height() * 2)),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return false;
    // With a ratio of 2 the painter works in points while the image holds twice as many pixels
    // each way: 360 points wide becomes 720 pixels. Set it before the painter is created.
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    view->render(&painter);
    // Painting has to be finished before the image is saved.
    painter.end();
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && image.save(&file, "PNG");
}

} // namespace

bool shot(QWidget *view, const QSizeF &size, const QString &path) {
    return ThemeKit::HVNSnapshot::save(view, size, path);
}

bool snapshots(CalendarStore &store, const QString &dir) {
    // Qt can't make even an offscreen window without a screen.
    if (!QGuiApplication::primaryScreen()) {
        print(QStringLiteral("✗ no screen to draw the pictures on"));
        print(QStringLiteral("snapshots saved in ") + dir);
        return false;
    }
    // A folder that can't be made shows up as pictures that can't be written.
    QDir().mkpath(dir);
    bool ok = true;
    // Takes ownership of the view and deletes it on return, so no screen is left listening when
    // the store is changed for the next picture. A failed picture is reported and the rest are
    // still drawn.
    auto draw = [&](QWidget *view, const QSizeF &size, const QString &name) {
        const std::unique_ptr<QWidget> owned(view);
        const QString path = dir + QLatin1Char('/') + name;
        if (!shot(view, size, path)) {
            print(QStringLiteral("✗ couldn't write ") + path);
            ok = false;
        }
    };

    store.edit([](AppData &data) {
        data.setup = sample();
        data.homework = {
            item(QStringLiteral("Lab report: reaction rates"), QStringLiteral("Chemistry"), 1),
            item(QStringLiteral("Annotate the short story"), QStringLiteral("Literature"), 2),
            item(QStringLiteral("Practice set 5.3"), QStringLiteral("Algebra II"), 4),
            item(QStringLiteral("Verb conjugation drill"), QStringLiteral("French"), -1),
            item(QStringLiteral("Scales, 15 minutes"), QStringLiteral("Music"), 0, true),
        };
    });
    // Sets both the chosen day and the month, so the pictures don't depend on where the store was
    // before.
    store.setSelected(Day::today());
    store.setMonth(Day::today());
    // The tab is set before the screen is built, and the file is named after the tab in lower
    // case.
    for (const CalTab tab : allCalTabs()) {
        store.setTab(tab);
        draw(new CalendarScreen(store), QSizeF(980, 700), toString(tab).toLower() + QStringLiteral(".png"));
    }
    draw(new MiniView(store, [](CalTab) {}), QSizeF(360, 640), QStringLiteral("menubar-popup.png"));

    // A fresh store, so nothing from the first sample reaches the preset school's pictures. It is
    // declared before the views that refer to it and outlives them.
    CalendarStore second(Store::scratch);
    second.edit([](AppData &data) {
        data.setup = tarrowbyWithClasses();
        Homework lab = item(QStringLiteral("Lab report"), QStringLiteral("Chemistry Honors"), 3);
        lab.externalID = QStringLiteral("sgy-1");
        // A test and a project are given their kinds here because item() has no parameter for
        // them.
        Homework test = item(QStringLiteral("Unit 4 test"), QStringLiteral("AP Calculus"), 4);
        test.setKind(HomeworkKind::test);
        Homework essay = item(QStringLiteral("Research essay"), QStringLiteral("English 10"), 9);
        essay.setKind(HomeworkKind::project);
        data.homework = {lab, test, essay,
                         item(QStringLiteral("Vocab practice"), QStringLiteral("Spanish 3"), 1)};
    });
    second.setTab(CalTab::setup);
    draw(new CalendarScreen(second), QSizeF(980, 1500), QStringLiteral("tarrowby-setup.png"));
    second.setTab(CalTab::today);
    draw(new CalendarScreen(second), QSizeF(980, 820), QStringLiteral("tarrowby-today.png"));
    second.setTab(CalTab::homework);
    draw(new CalendarScreen(second), QSizeF(980, 820), QStringLiteral("tarrowby-homework.png"));
    draw(new OverlayView(second), QSizeF(300, 58), QStringLiteral("overlay.png"));

    CalendarStore third(Store::scratch);
    // Default data holds no set-up, and that is the state in which the main screen shows its
    // welcome.
    third.setData(AppData());
    draw(new CalendarScreen(third), QSizeF(980, 700), QStringLiteral("welcome.png"));

    // Printed even after failures; the "✗ " lines above it and the return value tell whether the
    // set is complete.
    print(QStringLiteral("snapshots saved in ") + dir);
    return ok;
}

bool dropdownTest(const QString &prefix) {
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        print(QStringLiteral("FAIL no main screen to show the pop-up on"));
        print(QStringLiteral("FAIL dropdown"));
        return false;
    }
    // Converted to QRectF at once: its right() and bottom() are the true edges, while those of
    // QRect lie one less.
    const QRectF frame = screen->geometry();
    const QRectF visible = screen->availableGeometry();
    // As wide as a tray item and as tall as the top bar (nothing when there is none).
    const QRectF icon(frame.right() - 300, frame.top(), 140, std::max<qreal>(0, visible.top() - frame.top()));
    const qreal bottom = frame.bottom();

    // Two stores, one with nothing set up and one with a school and homework, so that the second
    // panel has more to show and must come out taller.
    CalendarStore storeA(Store::scratch);
    storeA.setData(AppData());
    CalendarStore storeB(Store::scratch);
    // Six assignments, due from today (n - 1 = 0) to five days ahead.
    storeB.edit([](AppData &data) {
        data.setup = sample();
        data.homework.clear();
        for (int n = 1; n <= 6; ++n)
            data.homework.append(
                item(QStringLiteral("Assignment %1").arg(n), QStringLiteral("Chemistry"), n - 1));
    });

    bool ok = true;
    // Shows one panel, checks where it is, saves its picture and closes it. It returns the panel's
    // height for the comparison at the end, or 0 when the panel never appeared; any failure clears
    // the shared ok.
    auto check = [&](const QString &name, CalendarStore &store) -> qreal {
        ThemeKit::HVNDropdown dropdown(360);
        // The panel gets a function that makes its content, not a finished view. The function
        // holds the store by reference, which works because both stores outlive the dropdown.
        dropdown.show(icon, screen, nullptr, [&store] { return new MiniView(store, [](CalTab) {}); });
        // The event loop must run for the panel to be shown and laid out; reading the frame
        // straight away could find nothing or an unfinished size.
        settle(0.8);
        const std::optional<QRect> shown = dropdown.frameForTest();
        if (!shown) {
            print(QStringLiteral("FAIL ") + name + QStringLiteral(": not shown"));
            ok = false;
            return 0;
        }
        const QRectF f = upward(QRectF(*shown), bottom);
        const QRectF i = upward(icon, bottom);
        const QRectF v = upward(visible, bottom);
        constexpr qreal tolerance = 0.5;
        // Upward rectangles: bottom() is the top edge.
        const bool below = f.bottom() <= i.top() + tolerance;
        // In upward rectangles top() is the lower edge, so this tests the lower edge and both
        // sides. The upper edge is covered by the test against the icon.
        const bool onScreen = f.top() >= v.top() - tolerance && f.left() >= v.left() - tolerance &&
                              f.right() <= v.right() + tolerance;
        // The panel need not be centred on the icon, since it may have to shift to stay on the
        // screen; it is enough that the icon's middle lies within its width.
        const qreal middle = i.center().x();
        const bool under = f.left() <= middle && middle <= f.right();
        print(name + QStringLiteral(": icon ") + describe(i) + QStringLiteral("  pop-up ") + describe(f) +
              QStringLiteral("  below icon: ") + yesNo(below) + QStringLiteral("  under icon: ") +
              yesNo(under) + QStringLiteral("  on screen: ") + yesNo(onScreen));
        if (!below || !under || !onScreen) ok = false;
        const QString path = prefix + QLatin1Char('-') + name + QStringLiteral(".png");
        // Taken while the panel is still open, because its view is needed. Flipping the rectangle
        // changes its position but not its size, so f serves here as well.
        if (!picture(dropdown.viewForTest(), f.size(), path)) {
            print(QStringLiteral("FAIL ") + name + QStringLiteral(": couldn't write ") + path);
            ok = false;
        }
        dropdown.close();
        // Lets the closing run its course before the next panel is opened.
        settle(0.2);
        return f.height();
    };

    const qreal hA = check(QStringLiteral("not-set-up"), storeA);
    const qreal hB = check(QStringLiteral("set-up"), storeB);
    // Strictly taller, so equal heights fail. If the first panel never appeared, hA is 0 and this
    // test can hold, but ok is already false and the result is still FAIL; if the second is the
    // missing one, hB is 0 and the lines below report it.
    if (hB > hA) {
        print(ok ? QStringLiteral("PASS dropdown") : QStringLiteral("FAIL dropdown"));
        return ok;
    }
    print(QStringLiteral("FAIL the pop-up didn't grow with more content (") + decimal(hA) +
          QStringLiteral(" vs ") + decimal(hB) + QStringLiteral(")"));
    print(QStringLiteral("FAIL dropdown"));
    return false;
}

} // namespace CalendarKit::CalendarTests
