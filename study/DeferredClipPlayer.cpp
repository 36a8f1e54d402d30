#include "study/DeferredClipPlayer.h"

#include "state/AppPaths.h"
#include "state/Reporter.h"
#include "study/ClipScreen.h"

#include <QFileInfo>
#include <QThread>

namespace {
using MakePlayer = ClipPlayer* (*)(ClipScreen*, Reporter*);
}

DeferredClipPlayer::DeferredClipPlayer(const QString& module, ClipScreen* screen,
                                       Reporter& reporter)
    : m_module(module), m_screen(screen), m_reporter(reporter) {
    // Every symbol is bound on the loading thread, not at the first press.
    m_module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
}

DeferredClipPlayer::~DeferredClipPlayer() {
    if (m_loader)
        m_loader->wait();
    m_player.reset();
}

QString DeferredClipPlayer::defaultModule() {
    return AppPaths::libraryPath(QStringLiteral("libmub-media.so"));
}

void DeferredClipPlayer::prepare() {
    if (m_loader || m_loaded)
        return;
    m_loader = QThread::create([this] { m_module.load(); });
    m_loader->setParent(this);
    connect(m_loader, &QThread::finished, this, [this] {
        if (!m_player)
            makePlayer();
        if (m_player) {
            m_player->prepare();
            emit ready();
        }
    });
    m_loader->start(QThread::LowPriority);
}

void DeferredClipPlayer::makePlayer() {
    if (m_loaded)
        return;
    if (m_loader)
        m_loader->wait(); // a clip asked for before the load was done
    else
        m_module.load();
    m_loaded = true;
    const auto make = reinterpret_cast<MakePlayer>(m_module.resolve("mub_make_clip_player"));
    if (!make) {
        m_error = m_module.errorString();
        return;
    }
    m_player.reset(make(m_screen, &m_reporter));
}

bool DeferredClipPlayer::ensurePlayer() {
    makePlayer();
    return bool(m_player);
}

ClipPlayer::Result DeferredClipPlayer::play(const QString& path) {
    if (!QFileInfo::exists(path))
        return Result::Missing;
    if (!ensurePlayer()) {
        m_reporter.error(QStringLiteral("The clip player cannot be loaded: %1").arg(m_error));
        return Result::Failed;
    }
    return m_player->play(path);
}

void DeferredClipPlayer::stop() {
    if (m_player)
        m_player->stop();
    else if (m_screen)
        m_screen->clear();
}
