#include "study/MediaClipPlayer.h"

#include "shell/Reporter.h"
#include "study/ClipProbe.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace {
// A clip still loading after this long is given up, so the next one plays.
constexpr int kLoadingLimitMs = 3000;
} // namespace

MediaClipPlayer::MediaClipPlayer(QVideoWidget* surface, Reporter& reporter, QObject* parent)
    : QObject(parent), m_surface(surface), m_reporter(reporter) {
    m_watchdog.setSingleShot(true);
    m_watchdog.setInterval(kLoadingLimitMs);
    connect(&m_watchdog, &QTimer::timeout, this, [this] {
        if (m_player && m_player->mediaStatus() == QMediaPlayer::LoadingMedia)
            release();
    });
}

MediaClipPlayer::~MediaClipPlayer() {
    release();
}

void MediaClipPlayer::release() {
    m_watchdog.stop();
    if (!m_player)
        return;
    QMediaPlayer* old = m_player;
    m_player = nullptr;
    old->disconnect(this);
    old->stop();
    old->setVideoOutput(nullptr);
    old->deleteLater();
    if (m_surface && m_surface->videoSink())
        m_surface->videoSink()->setVideoFrame(QVideoFrame());
}

void MediaClipPlayer::stop() {
    release();
}

ClipPlayer::Result MediaClipPlayer::play(const QString& path) {
    if (!QFileInfo::exists(path))
        return Result::Missing;
    release();
    const QString error = ClipProbe::check(path);
    if (!error.isEmpty()) {
        m_reporter.error(error);
        return Result::Failed;
    }
    auto* player = new QMediaPlayer(this);
    auto* audio = new QAudioOutput(player);
    player->setAudioOutput(audio);
    player->setVideoOutput(m_surface);
    m_reported = false;
    // The media system may signal one failure several times; say it once.
    connect(player, &QMediaPlayer::errorOccurred, this,
            [this, player](QMediaPlayer::Error, const QString& text) {
                if (player != m_player || m_reported)
                    return;
                m_reported = true;
                m_reporter.error(text);
                release();
            });
    m_player = player;
    player->setSource(QUrl::fromLocalFile(path));
    player->play();
    m_watchdog.start();
    return Result::Playing;
}
