#pragma once

#include <QByteArray>
#include <QList>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

// One character's strokes in writing order: the outline of each stroke and
// its median, the line along which the brush moves. Coordinates are in a
// 1024-unit square with y growing downwards (the data itself has y upwards
// with its baseline offset by 900; loading turns it over).
class StrokeData {
public:
    static constexpr double kSize = 1024.0;

    StrokeData() = default;
    StrokeData(QList<QPainterPath> strokes, QList<QPolygonF> medians)
        : m_strokes(std::move(strokes)), m_medians(std::move(medians)) {}

    // Parses {"strokes": [svg path, ...], "medians": [[[x, y], ...], ...]}.
    // Empty, with the reason in *error, when the text is not such data.
    static StrokeData fromJson(const QByteArray& json, QString* error = nullptr);
    // Reads "<folder>/<character>.json".
    static StrokeData load(const QString& folder, const QString& character,
                           QString* error = nullptr);
    static QString fileFor(const QString& folder, const QString& character);

    // An SVG path of absolute or relative M, L, H, V, Q, C and Z commands in
    // the data's own coordinates, turned over into ours. Sets *ok to false on
    // anything else.
    static QPainterPath parsePath(const QString& svg, bool* ok = nullptr);

    bool isEmpty() const { return m_strokes.isEmpty(); }
    int strokeCount() const { return int(m_strokes.size()); }
    const QList<QPainterPath>& strokes() const { return m_strokes; }
    const QList<QPolygonF>& medians() const { return m_medians; }

    // The data's point (x, y) in our coordinates.
    static QPointF fromData(double x, double y) { return {x, 900.0 - y}; }

private:
    QList<QPainterPath> m_strokes;
    QList<QPolygonF> m_medians;
};
