// The real clip player, headless: a good clip plays sound and picture, a
// broken one is reported once and the next clip still plays; what is no clip
// is refused at once; and the program's player, which loads it as a module.
#include "Fakes.h"
#include "study/ClipProbe.h"
#include "study/ClipSurface.h"
#include "study/DeferredClipPlayer.h"
#include "study/MediaClipPlayer.h"
#include "tools/clips/TestClip.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TestPlayer : public QObject {
    Q_OBJECT
private slots:
    void playsGoodClipAndReportsBrokenOnce();
    void missingFileLeavesClipPlaying();
    void stopClearsPicture();
    void refusesWhatIsNoClip_data();
    void refusesWhatIsNoClip();
    void pictureTimes_data();
    void pictureTimes();
    void moduleLoadsAfterPrepare();
    void clipBeforeModuleIsReady();
    void missingModuleIsReported();
};

void TestPlayer::playsGoodClipAndReportsBrokenOnce() {
    QTemporaryDir dir;
    const QString good = dir.filePath("good.avi"), broken = dir.filePath("broken.avi");
    QVERIFY(writeTestClip(good, 800));
    QFile f(broken);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("RIFF\x10\x00\x00\x00"
            "AVI junk that is no clip");
    f.close();

    RecordingReporter reporter;
    ClipSurface surface;
    surface.resize(153, 145);
    MediaClipPlayer player(&surface, reporter);

    QCOMPARE(player.play(good), ClipPlayer::Result::Playing);
    QTRY_VERIFY(!surface.picture().isNull());
    QTRY_VERIFY_WITH_TIMEOUT(player.current()->playbackState() == QMediaPlayer::PlayingState ||
                                 player.current()->mediaStatus() == QMediaPlayer::EndOfMedia,
                             5000);
    QTRY_VERIFY_WITH_TIMEOUT(player.current() && player.current()->hasAudio(), 3000);

    QCOMPARE(player.play(broken), ClipPlayer::Result::Failed);
    QCOMPARE(reporter.messages.size(), 1);
    QVERIFY(surface.picture().isNull());
    QCOMPARE(player.current(), nullptr);

    // The next clip always plays, and nothing more is reported for the broken one.
    QCOMPARE(player.play(good), ClipPlayer::Result::Playing);
    QTRY_VERIFY_WITH_TIMEOUT(player.current()->playbackState() == QMediaPlayer::PlayingState ||
                                 player.current()->mediaStatus() == QMediaPlayer::EndOfMedia,
                             5000);
    QTest::qWait(300);
    QCOMPARE(reporter.messages.size(), 1);
}

void TestPlayer::missingFileLeavesClipPlaying() {
    QTemporaryDir dir;
    const QString good = dir.filePath("good.avi");
    QVERIFY(writeTestClip(good, 2000));
    RecordingReporter reporter;
    ClipSurface surface;
    MediaClipPlayer player(&surface, reporter);
    QCOMPARE(player.play(good), ClipPlayer::Result::Playing);
    QMediaPlayer* running = player.current();
    QCOMPARE(player.play(dir.filePath("none.avi")), ClipPlayer::Result::Missing);
    QCOMPARE(player.current(), running);
    QVERIFY(surface.isRunning() || !surface.picture().isNull());
    QVERIFY(reporter.messages.isEmpty());
}

void TestPlayer::stopClearsPicture() {
    QTemporaryDir dir;
    const QString good = dir.filePath("good.avi");
    QVERIFY(writeTestClip(good, 1000));
    QList<ClipProbe::Picture> pictures;
    QVERIFY(ClipProbe::check(good, &pictures).isEmpty());
    QCOMPARE(pictures.size(), 10);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(pictures[i].ms, qint64(i) * 100);
    // A check that runs out of time is a clip that cannot be opened.
    QCOMPARE(ClipProbe::check(good, nullptr, 0), "The clip could not be read in time");
    RecordingReporter reporter;
    ClipSurface surface;
    MediaClipPlayer player(&surface, reporter);
    player.play(good);
    player.stop();
    QVERIFY(surface.picture().isNull());
    QCOMPARE(player.current(), nullptr);
    player.stop(); // stopping with nothing open is harmless
}

void TestPlayer::refusesWhatIsNoClip_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    // Opening a FIFO waits for a writer that never comes.
    QTest::newRow("fifo") << "fifo"
                          << "The clip is not a regular file";
    // A good clip at its start, but far too large to be one of ours.
    QTest::newRow("oversized") << "oversized"
                               << "The clip is larger than 4 MB";
}

void TestPlayer::refusesWhatIsNoClip() {
    QFETCH(QString, kind);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString good = dir.filePath("good.avi"), bad = dir.filePath("bad.avi");
    QVERIFY(writeTestClip(good, 800));
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(bad).constData(), 0600), 0);
    } else {
        QVERIFY(QFile::copy(good, bad));
        QFile f(bad);
        QVERIFY(f.resize(ClipProbe::kMaxBytes + 1));
    }
    QCOMPARE(ClipProbe::check(bad), error);

    // In the player: the error box path, and the next clip still plays.
    RecordingReporter reporter;
    ClipSurface surface;
    MediaClipPlayer player(&surface, reporter);
    QCOMPARE(player.play(bad), ClipPlayer::Result::Failed);
    QCOMPARE(reporter.messages, QStringList{error});
    QCOMPARE(player.play(good), ClipPlayer::Result::Playing);
    QTRY_VERIFY(!surface.picture().isNull());
}

void TestPlayer::pictureTimes_data() {
    QTest::addColumn<qint64>("pts");
    QTest::addColumn<qint64>("dts");
    QTest::addColumn<int>("num");
    QTest::addColumn<int>("den");
    QTest::addColumn<qint64>("ms"); // -1 for none
    const qint64 none = ClipProbe::kNoTime;
    QTest::newRow("pts") << qint64(7) << qint64(3) << 1 << 10 << qint64(700);
    QTest::newRow("dts without pts") << none << qint64(3) << 1 << 10 << qint64(300);
    QTest::newRow("no time at all") << none << none << 1 << 10 << qint64(-1);
    QTest::newRow("late pts, fine time base")
        << qint64(10'000'000'000'000'000) << none << 1 << 1000 << qint64(10'000'000'000'000'000);
    QTest::newRow("large time base")
        << qint64(4'000'000'000) << none << 2147483647 << 2147483646 << qint64(4'000'000'001'863);
    QTest::newRow("too late for milliseconds")
        << std::numeric_limits<qint64>::max() / 2 << none << 1 << 1 << qint64(-1);
    QTest::newRow("no time base") << qint64(5) << none << 1 << 0 << qint64(-1);
}

void TestPlayer::pictureTimes() {
    QFETCH(qint64, pts);
    QFETCH(qint64, dts);
    QFETCH(int, num);
    QFETCH(int, den);
    QFETCH(qint64, ms);
    QCOMPARE(ClipProbe::pictureMs(pts, dts, num, den).value_or(-1), ms);
}

void TestPlayer::moduleLoadsAfterPrepare() {
    QTemporaryDir dir;
    const QString good = dir.filePath("good.avi");
    QVERIFY(writeTestClip(good, 800));
    RecordingReporter reporter;
    ClipSurface surface;
    DeferredClipPlayer player(MUB_MEDIA_MODULE, &surface, reporter);
    QSignalSpy ready(&player, &DeferredClipPlayer::ready);
    QCOMPARE(player.player(), nullptr);
    player.prepare();
    QVERIFY(ready.wait(10000));
    QVERIFY(player.player());
    QCOMPARE(player.play(good), ClipPlayer::Result::Playing);
    QTRY_VERIFY(!surface.picture().isNull());
    player.stop();
    QVERIFY(surface.picture().isNull());
    QVERIFY(reporter.messages.isEmpty());
}

void TestPlayer::clipBeforeModuleIsReady() {
    // Asked at once, or while the module is still loading: the clip plays.
    QTemporaryDir dir;
    const QString good = dir.filePath("good.avi");
    QVERIFY(writeTestClip(good, 800));
    for (bool prepared : {false, true}) {
        RecordingReporter reporter;
        ClipSurface surface;
        DeferredClipPlayer player(MUB_MEDIA_MODULE, &surface, reporter);
        if (prepared)
            player.prepare();
        QCOMPARE(player.play(dir.filePath("none.avi")), ClipPlayer::Result::Missing);
        QCOMPARE(player.play(good), ClipPlayer::Result::Playing);
        QTRY_VERIFY(!surface.picture().isNull());
        QVERIFY(reporter.messages.isEmpty());
    }
}

void TestPlayer::missingModuleIsReported() {
    QTemporaryDir dir;
    const QString good = dir.filePath("good.avi");
    QVERIFY(writeTestClip(good, 800));
    RecordingReporter reporter;
    ClipSurface surface;
    DeferredClipPlayer player(dir.filePath("libnone.so"), &surface, reporter);
    player.prepare();
    // A missing clip is no error; a clip that cannot play is, each time.
    QCOMPARE(player.play(dir.filePath("none.avi")), ClipPlayer::Result::Missing);
    QVERIFY(reporter.messages.isEmpty());
    QCOMPARE(player.play(good), ClipPlayer::Result::Failed);
    QCOMPARE(player.play(good), ClipPlayer::Result::Failed);
    QCOMPARE(reporter.messages.size(), 2);
    QVERIFY2(reporter.messages[0].startsWith("The clip player cannot be loaded: "),
             qPrintable(reporter.messages[0]));
    player.stop();
}

QTEST_MAIN(TestPlayer)
#include "tst_player.moc"
