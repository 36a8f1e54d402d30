#include "study/MediaClipPlayer.h"

#include "state/Reporter.h"
#include "study/ClipProbe.h"
#include "study/ClipScreen.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QUrl>

namespace {
// A clip still loading after this long is given up, so the next one plays.
constexpr int kLoadingLimitMs = 3000;
} // namespace

MediaClipPlayer::MediaClipPlayer(ClipScreen* screen, Reporter& reporter, QObject* parent)
    : QObject(parent), m_screen(screen), m_reporter(reporter) {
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

void MediaClipPlayer::prepareSpare() {
    if (m_spare)
        return;
    m_spare = new QMediaPlayer(this);
    m_spare->setAudioOutput(new QAudioOutput(m_spare));
}

void MediaClipPlayer::release() {
    m_watchdog.stop();
    if (m_screen)
        m_screen->clear();
    if (!m_player)
        return;
    QMediaPlayer* old = m_player;
    m_player = nullptr;
    old->disconnect(this);
    // Stopping here can stall on the media system; muted, the player goes as
    // soon as this handler is over.
    if (QAudioOutput* out = old->audioOutput())
        out->setMuted(true);
    old->deleteLater();
}

void MediaClipPlayer::stop() {
    release();
}

ClipPlayer::Result MediaClipPlayer::play(const QString& path) {
    if (!QFileInfo::exists(path))
        return Result::Missing;
    release();
    QList<ClipProbe::Picture> pictures;
    const QString error = ClipProbe::check(path, &pictures);
    if (!error.isEmpty()) {
        m_reporter.error(error);
        return Result::Failed;
    }
    prepareSpare();
    QMediaPlayer* player = m_spare;
    m_spare = nullptr;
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
    if (m_screen)
        m_screen->start(std::move(pictures));
    m_watchdog.start();
    // The clip is known to open; handing it to the media system and making
    // the next player wait until this handler is over.
    QTimer::singleShot(0, this, [this, player = QPointer(player), url = QUrl::fromLocalFile(path)] {
        if (player == m_player) {
            player->setSource(url);
            player->play();
        }
        prepareSpare();
    });
    return Result::Playing;
}
