#include "ClipRenderer.h"

#include <QFont>
#include <QLineF>
#include <QPainter>
#include <QPainterPathStroker>

#include <cmath>

namespace {

constexpr int kGridSide = 141;
constexpr QColor kPaper(0xFF, 0xFC, 0xF4);
constexpr QColor kGridLine(0xE8, 0xB4, 0xAC);
constexpr QColor kGridFaint(0xF4, 0xDE, 0xD8);
constexpr QColor kGhost(0xE4, 0xE0, 0xD8);
constexpr QColor kInk(0x1E, 0x22, 0x30);
constexpr QColor kWriting(0xC8, 0x28, 0x1E);

// Brush width along the median, wide enough to cover any stroke.
constexpr double kBrush = 150.0;
constexpr int kLeadInMs = 150;
constexpr int kGapMs = 60;
constexpr int kMaxWritingMs = 1700;

QRectF gridRect() {
    return QRectF((ClipRenderer::kWidth - kGridSide) / 2.0,
                  (ClipRenderer::kHeight - kGridSide) / 2.0, kGridSide, kGridSide);
}

double lengthOf(const QPolygonF& p) {
    double sum = 0;
    for (qsizetype i = 1; i < p.size(); ++i)
        sum += QLineF(p[i - 1], p[i]).length();
    return sum;
}

// The first `length` units of the median.
QPainterPath medianPrefix(const QPolygonF& m, double length) {
    QPainterPath path(m.first());
    if (m.size() == 1) {
        path.lineTo(m.first() + QPointF(0.01, 0));
        return path;
    }
    double left = length;
    for (qsizetype i = 1; i < m.size() && left > 0; ++i) {
        const QLineF seg(m[i - 1], m[i]);
        if (seg.length() <= left) {
            path.lineTo(m[i]);
            left -= seg.length();
        } else {
            path.lineTo(seg.pointAt(left / seg.length()));
            left = 0;
        }
    }
    return path;
}

void drawCharacterFromFont(QPainter& p, const QString& character, const QRectF& box,
                           QColor colour) {
    QFont font(QString::fromLatin1(ClipRenderer::kFontFamily));
    font.setPixelSize(int(box.height() * 0.86));
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, character);
}

} // namespace

namespace ClipRenderer {

QTransform dataToPicture() {
    const QRectF r = gridRect().adjusted(5, 5, -5, -5);
    const double s = r.width() / StrokeData::kSize;
    return QTransform(s, 0, 0, s, r.left(), r.top());
}

StrokeTiming strokeTiming(const StrokeData& data) {
    StrokeTiming t;
    QList<double> spans;
    double total = 0;
    for (const QPolygonF& m : data.medians()) {
        // A short stroke still takes a moment; a long one takes longer.
        const double ms = 140.0 + lengthOf(m) / StrokeData::kSize * 420.0;
        spans << ms;
        total += ms + kGapMs;
    }
    const double scale = total > kMaxWritingMs ? kMaxWritingMs / total : 1.0;
    double at = kLeadInMs;
    for (double ms : spans) {
        t.startMs << int(std::lround(at));
        at += ms * scale;
        t.endMs << int(std::lround(at));
        at += kGapMs * scale;
    }
    return t;
}

QImage grid() {
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(kPaper);
    QPainter p(&img);
    // Lines on whole pixels stay sharp and cheap to compress.
    const QRect r = gridRect().toRect();
    const int cx = r.left() + r.width() / 2, cy = r.top() + r.height() / 2;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kGridFaint, 1.0));
    p.drawLine(QLineF(r.topLeft(), r.bottomRight() + QPointF(1, 1)));
    p.drawLine(QLineF(QPointF(r.right() + 1, r.top()), QPointF(r.left(), r.bottom() + 1)));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawLine(cx, r.top(), cx, r.bottom());
    p.drawLine(r.left(), cy, r.right(), cy);
    p.setPen(QPen(kGridLine, 1.0));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.drawRect(r.adjusted(1, 1, -2, -2));
    return img;
}

CharacterPainter::CharacterPainter(const StrokeData& data, const QString& character)
    : m_data(data), m_character(character), m_timing(strokeTiming(data)) {
    m_base = grid();
    QPainter p(&m_base);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_data.isEmpty()) {
        drawCharacterFromFont(p, character, gridRect(), kInk);
        return;
    }
    p.setTransform(dataToPicture());
    for (const QPainterPath& s : m_data.strokes())
        p.fillPath(s, kGhost);
    m_finished << m_base;
}

QImage CharacterPainter::withFinished(int count) {
    while (m_finished.size() <= count) {
        QImage next = m_finished.last();
        QPainter p(&next);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(dataToPicture());
        p.fillPath(m_data.strokes().at(m_finished.size() - 1), kInk);
        p.end();
        m_finished << next;
    }
    return m_finished.at(count);
}

QImage CharacterPainter::frame(int ms) {
    if (m_data.isEmpty())
        return m_base;
    int done = 0;
    while (done < m_data.strokeCount() && m_timing.endMs.at(done) <= ms)
        ++done;
    QImage img = withFinished(done);
    if (done == m_data.strokeCount() || ms <= m_timing.startMs.at(done))
        return img;

    // The stroke being written: the brush along its median so far, cut to
    // the stroke's outline.
    const double f = double(ms - m_timing.startMs.at(done)) /
                     qMax(1, m_timing.endMs.at(done) - m_timing.startMs.at(done));
    const QPolygonF& median = m_data.medians().at(done);
    QImage layer(img.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter lp(&layer);
    lp.setRenderHint(QPainter::Antialiasing);
    lp.setTransform(dataToPicture());
    lp.setPen(QPen(kWriting, kBrush, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    lp.drawPath(medianPrefix(median, f * lengthOf(median)));
    lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    lp.fillPath(m_data.strokes().at(done), Qt::black);
    lp.end();
    QPainter p(&img);
    p.drawImage(0, 0, layer);
    return img;
}

QImage linePicture(const QStringList& characters, int current) {
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(kPaper);
    const int n = qMax(1, int(characters.size()));
    const int rows = n <= 4 ? 1 : 2;
    const int cols = (n + rows - 1) / rows;
    const double cell = qMin(58.0, qMin((kWidth - 6.0) / cols, (kHeight - 6.0) / rows));
    const double left = (kWidth - cell * cols) / 2.0;
    const double top = (kHeight - cell * rows) / 2.0;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (int i = 0; i < characters.size(); ++i) {
        const QRectF box(left + (i % cols) * cell, top + (i / cols) * cell, cell, cell);
        const QRectF inner = box.adjusted(1.5, 1.5, -1.5, -1.5);
        p.setPen(QPen(i == current ? kWriting : kGridFaint, i == current ? 1.5 : 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(inner);
        const QColor colour = i == current
                                  ? kWriting
                                  : (current >= 0 && i < current ? kInk : QColor(0x70, 0x70, 0x78));
        drawCharacterFromFont(p, characters.at(i), inner, colour);
    }
    return img;
}

} // namespace ClipRenderer
