// Grades strokes read as JSON Lines with the writing check's grader, so that
// other graders can be compared with it on exactly the same strokes.
#include "state/AppPaths.h"
#include "writing/StrokeFile.h"
#include "writing/StrokeGrader.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>

namespace {

const char* const kHelp =
    R"(usage: grade_strokes [--data FILE] [--leniency loose|medium|strict] [FILE...]

Reads JSON Lines from the files (or standard input), one stroke per line:
  {"char": "永", "stroke": 2, "points": [[x, y], ...]}
and prints one line per stroke: "accept", or "reject" and the reason
(position, start, end, direction, shape, length, order N), or "error" and
what is wrong with the line.

  stroke    the stroke's number, counted from 0 as in hanzi-writer-data
  points    the written stroke in the stroke data's 1024-unit square, with y
            as in the data file (upwards, baseline at -124)
  before    optional: the strokes written before this one, each a list of
            points like "points"; they tell the grader where and how large
            the learner writes, as the program learns it stroke by stroke.
            Without them the stroke's position is judged loosely.

  --data FILE       the stroke data file (default: strokes.dat beside this
                    program, then in the current folder)
  --leniency L      loose (宽), medium (中, the default) or strict (严)
)";

QPolygonF pointsOf(const QJsonValue& v, bool* ok) {
    QPolygonF out;
    *ok = v.isArray();
    for (const QJsonValue& p : v.toArray()) {
        const QJsonArray xy = p.toArray();
        if (xy.size() != 2 || !xy.at(0).isDouble() || !xy.at(1).isDouble()) {
            *ok = false;
            return {};
        }
        out << StrokeData::fromData(xy.at(0).toDouble(), xy.at(1).toDouble());
    }
    return out;
}

QString reasonText(const Grading::Grade& g) {
    switch (g.reason) {
    case Grading::Reason::None:
        return {};
    case Grading::Reason::Position:
        return QStringLiteral("position");
    case Grading::Reason::Start:
        return QStringLiteral("start");
    case Grading::Reason::End:
        return QStringLiteral("end");
    case Grading::Reason::Direction:
        return QStringLiteral("direction");
    case Grading::Reason::Shape:
        return QStringLiteral("shape");
    case Grading::Reason::Length:
        return QStringLiteral("length");
    case Grading::Reason::Order:
        return QStringLiteral("order %1").arg(g.laterStroke);
    }
    return {};
}

QString gradeLine(const QByteArray& line, const StrokeFile& file, Leniency leniency) {
    QJsonParseError pe;
    const QJsonObject o = QJsonDocument::fromJson(line, &pe).object();
    if (pe.error != QJsonParseError::NoError)
        return QStringLiteral("error ") + pe.errorString();
    const QString ch = o.value(u"char").toString();
    QString why;
    const StrokeData data = file.load(ch, &why);
    if (data.isEmpty())
        return QStringLiteral("error %1: %2").arg(ch, why);
    const int stroke = o.value(u"stroke").toInt(-1);
    if (stroke < 0 || stroke >= data.strokeCount())
        return QStringLiteral("error %1 has strokes 0 to %2").arg(ch).arg(data.strokeCount() - 1);
    bool ok = false;
    const QPolygonF points = pointsOf(o.value(u"points"), &ok);
    if (!ok || points.isEmpty())
        return QStringLiteral("error points must be a list of [x, y]");
    const Grading::Character model(data);
    Grading::PlacementFit fit;
    const QJsonArray before = o.value(u"before").toArray();
    if (before.size() > stroke)
        return QStringLiteral("error more strokes before than stroke %1 has").arg(stroke);
    for (qsizetype i = 0; i < before.size(); ++i) {
        const QPolygonF b = pointsOf(before.at(i), &ok);
        Grading::Shape written;
        if (!ok || !Grading::makeShape(b, &written))
            return QStringLiteral("error before[%1] is no stroke").arg(i);
        fit.add(model.stroke(int(i)), written);
    }
    const Grading::Grade g = Grading::grade(model, stroke, points, fit.placement(), leniency);
    return g.accepted ? QStringLiteral("accept") : QStringLiteral("reject ") + reasonText(g);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString dataPath;
    Leniency leniency = Leniency::Medium;
    QStringList inputs;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString a = args.at(i);
        if (a == u"--help" || a == u"-h") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (a == u"--data" && i + 1 < args.size()) {
            dataPath = args.at(++i);
        } else if (a == u"--leniency" && i + 1 < args.size()) {
            const QString l = args.at(++i);
            if (l == u"loose" || l == u"宽")
                leniency = Leniency::Loose;
            else if (l == u"medium" || l == u"中")
                leniency = Leniency::Medium;
            else if (l == u"strict" || l == u"严")
                leniency = Leniency::Strict;
            else {
                std::fprintf(stderr, "grade_strokes: unknown leniency %s\n", qPrintable(l));
                return 2;
            }
        } else if (a.startsWith(u"--")) {
            std::fputs(kHelp, stderr);
            return 2;
        } else {
            inputs << a;
        }
    }
    if (dataPath.isEmpty()) {
        dataPath = AppPaths::strokeFile();
        if (!QFile::exists(dataPath))
            dataPath = QStringLiteral("strokes.dat");
    }
    StrokeFile file;
    if (!file.open(dataPath)) {
        std::fprintf(stderr, "grade_strokes: %s: stroke data %s\n", qPrintable(dataPath),
                     qPrintable(file.error()));
        return 2;
    }
    if (inputs.isEmpty())
        inputs << QStringLiteral("-");
    QTextStream out(stdout);
    for (const QString& name : inputs) {
        QFile in;
        const bool ok = name == u"-" ? in.open(stdin, QIODevice::ReadOnly)
                                     : (in.setFileName(name), in.open(QIODevice::ReadOnly));
        if (!ok) {
            std::fprintf(stderr, "grade_strokes: cannot read %s\n", qPrintable(name));
            return 2;
        }
        while (!in.atEnd()) {
            const QByteArray line = in.readLine().trimmed();
            if (line.isEmpty())
                continue;
            out << gradeLine(line, file, leniency) << '\n';
        }
    }
    return 0;
}
