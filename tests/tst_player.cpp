// The real clip player, headless: a good clip plays sound and picture, a
// broken one is reported once and the next clip still plays.
#include "Fakes.h"
#include "study/ClipProbe.h"
#include "study/ClipSurface.h"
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

QTEST_MAIN(TestPlayer)
#include "tst_player.moc"
