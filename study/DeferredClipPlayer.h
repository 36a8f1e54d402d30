#pragma once

#include "study/ClipPlayer.h"

#include <QLibrary>
#include <QObject>

#include <memory>

class ClipScreen;
class QThread;
class Reporter;

// The program's clip player. The media libraries (FFmpeg, Qt Multimedia,
// gstreamer) cost a start-up more time and memory than the whole window, so
// they live in the media module, which is loaded once the window's first frame
// is out: on a worker thread, and the player is then made between events. A
// clip asked for sooner waits for the rest of that load.
class DeferredClipPlayer : public QObject, public ClipPlayer {
    Q_OBJECT
public:
    // module: the path of the media module.
    DeferredClipPlayer(const QString& module, ClipScreen* screen, Reporter& reporter);
    ~DeferredClipPlayer() override;

    // Where the program's media module lies: beside the executable (the build
    // tree) or in the installed library folder.
    static QString defaultModule();

    Result play(const QString& path) override;
    void stop() override;
    // Starts loading the module on a worker thread; when it is in, the player
    // is made and readied between events.
    void prepare() override;

    // The loaded player; null until then.
    ClipPlayer* player() const { return m_player.get(); }

signals:
    void ready();

private:
    bool ensurePlayer();
    void makePlayer();

    QLibrary m_module;
    ClipScreen* m_screen;
    Reporter& m_reporter;
    QThread* m_loader = nullptr;
    bool m_loaded = false;
    std::unique_ptr<ClipPlayer> m_player;
    QString m_error;
};
