#pragma once
// Panels of UI text drawn from tests/fixtures/screens/ocr-panels.json: several fonts and sizes, light and
// dark, a second column on some rows. The expected lines are in reading order, a row's two columns
// joined by the reader's three blanks.
#include <QFile>
#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace TextFixture {

struct Panel {
    QString font;
    int px;
    int weight;
    bool dark;
    QStringList lines;
};

inline QList<Panel> panels() {
    QFile f(QStringLiteral(HVN_FIXTURES "/screens/ocr-panels.json"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QList<Panel> out;
    for (const QJsonValue v : QJsonDocument::fromJson(f.readAll()).object().value("panels").toArray()) {
        const QJsonObject o = v.toObject();
        Panel p{o.value("font").toString(),
                o.value("px").toInt(),
                o.value("weight").toInt(),
                o.value("dark").toBool(),
                {}};
        for (const QJsonValue l : o.value("lines").toArray())
            p.lines.append(l.toString());
        out.append(p);
    }
    return out;
}

inline QStringList expectedLines(const QList<Panel> &list) {
    QStringList out;
    for (const Panel &p : list)
        for (const QString &l : p.lines)
            out.append(QString(l).replace(QLatin1Char('\t'), QStringLiteral("   ")));
    return out;
}

// Draws the panels one under the other from the top of the painter's area, `width` wide; returns the
// height used.
inline int paint(QPainter &painter, const QList<Panel> &list, int width, int top = 0) {
    int y = top;
    for (const Panel &p : list) {
        QFont font(p.font);
        font.setPixelSize(p.px);
        font.setWeight(QFont::Weight(p.weight));
        painter.setFont(font);
        const int lineHeight = int(p.px * 1.9);
        const int height = 20 + lineHeight * int(p.lines.size()) + 12;
        painter.fillRect(QRect(0, y, width, height),
                         p.dark ? QColor(0x1e, 0x1f, 0x24) : QColor(0xfb, 0xfb, 0xfd));
        painter.setPen(p.dark ? QColor(0xe8, 0xe8, 0xee) : QColor(0x1d, 0x1d, 0x1f));
        int baseline = y + 20 + p.px;
        for (const QString &line : p.lines) {
            const QStringList columns = line.split(QLatin1Char('\t'));
            painter.drawText(24, baseline, columns.at(0));
            if (columns.size() > 1) painter.drawText(width * 2 / 3, baseline, columns.at(1));
            baseline += lineHeight;
        }
        y += height;
    }
    return y - top;
}

inline QImage render(const QList<Panel> &list, int width = 1280) {
    int height = 0;
    {
        QImage scratch(width, 1, QImage::Format_RGB32);
        QPainter p(&scratch);
        height = paint(p, list, width);
    }
    QImage img(width, height, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint(p, list, width);
    return img;
}

// Levenshtein distance over characters.
inline int distance(const QString &a, const QString &b) {
    std::vector<int> row(size_t(b.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int up = row[size_t(j)];
            row[size_t(j)] =
                std::min({up + 1, row[size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row.back();
}

// 1 − edits / expected characters, over the lines joined by line feeds.
inline double accuracy(const QStringList &expected, const QStringList &got) {
    const QString e = expected.join(QLatin1Char('\n'));
    return e.isEmpty() ? 1.0 : 1.0 - double(distance(e, got.join(QLatin1Char('\n')))) / double(e.size());
}

} // namespace TextFixture
