#pragma once
// How long the model's answers should be. The raw values are stored in the tool's data file.
#include <QList>
#include <QString>
#include <optional>

namespace ScreenKit {

enum class AnswerLength { short_, normal, detailed };

// In the order of the settings picker.
const QList<AnswerLength> &allAnswerLengths();
// The raw value ("short", "normal", "detailed"), which is also the id.
QString toString(AnswerLength length);
// Exactly a raw value (case-sensitive), else nullopt.
std::optional<AnswerLength> answerLengthFromString(const QString &text);
// The raw value with its first letter upper-cased.
QString label(AnswerLength length);
// The one sentence the system prompt carries for it.
QString instruction(AnswerLength length);

} // namespace ScreenKit
