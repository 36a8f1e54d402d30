// Logic without widgets: tables, text helpers, run state, stores, clip names.
#include "Fakes.h"
#include "content/KeyValueTable.h"
#include "content/Text.h"
#include "content/TextList.h"
#include "state/AppPaths.h"
#include "state/IniText.h"
#include "state/PositionStore.h"
#include "state/RunState.h"
#include "state/SettingsFile.h"
#include "study/ClipPath.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/resource.h>

class TestCore : public QObject {
    Q_OBJECT
private slots:
    void keyValueLookup_data();
    void keyValueLookup();
    void keyValueTableFromFile();
    void findLine();
    void trimmedKeepsIdeographicSpace();
    void lastCharacters_data();
    void lastCharacters();
    void setWindowStart_data();
    void setWindowStart();
    void iniText_data();
    void iniText();
    void settingsFile();
    void settingsFileKeptWhole_data();
    void settingsFileKeptWhole();
    void positionStore_data();
    void positionStore();
    void positionStoreRefused();
    void positionStoreBesideGarbage_data();
    void positionStoreBesideGarbage();
    void clipFileName_data();
    void clipFileName();
};

void TestCore::keyValueLookup_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("first row wins") << "个"
                                    << "ｇè";
    QTest::newRow("case ignored") << "A"
                                  << "first";
    QTest::newRow("two-character key not found by one character") << "饿"
                                                                  << "";
    QTest::newRow("two-character key itself") << "饿，"
                                              << "è";
    QTest::newRow("row without =") << "无等号"
                                   << "";
    QTest::newRow("empty key") << ""
                               << "";
    QTest::newRow("value with =") << "式"
                                  << "a=b";
}

void TestCore::keyValueLookup() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    const KeyValueTable t({"个=ｇè", "a=first", "A=second", "个=gè", "饿，=è", "无等号", "式=a=b"});
    QCOMPARE(t.value(key), value);
}

void TestCore::keyValueTableFromFile() {
    QTemporaryDir dir;
    QFile f(dir.filePath("table.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("a=1\r\nA=2\nb=3\n");
    f.close();
    // The file is read at the first lookup; copies share what was read.
    const KeyValueTable t = KeyValueTable::fromFile(f.fileName());
    const KeyValueTable copy = t;
    QCOMPARE(copy.value("a"), "1");
    QVERIFY(f.remove());
    QCOMPARE(t.value("B"), "3");
    QCOMPARE(t.rowCount(), 3);
    const KeyValueTable missing = KeyValueTable::fromFile(dir.filePath("none.txt"));
    QCOMPARE(missing.value("a"), QString());
    QCOMPARE(missing.rowCount(), 0);
}

void TestCore::findLine() {
    const TextList list({"《标题》", "复习", "Abc", "复习", "《标题》"});
    QCOMPARE(list.findLine("复习"), 1);
    QCOMPARE(list.findLine("《标题》"), 0);
    QCOMPARE(list.findLine("aBC"), 2);
    QCOMPARE(list.findLine("不在"), -1);
    QCOMPARE(list.findLine("复"), -1);
    QCOMPARE(list.line(5), QString());
    QCOMPARE(list.line(-1), QString());
}

void TestCore::trimmedKeepsIdeographicSpace() {
    QCOMPARE(Text::trimmed(QString(" \t\x01字\n ")), QString("字"));
    QCOMPARE(Text::trimmed(QString::fromUtf16(u"\u3000")), QString::fromUtf16(u"\u3000"));
    QCOMPARE(Text::charAt("天地", 3), QString());
    QCOMPARE(Text::charAt("天地", 2), QString("地"));
}

void TestCore::lastCharacters_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("short") << "天地人"
                           << "天地人";
    QTest::newRow("eight") << "一二三四五六七八"
                           << "一二三四五六七八";
    QTest::newRow("twelve") << "一二三四五六七八九十百千"
                            << "五六七八九十百千";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("spaces count") << " 一二三四五六 "
                                  << " 一二三四五六 ";
    QTest::newRow("leading space cut") << "  一二三四五六七 "
                                       << "一二三四五六七 ";
    // 𠀀 lies outside the Basic Multilingual Plane: a whole character is kept.
    QTest::newRow("non-BMP at the cut")
        << QString::fromUtf8("𠀀一二三四五六七八") << "一二三四五六七八";
    QTest::newRow("non-BMP kept whole")
        << QString::fromUtf8("一二三四五六七𠀀八") << QString::fromUtf8("二三四五六七𠀀八");
}

void TestCore::lastCharacters() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(Text::lastCharacters(in, 8), out);
}

void TestCore::setWindowStart_data() {
    QTest::addColumn<int>("from"); // -1 for none
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("expected");
    QTest::newRow("line index") << 5 << 100 << 100;
    QTest::newRow("last line") << 5 << 448 << 448;
    QTest::newRow("past the end is ignored") << 5 << 449 << 5;
    QTest::newRow("below -1 is ignored") << 5 << -2 << 5;
    QTest::newRow("-1 gives none") << 5 << -1 << -1;
    QTest::newRow("from none") << -1 << 0 << 0;
    QTest::newRow("none stays none") << -1 << 10000 << -1;
}

void TestCore::setWindowStart() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, expected);
    RunState s;
    if (from >= 0)
        s.windowStart = from;
    s.setWindowStart(to, 449);
    QCOMPARE(s.windowStart.value_or(-1), expected);
}

namespace {
// The text in that encoding, after its byte-order mark.
QByteArray utf16(const char16_t* text, QStringConverter::Encoding e) {
    QStringEncoder enc(e, QStringEncoder::Flag::WriteBom);
    return enc(QString::fromUtf16(text));
}
} // namespace

void TestCore::iniText_data() {
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("value replaced, CRLF kept")
        << QByteArray("[SysSet]\r\nListBoxIndex=3\r\nOther=x\r\n")
        << QByteArray("[SysSet]\r\nListBoxIndex=42\r\nOther=x\r\n");
    QTest::newRow("other sections and comments kept")
        << QByteArray(
               "; made by hand\n[A]\nListBoxIndex=1\n\n[sysset]\nkey=v\nlistboxindex = 7\n[B]\nz=1")
        << QByteArray(
               "; made by hand\n[A]\nListBoxIndex=1\n\n[sysset]\nkey=v\nListBoxIndex=42\n[B]\nz=1");
    QTest::newRow("missing key added at the section's end")
        << QByteArray("[SysSet]\nkey=v\n\n[B]\nz=1\n")
        << QByteArray("[SysSet]\nkey=v\nListBoxIndex=42\n\n[B]\nz=1\n");
    QTest::newRow("missing section added")
        << QByteArray("[B]\r\nz=1") << QByteArray("[B]\r\nz=1\r\n[SysSet]\r\nListBoxIndex=42\r\n");
    QTest::newRow("empty file") << QByteArray() << QByteArray("[SysSet]\r\nListBoxIndex=42\r\n");
    QTest::newRow("UTF-8 mark kept, not part of the first line")
        << QByteArray("\xEF\xBB\xBF[SysSet]\r\nListBoxIndex=1\r\n")
        << QByteArray("\xEF\xBB\xBF[SysSet]\r\nListBoxIndex=42\r\n");
    QTest::newRow("UTF-8 mark alone")
        << QByteArray("\xEF\xBB\xBF") << QByteArray("\xEF\xBB\xBF[SysSet]\r\nListBoxIndex=42\r\n");
    QTest::newRow("UTF-16 little-endian written as such")
        << utf16(u"[SysSet]\r\nListBoxIndex=1\r\n名=字\r\n", QStringConverter::Utf16LE)
        << utf16(u"[SysSet]\r\nListBoxIndex=42\r\n名=字\r\n", QStringConverter::Utf16LE);
    QTest::newRow("UTF-16 big-endian, section added")
        << utf16(u"[名]\n\uFEFF=1\n", QStringConverter::Utf16BE)
        << utf16(u"[名]\n\uFEFF=1\n[SysSet]\nListBoxIndex=42\n", QStringConverter::Utf16BE);
    QTest::newRow("UTF-16 of odd length is not touched")
        << QByteArray("\xFF\xFE[\0S", 5) << QByteArray();
    QTest::newRow("commented key is not the key")
        << QByteArray("[SysSet]\n;ListBoxIndex=1\n")
        << QByteArray("[SysSet]\n;ListBoxIndex=1\nListBoxIndex=42\n");
}

void TestCore::iniText() {
    QFETCH(QByteArray, in);
    QFETCH(QByteArray, out);
    const QByteArray result = setIniValue(in, "SysSet", "ListBoxIndex", "42");
    QCOMPARE(result, out);
    QCOMPARE(result.isNull(), out.isNull());
}

namespace {
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

void TestCore::settingsFile() {
    QTemporaryDir dir;
    AppPaths::setProgramDirForTesting(dir.path());
    RunState state;
    RecordingReporter reporter;
    SettingsFile settings(state, reporter);

    // Without the folder, and without the file: nothing is created.
    QVERIFY(settings.write(5));
    QCOMPARE(state.iniPath, dir.path() + "/data/SysSet.ini");
    QVERIFY(!QFileInfo::exists(dir.path() + "/data"));
    QDir(dir.path()).mkdir("data");
    QVERIFY(settings.write(5));
    QVERIFY(!QFileInfo::exists(state.iniPath));

    QFile f(state.iniPath);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Other]\r\nListBoxIndex=9\r\n");
    f.close();
    QVERIFY(settings.write(-3));
    QCOMPARE(readAll(state.iniPath),
             QByteArray("[Other]\r\nListBoxIndex=9\r\n[SysSet]\r\nListBoxIndex=-3\r\n"));
    QVERIFY(settings.write(444));
    QCOMPARE(readAll(state.iniPath),
             QByteArray("[Other]\r\nListBoxIndex=9\r\n[SysSet]\r\nListBoxIndex=444\r\n"));
    QVERIFY(reporter.messages.isEmpty());
    AppPaths::setProgramDirForTesting({});
}

void TestCore::settingsFileKeptWhole_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("text");
    const QByteArray plain = "[SysSet]\nListBoxIndex=1\n; kept\n" + QByteArray(200, ';') + '\n';
    // Root may write any file, so the refusal is made at the writer.
    QTest::newRow("write refused") << "refused" << plain;
    // The disk fills up while the new text is written.
    QTest::newRow("disk full") << "full" << plain;
    QTest::newRow("UTF-16 with a lone surrogate")
        << "" << QByteArray("\xFF\xFE[\0S\0]\0\r\0\n\0\x00\xD8\r\0\n\0", 18);
}

void TestCore::settingsFileKeptWhole() {
    QFETCH(QString, how);
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    AppPaths::setProgramDirForTesting(dir.path());
    QDir(dir.path()).mkdir("data");
    const QString path = dir.path() + "/data/SysSet.ini";
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    RunState state;
    RecordingReporter reporter;
    SettingsFile settings(state, reporter);
    if (how == "refused")
        settings.setWriterForTesting([](const QString&, const QByteArray&) { return false; });

    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    if (how == "full") {
        rlimit small = before;
        small.rlim_cur = 64;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    const bool written = settings.write(123456);
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, oldHandler);

    QVERIFY(!written);
    QCOMPARE(reporter.messages, QStringList{"Unable to write to " + path});
    QCOMPARE(readAll(path), text);
    QCOMPARE(QDir(dir.path() + "/data").entryList(QDir::Files | QDir::Hidden),
             QStringList{"SysSet.ini"});
    AppPaths::setProgramDirForTesting({});
}

void TestCore::positionStore_data() {
    QTest::addColumn<QString>("stored"); // raw text in the store; empty for no value
    QTest::addColumn<int>("loaded");
    QTest::newRow("nothing stored") << "" << 0;
    QTest::newRow("a line") << "444" << 444;
    QTest::newRow("negative") << "-1" << -1;
    QTest::newRow("not a number") << "abc" << 0;
    QTest::newRow("beyond 32 bits") << "4294967296" << 0;
}

void TestCore::positionStore() {
    QFETCH(QString, stored);
    QFETCH(int, loaded);
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    if (!stored.isEmpty()) {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, "Tavrel", "Mub");
        s.setValue("ListBoxIndex/ListBoxIndex", stored);
    }
    RecordingReporter reporter;
    PositionStore store(reporter);
    QCOMPARE(store.load(), loaded);
    // Loading creates the position's key, though it writes no value.
    QVERIFY(readAll(dir.path() + "/Tavrel/Mub.conf").contains("[ListBoxIndex]"));
    QCOMPARE(QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tavrel", "Mub")
                 .contains("ListBoxIndex/ListBoxIndex"),
             !stored.isEmpty());
    QVERIFY(store.save(101));
    QCOMPARE(store.load(), 101);
    QVERIFY(reporter.messages.isEmpty());
}

void TestCore::positionStoreRefused() {
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    // A folder where the store's file belongs: the write is refused, even for root.
    QVERIFY(QDir(dir.path()).mkpath("Tavrel/Mub.conf"));
    RecordingReporter reporter;
    PositionStore store(reporter);
    QVERIFY(!store.save(5));
    QCOMPARE(reporter.messages, QStringList{"Failed to set data for 'ListBoxIndex'"});
    QCOMPARE(store.load(), 0);
}

void TestCore::positionStoreBesideGarbage_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("diskFull");
    const QByteArray group = "[ListBoxIndex]\nListBoxIndex=5\n";
    QTest::newRow("unfinished section") << group + "[broken\n" << false;
    QTest::newRow("bytes before the group") << "\x01\xFF\xFE\n" + group << false;
    // An unreadable part hides a failed write from the store's status.
    QTest::newRow("unfinished section, disk full") << group + "[broken\n" << true;
}

// A store file that also holds what the store cannot read: the value still
// goes in, and only a value that did not is reported.
void TestCore::positionStoreBesideGarbage() {
    QFETCH(QByteArray, file);
    QFETCH(bool, diskFull);
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QVERIFY(QDir(dir.path()).mkpath("Tavrel"));
    QFile f(dir.path() + "/Tavrel/Mub.conf");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();
    RecordingReporter reporter;
    PositionStore store(reporter);
    QCOMPARE(store.load(), 5);

    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    if (diskFull) {
        rlimit small = before;
        small.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    const bool saved = store.save(101);
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, oldHandler);

    QCOMPARE(saved, !diskFull);
    QCOMPARE(reporter.messages,
             diskFull ? QStringList{"Failed to set data for 'ListBoxIndex'"} : QStringList());
    if (!diskFull)
        QCOMPARE(store.load(), 101);
}

void TestCore::clipFileName_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << "天地人和" << 2 << "地.avi";
    QTest::newRow("斗 at 1") << "斗转星移" << 1 << "斗2.avi";
    QTest::newRow("斗 at 2 has no rule") << "北斗七星" << 2 << "斗.avi";
    QTest::newRow("长 at 3") << "万里长城" << 3 << "长2.avi";
    QTest::newRow("长 at 1") << "长城万里" << 1 << "长.avi";
    QTest::newRow("假 before 期") << "快乐暑假假期到" << 5 << "假2.avi";
    QTest::newRow("假 without 期") << "真真假假假话多" << 5 << "假.avi";
    QTest::newRow("难 before 免") << "一二三四五六难免" << 7 << "难2.avi";
    QTest::newRow("难 alone") << "一二三四五六难关" << 7 << "难.avi";
    QTest::newRow("弹 after 反") << "一二三四五六反弹" << 8 << "弹2.avi";
    QTest::newRow("弹 alone") << "一二三四五六子弹" << 8 << "弹.avi";
    QTest::newRow("行 at 8") << "一二三四五六七行" << 8 << "行2.avi";
    QTest::newRow("行 at 7") << "一二三四五六行七" << 7 << "行.avi";
    QTest::newRow("blank") << "一 三" << 2 << "";
    QTest::newRow("past the row") << "一二" << 5 << "";
    QTest::newRow("dot") << "一.三" << 2 << "";
    QTest::newRow("slash") << "一/三" << 2 << "";
    QTest::newRow("backslash") << "一\\三" << 2 << "";
    QTest::newRow("control") << QString("一\x07三") << 2 << "";
    QTest::newRow("ideographic space names a file")
        << QString::fromUtf16(u"一\u3000三") << 2 << QString::fromUtf16(u"\u3000.avi");
}

void TestCore::clipFileName() {
    QFETCH(QString, row);
    QFETCH(int, n);
    QFETCH(QString, file);
    QStringList captions;
    for (int i = 1; i <= 8; ++i)
        captions << Text::charAt(row, i);
    QCOMPARE(ClipPath::fileName(captions, n), file);
}

QTEST_GUILESS_MAIN(TestCore)
#include "tst_core.moc"
