#pragma once
// One store for the whole school tool, so every screen sees the same data at once. Main thread only.
// Each change writes the whole file through a save file, so a crash never leaves half of one; the
// engine is rebuilt only when the set-up or the feed changed, not for homework or settings, which
// change far more often.
#include "CalendarKit/Engine/AppData.h"
#include "CalendarKit/Engine/DayKind.h"
#include "CalendarKit/Engine/Engine.h"
#include "CalendarKit/Store/CalTab.h"

#include <QObject>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace CalendarKit {

class CalendarStore : public QObject {
    Q_OBJECT
public:
    // Scratch stores (self-tests, snapshots) never write a file nor touch reminders.
    enum class Persistence { saves, scratch };

    explicit CalendarStore(Persistence persistence = Persistence::saves, QObject *parent = nullptr);

    const AppData &data() const { return m_data; }
    // The one assignment every change goes through.
    void setData(AppData data);
    // Changes a copy of the data in place and assigns it.
    void edit(const std::function<void(AppData &)> &change);

    // Absent while there is no set-up.
    std::shared_ptr<const Engine> engine() const { return m_engine; }

    CalTab tab() const { return m_tab; }
    void setTab(CalTab tab);
    Day selected() const { return m_selected; }
    void setSelected(const Day &day);
    Day month() const { return m_month; }
    void setMonth(const Day &day);

    QString folder() const { return m_folder; }
    QString filePath() const;
    bool saves() const { return m_persistence == Persistence::saves; }
    // True when construction put the preset school in.
    bool presetWasPutIn() const { return m_presetPutIn; }

    // The set-up with the feed's days off, short days and delays merged in.
    static SchoolSetup effective(SchoolSetup setup, const std::optional<FeedState> &feed);
    // No set-up, or the starter school exactly as it was made (ids and its year aside).
    static bool isBlank(const std::optional<SchoolSetup> &setup);
    // Moves an old typed-classes preset set-up into period-number mode; anything else stays.
    static void upgrade(SchoolSetup &setup);

    // Writes the whole file; a failure is told to the student (Platform::SaveNotice) and the data
    // stays as it is, for the next change to try again.
    void save();

    // Set-up edits and homework.
    void update(const std::function<void(SchoolSetup &)> &change);
    void setClass(const QString &label, const std::function<void(MyClass &)> &change);
    void setKind(DayKind kind, const Day &day, const QString &note);
    QList<Homework> openHomework() const;
    void addHomework(const QString &title, const QString &className, const Day &due,
                     std::optional<HomeworkKind> kind = std::nullopt);
    void toggle(const QUuid &id);
    void deleteHomework(const QUuid &id);
    Day suggestedDue(const QString &className) const;

    // Setup share code.
    static const QString codePrefix; // "BELLQUILL1:"
    std::optional<QString> setupCode(bool includeClasses) const;
    static std::optional<SchoolSetup> decode(const QString &code);
    bool use(const QString &code);

signals:
    // Each assigned value, before the change handling runs.
    void dataAssigned(const CalendarKit::AppData &value);
    void dataChanged();
    void engineChanged();
    void tabChanged();
    void selectedChanged();
    void monthChanged();

private:
    void changed(bool setupChanged);
    void rebuildEngine();
    // Why the file could not be written, or nullopt.
    std::optional<QString> write();

    Persistence m_persistence;
    AppData m_data;
    std::shared_ptr<const Engine> m_engine;
    CalTab m_tab = CalTab::today;
    Day m_selected;
    Day m_month;
    QString m_folder;
    std::optional<FeedState> m_lastFeed;
    bool m_presetPutIn = false;
    // The file existed but did not decode: it is moved aside before the first save.
    bool m_setAsideOnSave = false;
};

} // namespace CalendarKit
