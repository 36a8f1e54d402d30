#include "shell/SingleInstance.h"

#include "state/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// A later copy may come while the first is between taking the lock and
// listening; it tries for this long before it gives up.
constexpr int kKnockTries = 40;
constexpr int kKnockPauseMs = 50;

bool socketAddress(const QString& path, sockaddr_un* addr) {
    const QByteArray bytes = QFile::encodeName(path);
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    if (size_t(bytes.size()) >= sizeof addr->sun_path)
        return false;
    std::memcpy(addr->sun_path, bytes.constData(), size_t(bytes.size()));
    return true;
}

bool knock(const sockaddr_un& addr) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}
} // namespace

SingleInstance::SingleInstance(const QString& base, QObject* parent)
    : QObject(parent), m_base(base) {}

SingleInstance::~SingleInstance() {
    delete m_notifier;
    if (m_socket >= 0)
        ::close(m_socket);
    // The socket file is ours while the lock is held; the lock file stays, so
    // that every copy always locks the same file.
    if (m_bound)
        ::unlink(QFile::encodeName(m_base + QStringLiteral(".socket")).constData());
    if (m_lock >= 0)
        ::close(m_lock);
}

QString SingleInstance::defaultBase() {
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QDir::tempPath();
    return dir + u'/' + AppPaths::appId() + u'-' + QString::number(::getuid());
}

SingleInstance::Claim SingleInstance::claim() {
    sockaddr_un addr;
    if (!socketAddress(m_base + QStringLiteral(".socket"), &addr))
        return Claim::Unsure;
    m_lock = ::open(QFile::encodeName(m_base + QStringLiteral(".lock")).constData(),
                    O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lock < 0)
        return Claim::Unsure;
    if (::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_lock);
        m_lock = -1;
        if (errno != EWOULDBLOCK)
            return Claim::Unsure;
        // Another copy runs: ask it to show itself. This copy has no window
        // yet, so waiting a moment here stalls nothing.
        for (int i = 0; i < kKnockTries; ++i) {
            if (knock(addr))
                return Claim::Knocked;
            QThread::msleep(kKnockPauseMs);
        }
        return Claim::Silent;
    }
    // A socket file left by a copy that was killed is stale: the lock is ours.
    ::unlink(addr.sun_path);
    m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_socket >= 0 &&
        ::bind(m_socket, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
        m_bound = true;
        if (::listen(m_socket, 8) == 0)
            return Claim::First;
    }
    return Claim::First; // the lock alone still keeps later copies out
}

void SingleInstance::listen() {
    if (m_socket < 0 || !m_bound || m_notifier)
        return;
    m_notifier = new QSocketNotifier(qintptr(m_socket), QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::accept);
}

void SingleInstance::accept() {
    // The knock is the whole message; the socket never blocks.
    bool knocked = false;
    for (;;) {
        const int client = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            break;
        ::close(client);
        knocked = true;
    }
    if (knocked)
        emit raiseRequested();
}
