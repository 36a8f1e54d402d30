#include "ClipPlan.h"

#include "content/ContentTables.h"
#include "content/Text.h"
#include "study/ClipPath.h"

#include <QHash>
#include <QSet>

namespace {

struct Usual {
    char16_t character;
    const char16_t* reading;
};

constexpr Usual kUsualSecond[] = {
    {u'长', u"zhǎng"}, {u'行', u"háng"}, {u'干', u"gàn"},  {u'为', u"wèi"}, {u'斗', u"dòu"},
    {u'转', u"zhuàn"}, {u'更', u"gèng"}, {u'便', u"pián"}, {u'假', u"jià"}, {u'难', u"nàn"},
    {u'藏', u"zàng"},  {u'间', u"jiàn"}, {u'弹', u"dàn"},
};

bool isIdeograph(QChar c) {
    return c.script() == QChar::Script_Han && c.isLetter();
}

// The row of eight captions the study page shows for a line.
QStringList captionsOf(const QString& line) {
    QStringList out;
    for (int i = 1; i <= 8; ++i)
        out << Text::charAt(line, i);
    return out;
}

} // namespace

QByteArray ClipJob::describe() const {
    QStringList parts{kind == Kind::Line ? QStringLiteral("line") : QStringLiteral("char"),
                      fileName,
                      character,
                      reading,
                      lineCharacters.join(u'\x1f'),
                      lineReadings.join(u'\x1f')};
    return parts.join(u'\x1e').toUtf8();
}

QString ClipPlan::usualSecondReading(const QString& character) {
    for (const Usual& u : kUsualSecond) {
        if (character == QString(QChar(u.character)))
            return QString::fromUtf16(u.reading);
    }
    return {};
}

QList<ClipJob> ClipPlan::plan(const QString& contentFolder, QStringList* notes) {
    auto note = [notes](const QString& s) {
        if (notes)
            *notes << s;
    };
    const ContentTables content = ContentTables::load(contentFolder);
    QList<ClipJob> jobs;
    QSet<QString> names;
    auto add = [&](ClipJob job) {
        if (names.contains(job.fileName))
            return;
        names.insert(job.fileName);
        jobs << std::move(job);
    };

    // Main readings: the pinyin table in its order, first row winning.
    QHash<QString, QString> mainReading;
    QStringList order;
    for (const QString& row : ContentTables::readLines(contentFolder + "/pinyin.txt")) {
        const qsizetype eq = row.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString c = row.left(eq);
        if (mainReading.contains(c))
            continue;
        if (Text::characters(c).size() != 1 || ClipPath::lineFileName(c).isEmpty()) {
            note(QStringLiteral("pinyin table: row \"%1\" does not name one character").arg(row));
            continue;
        }
        mainReading.insert(c, Text::trimmed(row.mid(eq + 1)));
        order << c;
    }
    // Song characters missing from the table read as the song first reads them.
    for (int k = 0; k < content.song.count(); ++k) {
        const QString line = content.song.line(k);
        for (int i = 1; i <= line.size(); ++i) {
            const QString c = Text::charAt(line, i);
            if (!isIdeograph(c.at(0)) || mainReading.contains(c))
                continue;
            const QString r = content.lineReading(k, i);
            if (r.isEmpty())
                continue;
            note(QStringLiteral("%1 is in the song but not in the pinyin table; read as %2")
                     .arg(c, r));
            mainReading.insert(c, r);
            order << c;
        }
    }
    for (const QString& c : order) {
        ClipJob job;
        job.fileName = c + QStringLiteral(".avi");
        job.character = c;
        job.reading = mainReading.value(c);
        add(job);
    }

    // Second readings: as the song reads the character where it is read so.
    QHash<QString, QString> second;
    for (int k = 0; k < content.song.count(); ++k) {
        const QStringList captions = captionsOf(content.song.line(k));
        for (int n = 1; n <= 8; ++n) {
            if (!ClipPath::hasSecondReading(captions, n) || second.contains(captions.at(n - 1)))
                continue;
            const QString r = content.lineReading(k, n);
            if (!r.isEmpty())
                second.insert(captions.at(n - 1), r);
        }
    }
    for (const Usual& u : kUsualSecond) {
        const QString c(QChar(u.character));
        ClipJob job;
        job.fileName = c + QStringLiteral("2.avi");
        job.character = c;
        job.reading = second.value(c, QString::fromUtf16(u.reading));
        add(job);
    }

    // Line clips, for first characters that begin exactly one line.
    QHash<QString, int> starts;
    for (const QString& line : content.song.lines())
        starts[Text::charAt(line, 1)] += 1;
    for (int k = 0; k < content.song.count(); ++k) {
        const QString line = content.song.line(k);
        const QString first = Text::charAt(line, 1);
        if (first.isEmpty() || !isIdeograph(first.at(0)) || starts.value(first) != 1)
            continue;
        ClipJob job;
        job.kind = ClipJob::Kind::Line;
        job.fileName = ClipPath::lineFileName(first);
        job.character = first;
        for (int i = 1; i <= line.size(); ++i) {
            job.lineCharacters << Text::charAt(line, i);
            job.lineReadings << content.lineReading(k, i);
        }
        if (k >= content.lineReadings.size())
            note(QStringLiteral("song line %1 has no readings").arg(k + 1));
        else if (content.lineReadings.at(k).size() != line.size())
            note(QStringLiteral("song line %1 has %2 characters but %3 readings")
                     .arg(k + 1)
                     .arg(line.size())
                     .arg(content.lineReadings.at(k).size()));
        add(job);
    }
    return jobs;
}
