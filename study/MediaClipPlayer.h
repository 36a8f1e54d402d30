#pragma once

#include "study/ClipPlayer.h"

#include <QMediaPlayer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class ClipScreen;
class Reporter;

// Plays clips: the sound through Qt Multimedia, the picture in the clip
// window. Each clip gets a fresh player, because one that has failed can stay
// stuck in loading and swallow the clips after it; the next player is made
// ahead, between events, so a press does not wait for it. The screen must
// outlive the player.
class MediaClipPlayer : public QObject, public ClipPlayer {
    Q_OBJECT
public:
    MediaClipPlayer(ClipScreen* screen, Reporter& reporter, QObject* parent = nullptr);
    ~MediaClipPlayer() override;

    Result play(const QString& path) override;
    void stop() override;
    void prepare() override { prepareSpare(); }

    QMediaPlayer* current() const { return m_player; }

private:
    void release();
    void prepareSpare();

    ClipScreen* m_screen;
    Reporter& m_reporter;
    QPointer<QMediaPlayer> m_player;
    QPointer<QMediaPlayer> m_spare;
    QTimer m_watchdog;
    bool m_reported = false;
};
