/*
 * Maps each answer length to its stored word, its label and its prompt sentence. toString() is the
 * base: answerLengthFromString() compares against it and label() capitalises it, so changing a
 * word there changes both the picker and which stored data still reads.
 */
#include "ScreenKit/Core/AnswerLength.h"

namespace ScreenKit {

const QList<AnswerLength> &allAnswerLengths() {
    static const QList<AnswerLength> all{AnswerLength::short_, AnswerLength::normal, AnswerLength::detailed};
    return all;
}

QString toString(AnswerLength length) {
    switch (length) {
    case AnswerLength::short_:
        return QStringLiteral("short");
    case AnswerLength::normal:
        return QStringLiteral("normal");
    case AnswerLength::detailed:
        break;
    }
    return QStringLiteral("detailed");
}

std::optional<AnswerLength> answerLengthFromString(const QString &text) {
    // Searches the list above, so a length left out of that list would not read back even if
    // toString() knows it.
    for (const AnswerLength l : allAnswerLengths())
        if (toString(l) == text) return l;
    return std::nullopt;
}

QString label(AnswerLength length) {
    const QString raw = toString(length);
    return raw.left(1).toUpper() + raw.mid(1);
}

QString instruction(AnswerLength length) {
    switch (length) {
    case AnswerLength::short_:
        return QStringLiteral("Keep answers very short: a few sentences or up to 5 bullets.");
    case AnswerLength::normal:
        return QStringLiteral("Keep answers clear and to the point.");
    case AnswerLength::detailed:
        break;
    }
    return QStringLiteral("Give thorough, detailed answers, with examples when they help.");
}

} // namespace ScreenKit
