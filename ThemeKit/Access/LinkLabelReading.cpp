/*
 * Gives a QLabel whose whole text is one link the accessible role, name, value and press action of
 * a link. The factory picks such labels by onlyLink(), and the object it makes calls the same
 * function again for its value and its press, so both follow the label's present text.
 */
#include "ThemeKit/Access/LinkLabelReading.h"

#include <QAccessibleWidget>
#include <QDesktopServices>
#include <QLabel>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>

namespace ThemeKit::LinkLabelReading {

namespace {

// The address of a label whose text is one link and nothing else; else empty.
QString onlyLink(const QLabel *label) {
    // The text may hold no tag of its own and href must be the only attribute, in double quotes; a
    // label written otherwise isn't matched and gets no Link.
    static const QRegularExpression one(
        QStringLiteral(R"re(^\s*<a\s+href\s*=\s*"([^"]*)"\s*>([^<]*)</a>\s*$)re"),
        QRegularExpression::CaseInsensitiveOption);
    if (label->textFormat() == Qt::PlainText) return {};
    const QRegularExpressionMatch m = one.match(label->text());
    if (!m.hasMatch() || m.captured(2).trimmed().isEmpty()) return {};
    // The captured address is still HTML source, so its entities are decoded here: "?a=1&amp;b=2"
    // becomes "?a=1&b=2".
    QTextDocument doc;
    doc.setHtml(m.captured(1));
    return doc.toPlainText();
}

class Link : public QAccessibleWidget {
public:
    explicit Link(QLabel *label)
        : QAccessibleWidget(label, QAccessible::Link) {}

    QLabel *label() const { return static_cast<QLabel *>(object()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            QString name = label()->accessibleName();
            if (name.isEmpty()) {
                QTextDocument doc;
                doc.setHtml(label()->text());
                name = doc.toPlainText().trimmed();
            }
            return name;
        }
        if (t == QAccessible::Value) return onlyLink(label());
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.linked = true;
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override {
        if (action != pressAction()) return;
        // Read anew, as the text may have changed since the factory ran; no longer one link, a
        // press does nothing.
        const QString address = onlyLink(label());
        if (address.isEmpty()) return;
        if (label()->openExternalLinks())
            QDesktopServices::openUrl(QUrl(address));
        else
            emit label()->linkActivated(address);
    }
};

} // namespace

QAccessibleInterface *factory(const QString &className, QObject *object) {
    if (className != QLatin1String("QLabel")) return nullptr;
    auto *label = qobject_cast<QLabel *>(object);
    if (!label || onlyLink(label).isEmpty()) return nullptr;
    return new Link(label);
}

} // namespace ThemeKit::LinkLabelReading
