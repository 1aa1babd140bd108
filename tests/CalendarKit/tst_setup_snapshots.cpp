// Renders the setup sections, light and dark, into <build>/setup-snapshots/ for a person to look
// at: the small test school and the preset school, with a set of bell times and its lunch waves
// open.
#include "CalendarKit/Screens/Disclosure.h"
#include "CalendarKit/Setup/BellSection.h"
#include "CalendarKit/Setup/LunchWaveEditor.h"
#include "CalendarKit/Setup/RotationSection.h"
#include "CalendarKit/Setup/ScheduleEditor.h"
#include "CalendarKit/Setup/SchoolSection.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNSnapshot.h"
#include "tst_setup_fixture.h"

#include <QDir>
#include <QImage>
#include <QVBoxLayout>

using namespace CalendarKit;
using namespace SetupFixture;
using ThemeKit::ThemeAppearance;

namespace {
// Can be called for each picture, since mkpath also succeeds when the folder is already there.
QString outDir() {
    const QString dir = QStringLiteral(HVN_BUILD_DIR "/setup-snapshots");
    QDir().mkpath(dir);
    return dir;
}
} // namespace

class TstSetupSnapshots : public QObject {
    Q_OBJECT

private slots:
    // The name does two jobs: it becomes part of the file name, and its beginning and end choose
    // which sections are built. Sizes are in widget units, before the scale of 2.
    void sections_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("preset");
        QTest::addColumn<QSize>("size");
        QTest::newRow("school-rotation") << "school-rotation" << false << QSize(620, 560);
        QTest::newRow("school-rotation-one-day") << "school-rotation-one-day" << false << QSize(620, 360);
        QTest::newRow("bells") << "bells" << false << QSize(620, 760);
        QTest::newRow("bells-preset") << "bells-preset" << true << QSize(620, 1300);
    }
    void sections() {
        QFETCH(QString, name);
        QFETCH(bool, preset);
        QFETCH(QSize, size);
        for (const ThemeAppearance appearance : {ThemeAppearance::Light, ThemeAppearance::Dark}) {
            // An empty optional leaves the store with the preset school; otherwise the small test
            // school is put in the folder first.
            Folder folder(preset ? std::nullopt : std::optional<SchoolSetup>(school()));
            CalendarStore store;
            QWidget view;
            auto *col = new QVBoxLayout(&view);
            col->setContentsMargins(20, 20, 20, 20);
            col->setSpacing(20);
            if (name.startsWith("school-rotation")) {
                // The rotation is cut before the sections exist, so the picture shows how they
                // open with one day, not how they change to it.
                if (name.endsWith("one-day"))
                    store.update([](SchoolSetup &s) { s.rotation = {"Every day"}; });
                col->addWidget(new SchoolSection(store, &view));
                col->addWidget(new RotationSection(store, &view));
            } else {
                auto *bells = new BellSection(store, &view);
                col->addWidget(bells);
                const QUuid open = store.data().setup->regular().id;
                // The editor belongs to the schedule being edited, so this has to come before
                // openEditor() is used below.
                bells->setEditing(open);
                // Opens only the first period that has lunch waves, which keeps the picture within
                // its fixed height. With no such period, nothing is opened.
                for (const auto &row : bells->openEditor()->rows())
                    if (!row.lunches->waves().isEmpty()) {
                        row.lunches->group()->setExpanded(true);
                        break;
                    }
            }
            // Takes up the spare height, so the sections keep their natural size at the top.
            col->addStretch(1);
            view.setAutoFillBackground(true);
            ThemeKit::hvnTheme(&view, appearance);
            const QString file = outDir() + QStringLiteral("/%1-%2.png").arg(name, toString(appearance));
            // Without this a failed save could leave the picture of an earlier run in place for
            // the checks below.
            QFile::remove(file);
            QVERIFY(ThemeKit::HVNSnapshot::save(&view, QSizeF(size), file, 2));
            const QImage image(file);
            // At scale 2 a view of 620 by 560 becomes an image of 1240 by 1120 pixels.
            QCOMPARE(image.size(), size * 2);
            const bool dark = appearance == ThemeAppearance::Dark;
            // The 20 unit margin covers 40 pixels, so pixel (1, 1) is bare background. Its colour
            // shows whether the light or the dark theme was really used.
            QCOMPARE(image.pixelColor(1, 1).rgb(), ThemeKit::HVN::bg().resolve(dark).rgb());
        }
    }
};

HVN_SETUP_TEST_MAIN(TstSetupSnapshots)
#include "tst_setup_snapshots.moc"
