#include "pad/WritingPad.h"

#include "controls/Fonts.h"
#include "state/AppPaths.h"

#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>

namespace {
constexpr int kPadWidth = 393;
constexpr int kPadHeight = 368;
constexpr int kStrokeWidth = 15;
const QColor kStrokeColor{255, 0, 0};

// The checking modes.
constexpr int kGridSide = 360;
const QColor kGridLine{215, 120, 120};
const QColor kGridGuide{235, 175, 175};
const QColor kOutline{212, 212, 218};
const QColor kHint{0, 160, 60};
const QColor kMessage{190, 0, 0};
const QColor kNote{110, 110, 110};
constexpr qint64 kFillMs = 150; // an accepted stroke fills in this long
constexpr qint64 kFadeMs = 350; // rejected ink fades this long
constexpr qint64 kMessageMs = 1600;
constexpr int kTickMs = 16;
constexpr double kFillReach = 160; // data units either side of the median the fill sweeps

// The first part of a line, up to a share of its length.
QPolygonF lineUpTo(const QPolygonF& line, double share) {
    double total = 0;
    for (qsizetype i = 1; i < line.size(); ++i)
        total += QLineF(line[i - 1], line[i]).length();
    double left = total * share;
    QPolygonF out;
    if (line.isEmpty())
        return out;
    out << line.first();
    for (qsizetype i = 1; i < line.size() && left > 0; ++i) {
        const QLineF seg(line[i - 1], line[i]);
        if (seg.length() <= left) {
            out << line[i];
            left -= seg.length();
        } else {
            out << seg.pointAt(left / seg.length());
            left = 0;
        }
    }
    return out;
}

} // namespace

PadCanvas::PadCanvas(WritingPad* pad)
    : QWidget(pad), m_pad(pad), m_image(kPadWidth, kPadHeight, QImage::Format_RGB32) {
    setObjectName(QStringLiteral("Image1"));
    setGeometry(0, 0, kPadWidth, kPadHeight);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_image.fill(Qt::white);
}

void PadCanvas::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.drawImage(e->rect(), m_image, e->rect());
    m_pad->paintOverlay(p, e->rect());
}

void PadCanvas::mousePressEvent(QMouseEvent* e) {
    emit mouseDown(e->button(), e->position().toPoint());
}

void PadCanvas::mouseDoubleClickEvent(QMouseEvent* e) {
    emit mouseDown(e->button(), e->position().toPoint());
}

void PadCanvas::mouseMoveEvent(QMouseEvent* e) {
    emit mouseMoved(e->position().toPoint());
}

void PadCanvas::mouseReleaseEvent(QMouseEvent* e) {
    emit mouseUp(e->button(), e->position().toPoint());
}

WritingPad::WritingPad(QWidget* parent) : QFrame(parent), m_canvas(new PadCanvas(this)) {
    setObjectName(QStringLiteral("Panel1"));
    m_font = Fonts::font(Fonts::kKai, 12);
    m_ticker.setInterval(kTickMs);
    connect(&m_ticker, &QTimer::timeout, this, &WritingPad::tick);
    m_clock.start();
}

WritingPad::~WritingPad() = default;

const QImage& WritingPad::image() const {
    return m_canvas->image();
}

void WritingPad::frameRect() {
    m_penWidth = 1;
    QPainter p(&m_canvas->image());
    p.setPen(QPen(m_penColor, 1));
    p.setBrush(Qt::white);
    // The whole bitmap: white inside, a 1-pixel line in the pen's colour round it.
    p.drawRect(0, 0, kPadWidth - 1, kPadHeight - 1);
}

void WritingPad::clear() {
    frameRect();
    if (checking()) {
        // Starts the character over.
        m_check.restart();
        m_fill.stroke = -1;
        m_fades.clear();
        m_message.clear();
        m_inkLive = false;
        drawBase();
    }
    m_canvas->update();
}

void WritingPad::showCharacter(const QString& text, bool store) {
    if (store)
        m_caption = text;
    if (checking()) {
        m_penWidth = 1;
        prepare(text);
        if (isHidden())
            show();
        return;
    }
    m_checkText = text;
    frameRect();
    m_font = Fonts::font(Fonts::kKai, 333);
    {
        QPainter p(&m_canvas->image());
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(m_font);
        p.setPen(m_fontColor);
        const QFontMetrics fm(m_font);
        p.drawText(QPoint(20, 20 + fm.ascent()), text);
        m_penPos = QPoint(20 + fm.horizontalAdvance(text), 20);
    }
    m_canvas->update();
    if (isHidden())
        show();
}

void WritingPad::previewCharacter(const QString& text) {
    if (!checking())
        showCharacter(text);
}

void WritingPad::setMode(PadMode mode) {
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_ticker.stop();
    m_fill.stroke = -1;
    m_fades.clear();
    m_message.clear();
    m_note.clear();
    m_inkLive = false;
    if (checking()) {
        prepare(m_checkText);
    } else {
        // Back to the plain pad, showing what the learner last looked at.
        showCharacter(m_checkText, false);
    }
}

void WritingPad::setLeniency(Leniency leniency) {
    m_check.setLeniency(leniency);
}

QRect WritingPad::gridRect() const {
    return QRect((kPadWidth - kGridSide) / 2, (kPadHeight - kGridSide) / 2, kGridSide, kGridSide);
}

QTransform WritingPad::dataToCanvas() const {
    const QRect g = gridRect();
    const double k = g.width() / StrokeData::kSize;
    return QTransform(k, 0, 0, k, g.x(), g.y());
}

QTransform WritingPad::strokeTransform() const {
    if (m_mode != PadMode::Memory)
        return dataToCanvas();
    const Grading::Placement p = m_check.placement();
    return QTransform(p.scale, 0, 0, p.scale, p.shift.x(), p.shift.y()) * dataToCanvas();
}

void WritingPad::prepare(const QString& character) {
    m_checkText = character;
    m_fill.stroke = -1;
    m_fades.clear();
    m_message.clear();
    m_note.clear();
    m_inkLive = false;
    m_ink.clear();
    StrokeData data;
    if (!character.isEmpty()) {
        if (!m_strokes.isOpen() && !m_strokes.open(AppPaths::strokeFile())) {
            m_note = m_strokes.error() == u"missing"
                         ? QStringLiteral("找不到笔画数据，不能检查笔画")
                         : QStringLiteral("笔画数据已损坏，不能检查笔画");
        } else {
            QString why;
            data = m_strokes.load(character, &why);
            if (data.isEmpty())
                m_note = (why == u"no stroke data"
                              ? QStringLiteral("没有“%1”的笔画数据，不能检查笔画")
                              : QStringLiteral("“%1”的笔画数据已损坏，不能检查笔画"))
                             .arg(character);
        }
    }
    m_check.start(character, data);
    drawBase();
}

void WritingPad::drawBase() {
    m_base = QImage(kPadWidth, kPadHeight, QImage::Format_RGB32);
    QPainter p(&m_base);
    p.setPen(QPen(m_penColor, 1));
    p.setBrush(Qt::white);
    p.drawRect(0, 0, kPadWidth - 1, kPadHeight - 1);

    // 米字格: the square, and dashed lines across, down and corner to corner.
    const QRectF g = QRectF(gridRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    QPen guide(kGridGuide, 1, Qt::DashLine);
    p.setPen(guide);
    p.drawLine(QLineF(g.left(), g.center().y(), g.right(), g.center().y()));
    p.drawLine(QLineF(g.center().x(), g.top(), g.center().x(), g.bottom()));
    p.drawLine(QLineF(g.topLeft(), g.bottomRight()));
    p.drawLine(QLineF(g.topRight(), g.bottomLeft()));
    p.setPen(QPen(kGridLine, 1.5));
    p.drawRect(g);

    if (m_mode == PadMode::Trace) {
        if (m_check.hasData()) {
            p.save();
            p.setTransform(dataToCanvas());
            p.setPen(Qt::NoPen);
            p.setBrush(kOutline);
            for (const QPainterPath& s : m_check.data().strokes())
                p.drawPath(s);
            p.restore();
        } else if (!m_checkText.isEmpty()) {
            // Without stroke data the typeface's character can still be traced.
            p.setFont(Fonts::font(Fonts::kKai, int(gridRect().height() * 0.9)));
            p.setPen(kOutline);
            p.drawText(gridRect(), Qt::AlignCenter, m_checkText);
        }
    }
    p.end();
    m_canvas->image() = m_base;
    m_canvas->update();
}

void WritingPad::settleFill() {
    if (m_fill.stroke < 0)
        return;
    const QPainterPath& outline = m_check.data().strokes().at(m_fill.stroke);
    for (QImage* img : {&m_base, &m_canvas->image()}) {
        QPainter p(img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(m_fill.transform);
        p.setPen(Qt::NoPen);
        p.setBrush(m_fontColor);
        p.drawPath(outline);
    }
    m_fill.stroke = -1;
    m_canvas->update();
}

void WritingPad::tick() {
    const qint64 now = m_clock.elapsed();
    if (m_fill.stroke >= 0 && now - m_fill.startMs >= kFillMs)
        settleFill();
    m_fades.removeIf([now](const Fade& f) { return now - f.startMs >= kFadeMs; });
    if (!m_message.isEmpty() && now - m_messageMs >= kMessageMs)
        m_message.clear();
    if (m_fill.stroke < 0 && m_fades.isEmpty() && m_message.isEmpty())
        m_ticker.stop();
    m_canvas->update();
}

void WritingPad::strokeStart(bool& penDown, const QPoint& at) {
    penDown = true;
    m_penPos = at;
    m_penColor = kStrokeColor;
    m_penWidth = kStrokeWidth;
    if (checking()) {
        settleFill();
        m_ink = QPolygon{at};
        m_inkLive = true;
        m_strokeStartMs = m_clock.elapsed();
    }
}

void WritingPad::strokeTo(const bool& penDown, const QPoint& to) {
    if (!penDown || (checking() && !m_inkLive))
        return;
    {
        QPainter p(&m_canvas->image());
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_penColor, m_penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(m_penPos, to);
    }
    const int r = m_penWidth / 2 + 2;
    m_canvas->update(QRect(m_penPos, to).normalized().adjusted(-r, -r, r, r));
    m_penPos = to;
    if (checking())
        m_ink << to;
}

void WritingPad::strokeEnd(bool& penDown) {
    penDown = false;
    m_penColor = QColor(0, 0, 0);
    if (checking() && m_inkLive) {
        m_inkLive = false;
        finishStroke();
    }
}

void WritingPad::finishStroke() {
    // Without a check the ink stays, as on the free pad.
    if (!m_check.hasData() || m_check.isFinished())
        return;
    const QTransform toData = dataToCanvas().inverted();
    QPolygonF points(m_ink.size());
    for (qsizetype i = 0; i < m_ink.size(); ++i)
        points[i] = toData.map(QPointF(m_ink[i]));
    const qint64 now = m_clock.elapsed();
    const WritingCheck::Outcome out = m_check.strokeDone(points, m_strokeStartMs, now);
    // The ink goes in every case: filled in, faded or, for a click, just gone.
    QImage& image = m_canvas->image();
    const QRect inked = m_ink.boundingRect()
                            .adjusted(-kStrokeWidth, -kStrokeWidth, kStrokeWidth, kStrokeWidth)
                            .intersected(image.rect());
    Fade fade{QImage(inked.size(), QImage::Format_ARGB32_Premultiplied), inked.topLeft(), now};
    if (out.kind == WritingCheck::Outcome::Rejected) {
        // Drawing wide translucent lines on every frame is slow; the ink's own
        // pixels, faded as a picture, are cheap.
        for (int y = 0; y < inked.height(); ++y) {
            const QRgb* drawn = reinterpret_cast<const QRgb*>(image.constScanLine(inked.y() + y));
            const QRgb* under = reinterpret_cast<const QRgb*>(m_base.constScanLine(inked.y() + y));
            QRgb* to = reinterpret_cast<QRgb*>(fade.ink.scanLine(y));
            for (int x = 0; x < inked.width(); ++x) {
                const QRgb c = drawn[inked.x() + x];
                to[x] = c == under[inked.x() + x] ? 0 : (c | 0xff000000);
            }
        }
    }
    image = m_base;
    switch (out.kind) {
    case WritingCheck::Outcome::Ignored:
        break;
    case WritingCheck::Outcome::Accepted:
        m_fill = {out.stroke, strokeTransform(), now};
        m_ticker.start();
        break;
    case WritingCheck::Outcome::Rejected:
        m_fades << fade;
        if (out.reason == Grading::Reason::Direction)
            m_message = QStringLiteral("方向反了");
        else if (out.reason == Grading::Reason::Order)
            m_message = QStringLiteral("笔顺不对");
        m_messageMs = now;
        m_ticker.start();
        break;
    }
    m_ink.clear();
    m_canvas->update();
    if (out.finished)
        emit written(m_check.result(m_mode));
}

void WritingPad::paintOverlay(QPainter& p, const QRect&) const {
    if (!checking())
        return;
    const qint64 now = m_clock.elapsed();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    if (m_fill.stroke >= 0) {
        // The stroke fills in along its median, from its start.
        const double t = std::clamp(double(now - m_fill.startMs) / kFillMs, 0.0, 1.0);
        p.save();
        p.setTransform(m_fill.transform, true);
        QPainterPathStroker sweep;
        sweep.setWidth(2 * kFillReach);
        sweep.setCapStyle(Qt::RoundCap);
        QPainterPath along;
        const QPolygonF part = lineUpTo(m_check.data().medians().at(m_fill.stroke), t);
        along.addPolygon(part.size() > 1 ? part : QPolygonF{part.value(0), part.value(0)});
        if (t < 1)
            p.setClipPath(sweep.createStroke(along));
        p.setPen(Qt::NoPen);
        p.setBrush(m_fontColor);
        p.drawPath(m_check.data().strokes().at(m_fill.stroke));
        p.restore();
    }

    for (const Fade& f : m_fades) {
        const double left = 1.0 - std::clamp(double(now - f.startMs) / kFadeMs, 0.0, 1.0);
        p.setOpacity(left * 0.8);
        p.drawImage(f.at, f.ink);
    }
    p.setOpacity(1);

    const int due = m_check.nextStroke();
    if (m_check.hasData() && !m_check.isFinished() && m_check.hintShown(due)) {
        // Where the stroke starts and which way it goes.
        const QTransform t = strokeTransform();
        const QPolygonF median = t.map(m_check.data().medians().at(due));
        double length = 0;
        for (qsizetype i = 1; i < median.size(); ++i)
            length += QLineF(median[i - 1], median[i]).length();
        const QPolygonF arrow = lineUpTo(median, std::min(1.0, std::max(0.45, 40.0 / length)));
        QColor c = kHint;
        p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(arrow);
        if (arrow.size() > 1) {
            const QLineF tip(arrow.last(), arrow.at(arrow.size() - 2));
            QLineF a = tip.unitVector();
            a.setLength(12);
            QLineF b = a;
            a.setAngle(tip.angle() + 28);
            b.setAngle(tip.angle() - 28);
            p.drawLine(a);
            p.drawLine(b);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(median.first(), 7, 7);
    }

    const QRect g = gridRect();
    if (!m_message.isEmpty()) {
        // A face and size the window already uses: a new one takes milliseconds to load.
        p.setFont(Fonts::font(Fonts::kKai, 19, true));
        p.setPen(kMessage);
        p.drawText(g.adjusted(0, 0, 0, -10), Qt::AlignHCenter | Qt::AlignBottom, m_message);
    }
    if (!m_note.isEmpty()) {
        p.setFont(Fonts::font(Fonts::kSong, 14));
        p.setPen(kNote);
        p.drawText(g.adjusted(4, 0, -4, -6), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap,
                   m_note);
    }
    p.restore();
}

void WritingPad::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        m_pressed = true;
}

void WritingPad::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    const bool click = m_pressed && rect().contains(e->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked();
}
