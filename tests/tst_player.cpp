// The real clip player, headless: a good clip plays sound and picture, a
// broken one is reported once and the next clip still plays; and the
// program's player, which loads it as a module.
#include "Fakes.h"
#include "study/ClipProbe.h"
#include "study/ClipSurface.h"
#include "study/DeferredClipPlayer.h"
#include "study/MediaClipPlayer.h"
#include "tools/clips/TestClip.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestPlayer : public QObject {
    Q_OBJECT
private slots:
    void playsGoodClipAndReportsBrokenOnce();
    void missingFileLeavesClipPlaying();
    void stopClearsPicture();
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
    QVERIFY(pictures.size() > 3);
    RecordingReporter reporter;
    ClipSurface surface;
    MediaClipPlayer player(&surface, reporter);
    player.play(good);
    player.stop();
    QVERIFY(surface.picture().isNull());
    QCOMPARE(player.current(), nullptr);
    player.stop(); // stopping with nothing open is harmless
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
