#pragma once
// A text label in a palette colour that follows the appearance (opacity goes into the colour's
// alpha), optionally upper-cased and elided to one line.
#include "ThemeKit/HVNColor.h"

#include <QLabel>
#include <QVarLengthArray>

namespace ThemeKit {

class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(const QString &text = {}, QWidget *parent = nullptr);
    Label(const QString &text, const QFont &font, const HVNColor &color, QWidget *parent = nullptr);

    // The text as given; text() is what is shown.
    QString fullText() const { return m_text; }
    // Does nothing when the text is unchanged (keeps selection and layout still).
    void setText(const QString &text);

    HVNColor color() const { return m_color; }
    void setColor(const HVNColor &color);
    void setUpperCase(bool upper);
    // One line, elided to the width it gets (ElideNone: the plain label).
    void setElideMode(Qt::TextElideMode mode);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString shownText() const;
    void refreshText();
    void refreshColor();

    QString m_text;
    HVNColor m_color;
    bool m_upper = false;
    Qt::TextElideMode m_elide = Qt::ElideNone;
    bool m_inPaletteChange = false;

    // Layouts ask a wrapped label for its height at the same few widths again and again, and
    // QLabel shapes the whole text each time.
    struct HeightsFor {
        QString text;
        QFont font;
        int format = 0;
        QMargins margins;
        int margin = 0;
        int indent = 0;
        int frame = 0;
        Qt::Alignment alignment;
        bool operator==(const HeightsFor &) const = default;
    };
    mutable HeightsFor m_heightsFor;
    mutable QVarLengthArray<std::pair<int, int>, 4> m_heights;
};

} // namespace ThemeKit
