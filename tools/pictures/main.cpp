// Draws the study page's pictures: the landscape behind the page, the row
// strip, the plank and column button faces and the window icon; and the
// desktop icons in every size, with a scalable one.
//
//   make_pictures <output folder>
//   make_pictures --icons <icon folder> <icon name>
//   make_pictures --pixels <picture> <output file>
//
// The program keeps its pictures compiled in as pixels (--pixels), so that
// showing them costs no decoding: a 16-byte header of four little-endian
// 32-bit numbers (width, height, bytes per line, QImage::Format), then the
// rows, 32 bits a pixel in the byte order of the machine that builds.
//
// Everything is painted from code with a fixed-seed generator, so every run
// writes the same files.

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Small deterministic generator; std distributions differ between libraries.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed ? seed : 1) {}
    std::uint64_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    double unit() { return double(next() >> 11) / double(1ull << 53); }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    bool chance(double p) { return unit() < p; }

private:
    std::uint64_t state_;
};

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// The program treats the bottom-left pixel's colour as see-through.
const QColor kKey(255, 0, 255);

// Layout of the page, in picture coordinates of background.jpg.
const std::array<QRect, 5> kPlanks = {QRect(24, 142, 169, 39), QRect(25, 235, 169, 39),
                                      QRect(24, 328, 169, 39), QRect(22, 421, 169, 39),
                                      QRect(24, 513, 169, 39)};
const std::array<QRect, 2> kArrows = {QRect(0, 136, 33, 33), QRect(0, 514, 33, 33)};
const std::array<int, 8> kColumnX = {343, 407, 470, 535, 597, 661, 725, 789};
const std::array<int, 8> kColumnW = {59, 59, 58, 59, 59, 60, 59, 59};
constexpr int kStripX = 339;
constexpr int kPostX = 104; // the sign post stands between the bottom labels
constexpr int kPostW = 17;

// A smooth ridge line made of a few sine waves.
struct Ridge {
    double base;
    std::vector<std::array<double, 3>> waves; // amplitude, frequency, phase

    Ridge(double base_, Rng& rng, int count, double amplitude, double frequency) : base(base_) {
        for (int i = 0; i < count; ++i) {
            waves.push_back({amplitude * rng.range(0.4, 1.0) / (1 + i * 0.6),
                             frequency * (1 + i * rng.range(0.8, 1.6)), rng.range(0, 2 * kPi)});
        }
    }
    double at(double x) const {
        double y = base;
        for (const auto& w : waves)
            y += w[0] * std::sin(w[1] * x + w[2]);
        return y;
    }
};

QPainterPath ridgeArea(const Ridge& ridge, double left, double right, double bottom) {
    QPainterPath path;
    path.moveTo(left, bottom);
    for (double x = left; x <= right; x += 4)
        path.lineTo(x, ridge.at(x));
    path.lineTo(right, ridge.at(right));
    path.lineTo(right, bottom);
    path.closeSubpath();
    return path;
}

// ---------------------------------------------------------------- wood

void paintWood(QPainter& p, const QPainterPath& shape, const QRectF& box, Rng& rng,
               const QColor& border, double borderWidth) {
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0.0, QColor(250, 178, 88));
    fill.setColorAt(0.45, QColor(238, 148, 60));
    fill.setColorAt(1.0, QColor(212, 116, 42));
    p.fillPath(shape, fill);

    p.save();
    p.setClipPath(shape);
    // Grain: long, gently wavy lines that bend round the knots.
    // The knot sits towards one end, away from the button's text.
    const double along = rng.chance(0.5) ? rng.range(0.12, 0.24) : rng.range(0.76, 0.88);
    const QPointF knot(box.left() + box.width() * along,
                       box.top() + box.height() * rng.range(0.4, 0.6));
    const double knotR = box.height() * 0.12;
    for (double y = box.top() + 2.5; y < box.bottom(); y += rng.range(2.6, 4.2)) {
        QPainterPath grain;
        const double phase = rng.range(0, 2 * kPi);
        const double amp = rng.range(0.3, 1.0);
        for (double x = box.left() - 2; x <= box.right() + 2; x += 3) {
            double dy = amp * std::sin(x * 0.045 + phase);
            const double dx = x - knot.x();
            const double d = y - knot.y();
            const double bend = std::exp(-(dx * dx) / (2 * 14.0 * 14.0));
            dy += (d >= 0 ? 1 : -1) * bend * knotR * 0.9 * std::exp(-std::abs(d) / 8.0);
            if (x <= box.left() - 2)
                grain.moveTo(x, y + dy);
            else
                grain.lineTo(x, y + dy);
        }
        const int alpha = int(rng.range(35, 90));
        p.setPen(QPen(QColor(165, 82, 24, alpha), rng.range(0.6, 1.2)));
        p.drawPath(grain);
    }
    // The knot itself.
    for (int ring = 0; ring < 3; ++ring) {
        p.setPen(QPen(QColor(150, 72, 22, 90 - ring * 25), 0.9));
        p.setBrush(ring == 0 ? QBrush(QColor(176, 90, 32, 110)) : QBrush(Qt::NoBrush));
        const double r = knotR * (0.4 + ring * 0.4);
        p.drawEllipse(knot, r * 1.7, r);
    }
    // Light from above, shade below.
    QLinearGradient shine(box.topLeft(), box.bottomLeft());
    shine.setColorAt(0.0, QColor(255, 240, 200, 120));
    shine.setColorAt(0.25, QColor(255, 240, 200, 0));
    shine.setColorAt(0.75, QColor(120, 50, 10, 0));
    shine.setColorAt(1.0, QColor(120, 50, 10, 70));
    p.fillRect(box, shine);
    p.restore();

    if (borderWidth > 0) {
        p.setPen(QPen(border, borderWidth));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
    }
}

// ---------------------------------------------------------------- leaves and vines

void paintLeaf(QPainter& p, QPointF base, double angleDeg, double length, double width,
               const QColor& colour) {
    p.save();
    p.translate(base);
    p.rotate(angleDeg);
    QPainterPath leaf;
    leaf.moveTo(0, 0);
    leaf.cubicTo(length * 0.25, -width * 0.75, length * 0.7, -width * 0.6, length, 0);
    leaf.cubicTo(length * 0.7, width * 0.6, length * 0.25, width * 0.75, 0, 0);
    QLinearGradient g(0, -width / 2, 0, width / 2);
    g.setColorAt(0, colour.lighter(125));
    g.setColorAt(1, colour.darker(115));
    p.setPen(QPen(colour.darker(150), 0.7));
    p.setBrush(g);
    p.drawPath(leaf);
    p.setPen(QPen(withAlpha(colour.lighter(150), 170), 0.7));
    p.drawLine(QPointF(length * 0.08, 0), QPointF(length * 0.8, 0));
    p.restore();
}

bool blocked(const std::vector<QRectF>& calm, const QPointF& pt, double margin) {
    for (const QRectF& r : calm) {
        if (r.adjusted(-margin, -margin, margin, margin).contains(pt))
            return true;
    }
    return false;
}

// A vine running from a to b; leaves sprout on the side given by `normal`
// (unit vector pointing into the picture).
void paintVine(QPainter& p, QPointF a, QPointF b, QPointF normal, Rng& rng,
               const std::vector<QRectF>& calm, double leafScale,
               const std::vector<QRectF>& smallLeaves = {}) {
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    const QPointF along = d / length;
    const double phase = rng.range(0, 2 * kPi);
    auto point = [&](double s) {
        const double wob = 2.2 * std::sin(s * 0.045 + phase) + 1.2 * std::sin(s * 0.13 + phase * 2);
        return a + along * s + normal * wob;
    };

    QPainterPath stem;
    stem.moveTo(point(0));
    for (double s = 4; s <= length; s += 4)
        stem.lineTo(point(s));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(72, 112, 40), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(stem);
    p.setPen(QPen(QColor(128, 170, 70), 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(stem.translated(-normal * 0.6));

    const double angleNormal = std::atan2(normal.y(), normal.x()) * 180 / kPi;
    int side = 1;
    for (double s = rng.range(4, 12); s < length; s += rng.range(13, 20)) {
        const QPointF at = point(s);
        side = -side;
        // Curling tendrils now and then.
        if (rng.chance(0.18) && !blocked(calm, at + normal * 8, 6)) {
            QPainterPath curl;
            curl.moveTo(at);
            double ang = angleNormal * kPi / 180 + side * 0.6;
            QPointF q = at;
            double r = 5.0;
            for (int i = 0; i < 14; ++i) {
                q += QPointF(std::cos(ang), std::sin(ang)) * r * 0.45;
                curl.lineTo(q);
                ang += side * 0.55;
                r *= 0.92;
            }
            p.setPen(QPen(QColor(96, 140, 52), 1.0, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(curl);
        }
        double scale = leafScale;
        if (blocked(smallLeaves, at, 0))
            scale *= 0.55;
        const double len = rng.range(11, 18) * scale;
        const double angle = angleNormal + side * rng.range(25, 60);
        const double rad = angle * kPi / 180;
        const QPointF tip = at + QPointF(std::cos(rad), std::sin(rad)) * len;
        if (blocked(calm, tip, 2) || blocked(calm, at, 2))
            continue;
        const QColor base =
            QColor::fromHsvF(float(rng.range(0.22, 0.30)), float(rng.range(0.55, 0.75)),
                             float(rng.range(0.50, 0.72)));
        paintLeaf(p, at, angle, len, len * 0.55, base);
    }
}

// A cluster of big leaves for the frame's corners.
void paintLeafCluster(QPainter& p, QPointF centre, double fromDeg, double toDeg, int count,
                      double size, Rng& rng) {
    for (int i = 0; i < count; ++i) {
        const double t = count == 1 ? 0.5 : double(i) / (count - 1);
        const double angle = fromDeg + (toDeg - fromDeg) * t + rng.range(-8, 8);
        const double len = size * rng.range(0.75, 1.1);
        const QColor base =
            QColor::fromHsvF(float(rng.range(0.21, 0.30)), float(rng.range(0.55, 0.78)),
                             float(rng.range(0.48, 0.70)));
        paintLeaf(p, centre, angle, len, len * 0.55, base);
    }
}

// ---------------------------------------------------------------- landscape pieces

void paintCloud(QPainter& p, QPointF c, double w, Rng& rng) {
    p.setPen(Qt::NoPen);
    const int puffs = 6;
    std::vector<std::array<double, 3>> parts;
    for (int i = 0; i < puffs; ++i) {
        const double t = double(i) / (puffs - 1) - 0.5;
        const double r = w * (0.16 + 0.12 * (1 - std::abs(t) * 1.6)) * rng.range(0.85, 1.15);
        parts.push_back({c.x() + t * w * 0.85, c.y() - r * 0.35 + rng.range(-2, 2), r});
    }
    // Soft shadow underneath, then the bright puffs.
    for (const auto& pt : parts) {
        p.setBrush(QColor(200, 214, 232, 120));
        p.drawEllipse(QPointF(pt[0], pt[1] + pt[2] * 0.25), pt[2], pt[2] * 0.8);
    }
    for (const auto& pt : parts) {
        QRadialGradient g(QPointF(pt[0] - pt[2] * 0.3, pt[1] - pt[2] * 0.4), pt[2] * 1.3);
        g.setColorAt(0, QColor(255, 255, 255, 250));
        g.setColorAt(1, QColor(240, 246, 252, 235));
        p.setBrush(g);
        p.drawEllipse(QPointF(pt[0], pt[1]), pt[2], pt[2] * 0.78);
    }
    p.setBrush(QColor(255, 255, 255, 240));
    p.drawRoundedRect(QRectF(c.x() - w * 0.45, c.y() - w * 0.06, w * 0.9, w * 0.12), w * 0.06,
                      w * 0.06);
}

void paintBird(QPainter& p, QPointF c, double span) {
    QPainterPath bird;
    bird.moveTo(c.x() - span, c.y() - span * 0.25);
    bird.quadTo(c.x() - span * 0.45, c.y() - span * 0.55, c.x(), c.y());
    bird.quadTo(c.x() + span * 0.45, c.y() - span * 0.55, c.x() + span, c.y() - span * 0.3);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(70, 78, 96), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(bird);
}

void paintRoundTree(QPainter& p, QPointF foot, double height, Rng& rng, double haze = 0) {
    const QColor hazeColour(190, 215, 220);
    const double crownR = height * 0.36;
    const QPointF crown(foot.x(), foot.y() - height + crownR);
    // Trunk.
    QPainterPath trunk;
    const double tw = height * 0.06 + 1;
    trunk.moveTo(foot.x() - tw, foot.y());
    trunk.quadTo(foot.x() - tw * 0.5, crown.y() + crownR * 0.4, foot.x() - tw * 0.3, crown.y());
    trunk.lineTo(foot.x() + tw * 0.3, crown.y());
    trunk.quadTo(foot.x() + tw * 0.5, crown.y() + crownR * 0.4, foot.x() + tw, foot.y());
    trunk.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(mix(QColor(110, 76, 46), hazeColour, haze));
    p.drawPath(trunk);

    const QColor dark = mix(QColor(52, 112, 48), hazeColour, haze);
    const QColor light = mix(QColor(140, 196, 86), hazeColour, haze);
    const int blobs = 7;
    for (int pass = 0; pass < 2; ++pass) {
        Rng local(std::uint64_t(foot.x() * 131 + foot.y() * 7 + height));
        for (int i = 0; i < blobs; ++i) {
            const double ang = 2 * kPi * i / blobs + local.range(-0.3, 0.3);
            const double dist = crownR * local.range(0.35, 0.6);
            const double r = crownR * local.range(0.5, 0.68);
            QPointF c = crown + QPointF(std::cos(ang) * dist, std::sin(ang) * dist * 0.85);
            if (pass == 0) {
                p.setBrush(dark);
                p.drawEllipse(c, r, r);
            } else {
                QRadialGradient g(c + QPointF(-r * 0.35, -r * 0.45), r * 1.2);
                g.setColorAt(0, light);
                g.setColorAt(1, withAlpha(mix(light, dark, 0.6), 0));
                p.setBrush(g);
                p.drawEllipse(c, r * 0.92, r * 0.92);
            }
        }
    }
    (void)rng;
}

void paintPine(QPainter& p, QPointF foot, double height, double haze) {
    const QColor hazeColour(190, 215, 220);
    p.setPen(Qt::NoPen);
    p.setBrush(mix(QColor(100, 70, 44), hazeColour, haze));
    p.drawRect(
        QRectF(foot.x() - height * 0.04, foot.y() - height * 0.2, height * 0.08, height * 0.2));
    const QColor dark = mix(QColor(36, 92, 60), hazeColour, haze);
    const QColor light = mix(QColor(78, 140, 84), hazeColour, haze);
    for (int tier = 0; tier < 4; ++tier) {
        const double top = foot.y() - height + tier * height * 0.18;
        const double bottom = top + height * 0.36;
        const double half = height * (0.14 + tier * 0.06);
        QPainterPath t;
        t.moveTo(foot.x(), top);
        t.quadTo(foot.x() + half * 0.5, bottom - height * 0.1, foot.x() + half, bottom);
        t.quadTo(foot.x(), bottom - height * 0.04, foot.x() - half, bottom);
        t.quadTo(foot.x() - half * 0.5, bottom - height * 0.1, foot.x(), top);
        QLinearGradient g(foot.x() - half, 0, foot.x() + half, 0);
        g.setColorAt(0, light);
        g.setColorAt(1, dark);
        p.setBrush(g);
        p.drawPath(t);
    }
}

void paintWillow(QPainter& p, QPointF foot, double height, Rng& rng) {
    p.setPen(QPen(QColor(98, 72, 46), height * 0.05, Qt::SolidLine, Qt::RoundCap));
    QPainterPath trunk;
    trunk.moveTo(foot);
    trunk.cubicTo(foot + QPointF(-4, -height * 0.3), foot + QPointF(6, -height * 0.6),
                  foot + QPointF(2, -height * 0.85));
    p.drawPath(trunk);
    const QPointF top = foot + QPointF(2, -height * 0.85);
    for (int i = 0; i < 26; ++i) {
        const double spread = rng.range(-0.5, 0.5) * height * 0.9;
        const QPointF start = top + QPointF(spread * 0.4, rng.range(-6, 4));
        const QPointF end =
            start + QPointF(spread * 0.6 + rng.range(-4, 4), height * rng.range(0.45, 0.75));
        QPainterPath strand;
        strand.moveTo(start);
        strand.quadTo(QPointF((start.x() + end.x()) / 2 + spread * 0.5, start.y() - 8), end);
        const QColor c =
            QColor::fromHsvF(float(rng.range(0.20, 0.26)), 0.6f, float(rng.range(0.55, 0.75)));
        p.setPen(QPen(c, rng.range(1.2, 2.2), Qt::SolidLine, Qt::RoundCap));
        p.drawPath(strand);
    }
}

// A small pavilion with upturned eaves.
void paintPavilion(QPainter& p, QPointF foot, double w) {
    const double h = w * 1.05;
    const double left = foot.x() - w / 2;
    // Stone base.
    p.setPen(QPen(QColor(120, 120, 116), 0.8));
    p.setBrush(QColor(200, 196, 186));
    p.drawRect(QRectF(left - w * 0.06, foot.y() - h * 0.1, w * 1.12, h * 0.1));
    // Steps.
    p.setBrush(QColor(214, 210, 200));
    p.drawRect(QRectF(foot.x() - w * 0.14, foot.y() - h * 0.05, w * 0.28, h * 0.05));
    // Red columns.
    p.setPen(Qt::NoPen);
    const double colTop = foot.y() - h * 0.62;
    for (double t : {0.04, 0.32, 0.62, 0.9}) {
        QLinearGradient g(left + w * t, 0, left + w * t + w * 0.06, 0);
        g.setColorAt(0, QColor(214, 60, 44));
        g.setColorAt(1, QColor(150, 30, 24));
        p.setBrush(g);
        p.drawRect(QRectF(left + w * t, colTop, w * 0.06, h * 0.52));
    }
    // Railing.
    p.setPen(QPen(QColor(150, 34, 26), 1.2));
    p.drawLine(QPointF(left, foot.y() - h * 0.22), QPointF(left + w, foot.y() - h * 0.22));
    // Beam.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 110, 120));
    p.drawRect(QRectF(left - w * 0.02, colTop - h * 0.05, w * 1.04, h * 0.07));
    // Roof with curled-up eaves.
    const double eaveY = colTop - h * 0.04;
    QPainterPath roof;
    roof.moveTo(left - w * 0.32, eaveY - h * 0.12);
    roof.quadTo(left - w * 0.1, eaveY + h * 0.02, left + w * 0.12, eaveY - h * 0.02);
    roof.lineTo(left + w * 0.88, eaveY - h * 0.02);
    roof.quadTo(left + w * 1.1, eaveY + h * 0.02, left + w * 1.32, eaveY - h * 0.12);
    roof.quadTo(left + w * 0.92, eaveY - h * 0.14, left + w * 0.7, eaveY - h * 0.38);
    roof.quadTo(foot.x(), eaveY - h * 0.42, left + w * 0.3, eaveY - h * 0.38);
    roof.quadTo(left + w * 0.08, eaveY - h * 0.14, left - w * 0.32, eaveY - h * 0.12);
    QLinearGradient rg(0, eaveY - h * 0.42, 0, eaveY);
    rg.setColorAt(0, QColor(60, 96, 104));
    rg.setColorAt(1, QColor(34, 62, 72));
    p.setBrush(rg);
    p.setPen(QPen(QColor(26, 44, 52), 0.8));
    p.drawPath(roof);
    // Roof tiles as faint stripes.
    p.save();
    p.setClipPath(roof);
    p.setPen(QPen(QColor(110, 150, 150, 90), 1.0));
    for (double x = left - w * 0.3; x < left + w * 1.3; x += w * 0.07)
        p.drawLine(QPointF(x, eaveY), QPointF(foot.x() + (x - foot.x()) * 0.5, eaveY - h * 0.42));
    p.restore();
    // Finial.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 170, 60));
    p.drawEllipse(QPointF(foot.x(), eaveY - h * 0.45), w * 0.05, w * 0.06);
}

// ---------------------------------------------------------------- background

QImage makeBackground() {
    QImage img(800, 600, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Rng rng(20240611);

    // Sky: bright and airy on top, where the title goes, warmer to the horizon.
    QLinearGradient sky(0, 0, 0, 330);
    sky.setColorAt(0.0, QColor(196, 226, 248));
    sky.setColorAt(0.45, QColor(220, 238, 250));
    sky.setColorAt(1.0, QColor(250, 244, 226));
    p.fillRect(img.rect(), sky);

    // Sun glow in the upper right.
    {
        QRadialGradient glow(QPointF(700, 62), 120);
        glow.setColorAt(0, QColor(255, 246, 196, 255));
        glow.setColorAt(0.18, QColor(255, 232, 150, 240));
        glow.setColorAt(0.2, QColor(255, 240, 190, 120));
        glow.setColorAt(1, QColor(255, 240, 200, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QPointF(700, 62), 120, 120);
    }

    paintCloud(p, QPointF(110, 206), 120, rng);
    paintCloud(p, QPointF(360, 150), 150, rng);
    paintCloud(p, QPointF(590, 120), 110, rng);
    paintCloud(p, QPointF(250, 52), 90, rng);

    // Far mountains in two hazy layers.
    {
        Ridge far(232, rng, 4, 34, 0.012);
        QLinearGradient g(0, 190, 0, 340);
        g.setColorAt(0, QColor(168, 186, 214));
        g.setColorAt(1, QColor(214, 224, 232));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(ridgeArea(far, -10, 810, 400));
        // Shade the slopes facing away from the sun.
        for (double x = -10; x < 810; x += 2) {
            const double slope = far.at(x + 2) - far.at(x);
            if (slope <= 0)
                continue;
            const double top = far.at(x);
            QLinearGradient shade(0, top, 0, top + 90);
            shade.setColorAt(0, QColor(110, 126, 170, int(std::min(1.0, slope * 0.9) * 70)));
            shade.setColorAt(1, QColor(110, 126, 170, 0));
            p.fillRect(QRectF(x, top, 2, 90), shade);
        }
        // Snowy highlights along the tallest tops.
        p.setPen(QPen(QColor(238, 242, 250, 160), 1.6));
        for (double x = 0; x < 800; x += 2) {
            const double y = far.at(x);
            if (y < 215)
                p.drawPoint(QPointF(x, y + 1.5));
        }

        Ridge mid(280, rng, 4, 22, 0.018);
        QLinearGradient g2(0, 240, 0, 360);
        g2.setColorAt(0, QColor(132, 170, 170));
        g2.setColorAt(1, QColor(182, 206, 196));
        p.setPen(Qt::NoPen);
        p.setBrush(g2);
        p.drawPath(ridgeArea(mid, -10, 810, 420));
    }

    // Green hills in front of the mountains.
    Ridge hills(332, rng, 3, 16, 0.011);
    {
        QLinearGradient g(0, 300, 0, 400);
        g.setColorAt(0, QColor(150, 198, 110));
        g.setColorAt(1, QColor(118, 172, 88));
        p.setBrush(g);
        p.drawPath(ridgeArea(hills, -10, 810, 460));
        // Rows of distant trees on the hills.
        for (double x = 210; x < 800; x += rng.range(14, 26)) {
            const double y = hills.at(x) + rng.range(6, 18);
            if (rng.chance(0.45))
                paintPine(p, QPointF(x, y), rng.range(18, 28), 0.35);
            else
                paintRoundTree(p, QPointF(x, y), rng.range(16, 24), rng, 0.3);
        }
    }

    // The lake.
    QPainterPath lake;
    {
        lake.moveTo(-10, 392);
        lake.cubicTo(120, 372, 260, 366, 400, 372);
        lake.cubicTo(540, 378, 660, 362, 810, 370);
        lake.lineTo(810, 462);
        lake.cubicTo(640, 474, 520, 452, 380, 462);
        lake.cubicTo(240, 472, 120, 450, -10, 458);
        lake.closeSubpath();
        QLinearGradient g(0, 365, 0, 470);
        g.setColorAt(0, QColor(176, 214, 230));
        g.setColorAt(0.5, QColor(136, 192, 222));
        g.setColorAt(1, QColor(108, 168, 208));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(lake);

        p.save();
        p.setClipPath(lake);
        // Mirrored hills, faint.
        QPainterPath mirror;
        mirror.moveTo(-10, 370);
        for (double x = -10; x <= 810; x += 4)
            mirror.lineTo(x, 370 + (380 - hills.at(x)) * 0.35);
        mirror.lineTo(810, 370);
        mirror.closeSubpath();
        p.setBrush(QColor(110, 160, 100, 60));
        p.drawPath(mirror);
        // Glints on the water.
        for (int i = 0; i < 70; ++i) {
            const double x = rng.range(0, 800);
            const double y = rng.range(380, 465);
            const double len = rng.range(8, 30);
            p.setPen(QPen(QColor(255, 255, 255, int(rng.range(70, 160))), 1.2, Qt::SolidLine,
                          Qt::RoundCap));
            p.drawLine(QPointF(x, y), QPointF(x + len, y));
        }
        p.restore();
        // Bright shore line.
        p.setPen(QPen(QColor(230, 240, 220, 170), 1.5));
        p.setBrush(Qt::NoBrush);
        QPainterPath shore;
        shore.moveTo(-10, 392);
        shore.cubicTo(120, 372, 260, 366, 400, 372);
        shore.cubicTo(540, 378, 660, 362, 810, 370);
        p.drawPath(shore);
    }

    // Pavilion and willow on a little spit of land in the lake.
    {
        QPainterPath spit;
        spit.moveTo(470, 374);
        spit.cubicTo(500, 392, 560, 404, 640, 396);
        spit.cubicTo(680, 390, 700, 376, 720, 368);
        spit.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(132, 180, 92));
        p.drawPath(spit);
        paintWillow(p, QPointF(640, 390), 70, rng);
        paintPavilion(p, QPointF(568, 396), 46);
        // Its reflection, broken up by ripples.
        p.save();
        p.setClipPath(lake);
        for (double y = 400; y < 440; y += 3) {
            const double fade = 1 - (y - 400) / 40;
            const double shift = 2.0 * std::sin(y * 0.9);
            p.setPen(QPen(QColor(190, 70, 56, int(70 * fade)), 1.6));
            for (double x : {548.0, 561.0, 575.0, 588.0})
                p.drawLine(QPointF(x + shift, y), QPointF(x + shift, y + 1.6));
            if (y > 424)
                p.setPen(QPen(QColor(40, 70, 80, int(90 * fade)), 1.6));
            if (y > 424)
                p.drawLine(QPointF(536 + shift, y), QPointF(600 + shift, y));
        }
        p.restore();
    }

    // A small boat.
    {
        QPainterPath boat;
        boat.moveTo(360, 428);
        boat.quadTo(385, 440, 412, 428);
        boat.lineTo(404, 434);
        boat.quadTo(385, 442, 368, 434);
        boat.closeSubpath();
        p.setPen(QPen(QColor(90, 56, 30), 0.8));
        p.setBrush(QColor(150, 96, 52));
        p.drawPath(boat);
        p.setPen(QPen(QColor(90, 56, 30), 1.2));
        p.drawLine(QPointF(386, 432), QPointF(386, 408));
        QPainterPath sail;
        sail.moveTo(387, 409);
        sail.quadTo(398, 418, 400, 428);
        sail.lineTo(387, 428);
        sail.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 246, 230));
        p.drawPath(sail);
    }

    // Meadow in the foreground, with a sandy path down to the water.
    {
        QPainterPath meadow;
        meadow.moveTo(-10, 456);
        meadow.cubicTo(120, 448, 240, 470, 380, 460);
        meadow.cubicTo(520, 450, 640, 472, 810, 458);
        meadow.lineTo(810, 610);
        meadow.lineTo(-10, 610);
        meadow.closeSubpath();
        QLinearGradient g(0, 450, 0, 600);
        g.setColorAt(0, QColor(156, 206, 104));
        g.setColorAt(1, QColor(118, 178, 78));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(meadow);

        QPainterPath path;
        path.moveTo(430, 610);
        path.cubicTo(400, 560, 500, 520, 470, 466);
        path.lineTo(488, 464);
        path.cubicTo(530, 520, 450, 560, 520, 610);
        path.closeSubpath();
        QLinearGradient pg(0, 460, 0, 600);
        pg.setColorAt(0, QColor(226, 212, 168));
        pg.setColorAt(1, QColor(212, 190, 138));
        p.setBrush(pg);
        p.drawPath(path);

        // Grass tufts and flowers, kept away from the labels at the bottom left.
        const std::vector<QRectF> calmGround = {QRectF(0, 540, 200, 60)};
        for (int i = 0; i < 160; ++i) {
            const double x = rng.range(0, 800);
            const double y = rng.range(474, 596);
            if (blocked(calmGround, QPointF(x, y), 0) || path.contains(QPointF(x, y)))
                continue;
            p.setPen(QPen(QColor(88, 150, 60, 200), 1.0, Qt::SolidLine, Qt::RoundCap));
            for (int b = -1; b <= 1; ++b)
                p.drawLine(QPointF(x, y),
                           QPointF(x + b * 2.5 + rng.range(-1, 1), y - rng.range(4, 8)));
        }
        const std::array<QColor, 4> petals = {QColor(255, 250, 245), QColor(255, 214, 90),
                                              QColor(250, 150, 170), QColor(190, 170, 240)};
        for (int i = 0; i < 60; ++i) {
            const double x = rng.range(200, 800);
            const double y = rng.range(480, 596);
            if (path.contains(QPointF(x, y)))
                continue;
            const QColor c = petals[rng.next() % petals.size()];
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            for (int k = 0; k < 5; ++k) {
                const double a = 2 * kPi * k / 5;
                p.drawEllipse(QPointF(x + std::cos(a) * 1.8, y + std::sin(a) * 1.8), 1.5, 1.5);
            }
            p.setBrush(QColor(240, 180, 40));
            p.drawEllipse(QPointF(x, y), 1.2, 1.2);
        }
    }

    // Trees by the water and in the foreground.
    paintRoundTree(p, QPointF(214, 392), 58, rng);
    paintPine(p, QPointF(244, 390), 66, 0);
    paintRoundTree(p, QPointF(300, 380), 46, rng, 0.1);
    paintRoundTree(p, QPointF(176, 396), 48, rng, 0.05);
    paintRoundTree(p, QPointF(172, 478), 70, rng);
    paintRoundTree(p, QPointF(740, 372), 50, rng, 0.1);
    paintRoundTree(p, QPointF(782, 520), 210, rng);
    paintPine(p, QPointF(700, 500), 110, 0);
    paintRoundTree(p, QPointF(612, 560), 96, rng);

    // Birds in the open sky, clear of the title.
    paintBird(p, QPointF(580, 48), 7);
    paintBird(p, QPointF(604, 36), 5.5);
    paintBird(p, QPointF(626, 56), 6);
    paintBird(p, QPointF(560, 72), 4.5);

    // Places the program draws on: keep them free of leaves and clutter.
    std::vector<QRectF> calm = {QRectF(24, 112, 80, 19), QRectF(131, 112, 60, 19),
                                QRectF(22, 556, 80, 19), QRectF(123, 556, 60, 19)};
    for (const QRect& a : kArrows)
        calm.push_back(QRectF(a));
    for (const QRect& pl : kPlanks)
        calm.push_back(QRectF(pl).adjusted(-5, -5, 5, 5));

    // The sign post, with a vine winding up it.
    {
        const QRectF post(kPostX, 138, kPostW, 470);
        QLinearGradient g(post.left(), 0, post.right(), 0);
        g.setColorAt(0, QColor(150, 100, 58));
        g.setColorAt(0.4, QColor(128, 84, 46));
        g.setColorAt(1, QColor(88, 56, 30));
        p.setPen(QPen(QColor(70, 44, 24), 1));
        p.setBrush(g);
        p.drawRect(post);
        p.setPen(QPen(QColor(80, 50, 26, 110), 0.8));
        for (double x = post.left() + 3; x < post.right() - 1; x += 3.5)
            p.drawLine(QPointF(x, post.top()), QPointF(x + 0.5, post.bottom()));

        QPainterPath vine;
        for (double y = 140; y <= 600; y += 3) {
            const QPointF pt(post.center().x() + 11 * std::sin(y * 0.06), y);
            if (y <= 140)
                vine.moveTo(pt);
            else
                vine.lineTo(pt);
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(72, 112, 40), 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(vine);
        p.setPen(QPen(QColor(128, 170, 70), 0.9, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(vine.translated(-0.6, -0.6));
        for (double y = 146; y <= 596; y += 11) {
            const double x = post.center().x() + 11 * std::sin(y * 0.06);
            const double side = std::cos(y * 0.06) >= 0 ? 1 : -1;
            const QPointF at(x, y);
            const double angle = side > 0 ? rng.range(-40, 10) : rng.range(170, 220);
            const double len = rng.range(10, 15);
            const double rad = angle * kPi / 180;
            const QPointF tip = at + QPointF(std::cos(rad), std::sin(rad)) * len;
            if (blocked(calm, at, 1) || blocked(calm, tip, 1))
                continue;
            paintLeaf(
                p, at, angle, len, len * 0.55,
                QColor::fromHsvF(float(rng.range(0.22, 0.29)), 0.68f, float(rng.range(0.5, 0.7))));
        }
    }

    // Sign boards behind the line buttons.
    for (const QRect& pl : kPlanks) {
        const QRectF board = QRectF(pl).adjusted(-4, -4, 4, 4);
        // Shadow on whatever is behind.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 30, 10, 60));
        p.drawRoundedRect(board.translated(2, 3), 9, 9);
        QPainterPath shape;
        shape.addRoundedRect(board, 9, 9);
        paintWood(p, shape, board, rng, QColor(128, 62, 22), 1.6);
        // Nails at both ends.
        for (double x : {board.left() + 2.5, board.right() - 2.5}) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(96, 70, 50));
            p.drawEllipse(QPointF(x, board.center().y()), 1.5, 1.5);
        }
    }

    // The frame of vines along all four edges.
    {
        // The title sits in the sky up top: only small leaves there.
        const std::vector<QRectF> titleArea = {QRectF(40, 0, 470, 40)};
        paintVine(p, QPointF(-6, 4), QPointF(806, 4), QPointF(0, 1), rng, calm, 1.0, titleArea);
        paintVine(p, QPointF(5, -6), QPointF(5, 606), QPointF(1, 0), rng, calm, 0.9);
        paintVine(p, QPointF(795, -6), QPointF(795, 606), QPointF(-1, 0), rng, calm, 1.1);
        paintVine(p, QPointF(-6, 596), QPointF(806, 596), QPointF(0, -1), rng, calm, 1.0);

        paintLeafCluster(p, QPointF(2, 2), 10, 80, 5, 22, rng);
        paintLeafCluster(p, QPointF(798, 2), 100, 170, 6, 28, rng);
        paintLeafCluster(p, QPointF(2, 598), -80, -10, 4, 22, rng);
        paintLeafCluster(p, QPointF(798, 598), -170, -100, 5, 26, rng);
    }

    p.end();
    return img;
}

// ---------------------------------------------------------------- row strip

void paintGuideSquare(QPainter& p, const QRectF& r) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(250, 253, 255));
    g.setColorAt(1, QColor(232, 243, 252));
    p.setPen(QPen(QColor(92, 140, 190), 1.5));
    p.setBrush(g);
    p.drawRoundedRect(r, 4, 4);
    // Dashed cross guides, as in a writing exercise book.
    QPen dash(QColor(230, 140, 140, 150), 0.8, Qt::DashLine);
    p.setPen(dash);
    p.drawLine(QPointF(r.center().x(), r.top() + 2), QPointF(r.center().x(), r.bottom() - 2));
    p.drawLine(QPointF(r.left() + 2, r.center().y()), QPointF(r.right() - 2, r.center().y()));
}

QImage makeRowStrip() {
    QImage img(700, 278, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient band(0, 0, 0, 278);
    band.setColorAt(0, QColor(214, 234, 250));
    band.setColorAt(0.25, QColor(200, 226, 248));
    band.setColorAt(1, QColor(222, 238, 250));
    p.fillRect(img.rect(), band);

    // Fine horizontal ruling, like lined paper, all the way down.
    p.setPen(QPen(QColor(170, 204, 234, 120), 1));
    for (int y = 70; y < 278; y += 12)
        p.drawLine(0, y, 700, y);
    // Lighter edge along the top and a soft line under the shown part.
    p.setPen(QPen(QColor(246, 251, 255), 2));
    p.drawLine(0, 1, 700, 1);
    p.setPen(QPen(QColor(150, 190, 226), 1));
    p.drawLine(0, 68, 700, 68);

    for (int i = 0; i < 8; ++i) {
        const QRectF r(kColumnX[i] - kStripX + 0.75, 6.75, kColumnW[i] - 1.5, 57 - 1.5);
        paintGuideSquare(p, r);
    }
    p.end();
    return img;
}

// ---------------------------------------------------------------- button faces

// Turns an image painted on transparency into one with hard edges against the
// key colour, which the program leaves out.
QImage keyOut(const QImage& painted) {
    QImage src = painted.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            QRgb c = in[x];
            if (qAlpha(c) < 128) {
                dst[x] = kKey.rgb();
            } else {
                // Keep face pixels off the key colour.
                if (qRed(c) == 255 && qGreen(c) == 0 && qBlue(c) == 255)
                    c = qRgb(254, 0, 255);
                dst[x] = qRgb(qRed(c), qGreen(c), qBlue(c));
            }
        }
    }
    return out;
}

QImage makePlank() {
    QImage img(169, 38, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Rng rng(7);
    const QRectF box(0.5, 0.5, 168, 37);
    QPainterPath shape;
    shape.addRoundedRect(box, 11, 11);
    paintWood(p, shape, box, rng, QColor(255, 216, 160), 0);
    // Light border with a darker rim outside it.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(170, 84, 28), 1.0));
    p.drawRoundedRect(box, 11, 11);
    p.setPen(QPen(QColor(255, 218, 164), 1.4));
    p.drawRoundedRect(box.adjusted(1.7, 1.7, -1.7, -1.7), 9.5, 9.5);
    p.end();
    return keyOut(img);
}

QImage makeColumn(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0.5, 0.5, w - 1, h - 1);
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, QColor(242, 249, 255));
    g.setColorAt(0.5, QColor(226, 240, 252));
    g.setColorAt(1, QColor(208, 229, 248));
    p.setPen(QPen(QColor(124, 170, 214), 1.0));
    p.setBrush(g);
    p.drawRoundedRect(box, 8, 8);
    // Inner highlight for a gently raised look.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.2));
    p.drawRoundedRect(box.adjusted(1.6, 1.6, -1.6, -1.6), 6.5, 6.5);
    p.end();
    return keyOut(img);
}

// ---------------------------------------------------------------- icon

// Maps to at most 16 colours, index 0 being fully transparent.
QImage toSixteenColours(const QImage& painted) {
    const QImage src = painted.convertToFormat(QImage::Format_ARGB32);
    std::vector<QRgb> opaque;
    for (int y = 0; y < src.height(); ++y) {
        for (int x = 0; x < src.width(); ++x) {
            const QRgb c = src.pixel(x, y);
            if (qAlpha(c) >= 128)
                opaque.push_back(c);
        }
    }
    // k-means over the opaque pixels, seeded evenly along brightness.
    std::vector<QRgb> sorted = opaque;
    std::sort(sorted.begin(), sorted.end(),
              [](QRgb a, QRgb b) { return qGray(a) != qGray(b) ? qGray(a) < qGray(b) : a < b; });
    const int k = 15;
    std::vector<std::array<double, 3>> centres;
    for (int i = 0; i < k; ++i) {
        const QRgb c = sorted[(sorted.size() - 1) * i / (k - 1)];
        centres.push_back({double(qRed(c)), double(qGreen(c)), double(qBlue(c))});
    }
    auto nearest = [&](QRgb c) {
        int best = 0;
        double bestD = 1e18;
        for (int i = 0; i < k; ++i) {
            const double dr = qRed(c) - centres[i][0], dg = qGreen(c) - centres[i][1],
                         db = qBlue(c) - centres[i][2];
            const double d = dr * dr + dg * dg + db * db;
            if (d < bestD) {
                bestD = d;
                best = i;
            }
        }
        return best;
    };
    for (int iter = 0; iter < 20; ++iter) {
        std::vector<std::array<double, 4>> sums(k, {0, 0, 0, 0});
        for (QRgb c : opaque) {
            auto& s = sums[nearest(c)];
            s[0] += qRed(c);
            s[1] += qGreen(c);
            s[2] += qBlue(c);
            s[3] += 1;
        }
        for (int i = 0; i < k; ++i) {
            if (sums[i][3] > 0)
                centres[i] = {sums[i][0] / sums[i][3], sums[i][1] / sums[i][3],
                              sums[i][2] / sums[i][3]};
        }
    }
    QImage out(src.size(), QImage::Format_Indexed8);
    QList<QRgb> table;
    table.append(qRgba(0, 0, 0, 0));
    for (const auto& c : centres)
        table.append(qRgb(int(std::lround(c[0])), int(std::lround(c[1])), int(std::lround(c[2]))));
    out.setColorTable(table);
    for (int y = 0; y < src.height(); ++y) {
        for (int x = 0; x < src.width(); ++x) {
            const QRgb c = src.pixel(x, y);
            out.setPixel(x, y, qAlpha(c) < 128 ? 0 : uint(nearest(c) + 1));
        }
    }
    return out;
}

// The seal with 字 in a 32-unit square: the window icon and the desktop
// icons are drawn from these shapes, the scalable icon is written from them.
struct Seal {
    QPainterPath outline;
    QRectF frame;
    QList<QPainterPath> strokes;
};

QPainterPath line(QPointF a, QPointF b) {
    QPainterPath path(a);
    path.lineTo(b);
    return path;
}

Seal sealShapes() {
    Seal s;
    // The red seal, slightly uneven like a real stamp.
    QPainterPath& o = s.outline;
    o.moveTo(4.5, 2.2);
    o.lineTo(27.6, 1.8);
    o.quadTo(30.2, 2.0, 30.0, 4.6);
    o.lineTo(29.8, 27.4);
    o.quadTo(29.8, 30.0, 27.2, 30.0);
    o.lineTo(4.4, 29.8);
    o.quadTo(2.0, 29.6, 2.0, 27.2);
    o.lineTo(2.2, 4.6);
    o.quadTo(2.2, 2.2, 4.5, 2.2);
    s.frame = QRectF(4.3, 4.3, 23.4, 23.4);

    // 字, in strokes.
    s.strokes << line({15.6, 6.6}, {16.6, 8.2}); // dot
    s.strokes << line({8.6, 10.0}, {8.6, 12.4}); // left side of the roof
    QPainterPath roof({8.6, 10.0});
    roof.lineTo(23.4, 10.0);
    roof.lineTo(22.6, 12.6); // right side, hooked
    s.strokes << roof;
    QPainterPath zi({11.2, 14.6});
    zi.lineTo(20.6, 14.6);
    zi.lineTo(16.4, 17.6);             // turn down
    zi.lineTo(16.4, 24.6);             // upright
    zi.quadTo(16.4, 25.8, 14.0, 24.6); // hook
    s.strokes << zi;
    s.strokes << line({8.4, 19.6}, {23.8, 19.6}); // long crossbar
    return s;
}

const QColor kSealTop(226, 52, 40);
const QColor kSealBottom(178, 24, 22);
const QColor kFrameInk(255, 236, 220);
const QColor kStrokeInk(255, 240, 228);
constexpr double kFrameWidth = 0.9;
constexpr double kStrokeWidth = 2.1;

// Paints the seal filling a side × side image.
QImage paintSeal(int side, bool frame = true) {
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 32.0, side / 32.0);
    const Seal s = sealShapes();
    QLinearGradient g(0, 2, 0, 30);
    g.setColorAt(0, kSealTop);
    g.setColorAt(1, kSealBottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(s.outline);
    p.setBrush(Qt::NoBrush);
    if (frame) {
        p.setPen(QPen(kFrameInk, kFrameWidth));
        p.drawRoundedRect(s.frame, 1.5, 1.5);
    }
    p.setPen(QPen(kStrokeInk, kStrokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QPainterPath& stroke : s.strokes)
        p.drawPath(stroke);
    return img;
}

QImage makeIcon() {
    // Painted at four times the size, then scaled down for smooth strokes.
    const QImage small =
        paintSeal(128).scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return toSixteenColours(small);
}

// A desktop icon of side pixels, in full colour. Small sizes are painted
// large and scaled down for smooth strokes, and below 32 pixels the thin
// frame is left out: it would blur into the character.
QImage makeDesktopIcon(int side) {
    if (side >= 64)
        return paintSeal(side);
    return paintSeal(side * 4, side >= 32)
        .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString svgNumber(double v) {
    return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

QString svgPath(const QPainterPath& path) {
    QString d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo())
            d += QStringLiteral("M");
        else if (e.isLineTo())
            d += QStringLiteral("L");
        else if (e.isCurveTo())
            d += QStringLiteral("C");
        else
            d += u' ';
        d += svgNumber(e.x) + u' ' + svgNumber(e.y);
    }
    return d;
}

// The scalable icon, written from the same shapes as the pictures.
QByteArray makeIconSvg() {
    const Seal s = sealShapes();
    QString out;
    out += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
                          "viewBox=\"0 0 32 32\">\n"
                          "  <defs>\n"
                          "    <linearGradient id=\"seal\" x1=\"0\" y1=\"2\" x2=\"0\" y2=\"30\" "
                          "gradientUnits=\"userSpaceOnUse\">\n"
                          "      <stop offset=\"0\" stop-color=\"%1\"/>\n"
                          "      <stop offset=\"1\" stop-color=\"%2\"/>\n"
                          "    </linearGradient>\n"
                          "  </defs>\n")
               .arg(kSealTop.name(), kSealBottom.name());
    out += QStringLiteral("  <path fill=\"url(#seal)\" d=\"%1\"/>\n").arg(svgPath(s.outline));
    out += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"1.5\" "
                          "fill=\"none\" stroke=\"%5\" stroke-width=\"%6\"/>\n")
               .arg(svgNumber(s.frame.x()), svgNumber(s.frame.y()), svgNumber(s.frame.width()),
                    svgNumber(s.frame.height()), kFrameInk.name(), svgNumber(kFrameWidth));
    out += QStringLiteral("  <g fill=\"none\" stroke=\"%1\" stroke-width=\"%2\" "
                          "stroke-linecap=\"round\" stroke-linejoin=\"round\">\n")
               .arg(kStrokeInk.name(), svgNumber(kStrokeWidth));
    for (const QPainterPath& stroke : s.strokes)
        out += QStringLiteral("    <path d=\"%1\"/>\n").arg(svgPath(stroke));
    out += QStringLiteral("  </g>\n</svg>\n");
    return out.toUtf8();
}

bool save(const QImage& img, const QDir& dir, const QString& name, int quality = -1) {
    QImageWriter writer(dir.filePath(name));
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(img)) {
        std::fprintf(stderr, "make_pictures: cannot write %s: %s\n", qPrintable(dir.filePath(name)),
                     qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

} // namespace

// A picture as the program keeps it: header and rows (see the top).
bool savePixels(const QString& picture, const QString& output) {
    QImage img(picture);
    if (img.isNull()) {
        std::fprintf(stderr, "make_pictures: cannot read %s\n", qPrintable(picture));
        return false;
    }
    img = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                    : QImage::Format_RGB32);
    QByteArray bytes;
    for (quint32 v : {quint32(img.width()), quint32(img.height()), quint32(img.bytesPerLine()),
                      quint32(img.format())}) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(char((v >> shift) & 0xff));
    }
    bytes.append(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes());
    QSaveFile f(output);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        std::fprintf(stderr, "make_pictures: cannot write %s\n", qPrintable(output));
        return false;
    }
    return true;
}

// The desktop icons: <folder>/<side>x<side>/<name>.png and <folder>/scalable/<name>.svg.
bool saveDesktopIcons(const QDir& dir, const QString& name) {
    bool ok = true;
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QString sub = QStringLiteral("%1x%1").arg(side);
        ok = dir.mkpath(sub) &&
             save(makeDesktopIcon(side), QDir(dir.filePath(sub)), name + ".png") && ok;
    }
    QSaveFile svg(dir.filePath(QStringLiteral("scalable/") + name + ".svg"));
    ok = dir.mkpath(QStringLiteral("scalable")) && svg.open(QIODevice::WriteOnly) &&
         svg.write(makeIconSvg()) >= 0 && svg.commit() && ok;
    if (!ok)
        std::fprintf(stderr, "make_pictures: cannot write the icons into %s\n",
                     qPrintable(dir.path()));
    return ok;
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--icons")
        return saveDesktopIcons(QDir(QString::fromLocal8Bit(argv[2])),
                                QString::fromLocal8Bit(argv[3]))
                   ? 0
                   : 1;
    if (argc == 4 && QByteArray(argv[1]) == "--pixels")
        return savePixels(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pictures <output folder>\n"
                             "       make_pictures --icons <icon folder> <icon name>\n"
                             "       make_pictures --pixels <picture> <output file>\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(".")) {
        std::fprintf(stderr, "make_pictures: cannot create %s\n", argv[1]);
        return 1;
    }

    bool ok = save(makeBackground(), dir, "background.jpg", 85);
    ok = save(makeRowStrip(), dir, "rowstrip.jpg", 85) && ok;
    ok = save(makePlank(), dir, "plank.png") && ok;
    const std::array<QSize, 8> columnSizes = {QSize(59, 59), QSize(59, 59), QSize(58, 59),
                                              QSize(59, 58), QSize(59, 59), QSize(60, 60),
                                              QSize(59, 59), QSize(59, 59)};
    for (int i = 0; i < 8; ++i) {
        ok = save(makeColumn(columnSizes[i].width(), columnSizes[i].height()), dir,
                  QStringLiteral("column%1.png").arg(i + 1)) &&
             ok;
    }
    ok = save(makeIcon(), dir, "icon.png") && ok;
    return ok ? 0 : 1;
}
