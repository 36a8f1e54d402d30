#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// One copy of the program per user, so the stores are never written by two.
// The first copy holds a lock file and listens on a local socket beside it; a
// later copy finds the lock taken, knocks on the socket, which asks the first
// copy to show its window, and ends. The lock goes with the process that
// holds it, so a copy that was killed never blocks the next start.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // base: the lock file and the socket are base + ".lock" and base + ".socket".
    explicit SingleInstance(const QString& base, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The usual base: the user's runtime folder and the application id.
    static QString defaultBase();

    enum class Claim {
        First,   // this copy runs; later ones will knock
        Knocked, // another copy runs and has been asked to show itself
        Silent,  // another copy holds the lock but does not answer
        Unsure,  // no lock could be made; this copy runs on its own
    };
    // Needs no application object, so a later copy ends before it opens the display.
    Claim claim();

    // After claim() gave First and the event loop exists: answer knocks.
    void listen();

signals:
    void raiseRequested();

private:
    void accept();

    QString m_base;
    int m_lock = -1;
    int m_socket = -1;
    bool m_bound = false;
    QSocketNotifier* m_notifier = nullptr;
};
