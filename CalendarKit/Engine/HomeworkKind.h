#pragma once
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace CalendarKit {

// What a homework item is; stored as its raw text.
enum class HomeworkKind { assignment, test, project };

QString toString(HomeworkKind kind);
// nullopt for anything but the exact raw texts.
std::optional<HomeworkKind> homeworkKindFromString(QStringView text);
QString label(HomeworkKind kind);
// Symbol name shown next to the item.
QString icon(HomeworkKind kind);
QList<HomeworkKind> allHomeworkKinds();

// The kind a title's words suggest: test words win over project words, anything else is homework.
HomeworkKind guessHomeworkKind(const QString &text);

} // namespace CalendarKit
