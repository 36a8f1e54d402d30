#pragma once

#include "study/ClipPlayer.h"

#include <QMediaPlayer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QMediaPlayer;
class QVideoWidget;
class Reporter;

// Plays clips through Qt Multimedia into the clip window. Each clip gets a
// fresh player: a player that has failed once can stay stuck in loading and
// would swallow the clips after it.
class MediaClipPlayer : public QObject, public ClipPlayer {
    Q_OBJECT
public:
    MediaClipPlayer(QVideoWidget* surface, Reporter& reporter, QObject* parent = nullptr);
    ~MediaClipPlayer() override;

    Result play(const QString& path) override;
    void stop() override;

    // The clip now open, for tests and the status of the window.
    QMediaPlayer* current() const { return m_player; }

private:
    void release();

    QVideoWidget* m_surface;
    Reporter& m_reporter;
    QPointer<QMediaPlayer> m_player;
    QTimer m_watchdog;
    bool m_reported = false;
};
