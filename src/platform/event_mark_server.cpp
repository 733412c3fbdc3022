/*
 * Serves event-mark requests over a per-user local socket, and provides the blocking client that
 * sends them. Listen gets the path from EventMarkSocketPath, probes it so a live program is left
 * alone, and then listens. Each accepted connection is counted in clients_, has its read buffer
 * and lifetime capped, and is handled by OnReadyRead. OnReadyRead answers one exact request line,
 * marks the socket as served and emits MarkRequested. Every path that ends a connection deletes
 * the socket later, and the socket's destroyed signal is what lowers clients_. RequestEventMark
 * uses the same path function and one deadline for both connecting and reading the reply.
 */
#include "platform/event_mark_server.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QStandardPaths>
#endif

namespace kavrel {
namespace {

// Prefix for every failure text of RequestEventMark; the specific reason is appended after it.
constexpr const char* kNoProgram = "No running Kavrel program to mark: ";
// Dynamic property set on a socket once it has been answered, so later bytes from it are ignored
// instead of taken as a second request.
constexpr const char* kServedProperty = "kavrelServed";

// abort discards anything unsent and closes at once; deletion is deferred because this runs from
// within the socket's own signal handlers and timer.
void Drop(QLocalSocket* socket) {
    socket->abort();
    socket->deleteLater();
}

}  // namespace

QString EventMarkSocketPath(QString& error) {
#ifdef Q_OS_UNIX
    const QByteArray dir = qgetenv("XDG_RUNTIME_DIR");
    // A relative path is refused along with an unset one, since the socket must sit in an
    // absolute, checked folder.
    if (dir.isEmpty() || !dir.startsWith('/')) {
        error = QStringLiteral(
            "$XDG_RUNTIME_DIR is not set, so there is no private folder "
            "for the event-mark socket");
        return {};
    }
    const QString shown = QString::fromLocal8Bit(dir);
    struct stat st {};
    if (::stat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = QStringLiteral("the runtime folder %1 does not exist").arg(shown);
        return {};
    }
    // The folder keeps other users from the socket and from planting one of
    // their own in its place: it must be ours and closed to everyone else.
    if (st.st_uid != ::geteuid()) {
        error = QStringLiteral("the runtime folder %1 belongs to another user").arg(shown);
        return {};
    }
    // Any group or other permission bit fails the check: 0700 passes, 0750 is refused and shown as
    // "mode 750".
    if ((st.st_mode & 077) != 0) {
        error = QStringLiteral("the runtime folder %1 is open to other users (mode %2)")
                    .arg(shown)
                    .arg(st.st_mode & 0777, 3, 8, QLatin1Char('0'));
        return {};
    }
    return shown + QLatin1Char('/') + QLatin1String(kEventMarkSocketName);
#else
    // A named pipe: per user by its name, and UserAccessOption limits it to
    // the user.
    error.clear();
    // The pipe name is the socket name plus the user name, for example "kavrel-event-mark-"
    // followed by the value of USERNAME.
    return QLatin1String(kEventMarkSocketName) + QLatin1Char('-') +
           qEnvironmentVariable("USERNAME");
#endif
}

EventMarkServer::EventMarkServer(QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(kMaxClients);
    connect(server_, &QLocalServer::newConnection, this, &EventMarkServer::OnNewConnection);
}

EventMarkServer::~EventMarkServer() {
    Close();
}

bool EventMarkServer::Listen(QString& error) {
    // Closing first keeps the probe below from reaching this object's own server and refusing a
    // repeated Listen.
    Close();
    const QString path = EventMarkSocketPath(error);
    if (path.isEmpty()) return false;

    // A socket that answers belongs to a running program: leave it to that
    // one. Only a socket that refuses (left behind by a program that ended)
    // or none at all is replaced; one too busy to answer in time is alive.
    {
        QLocalSocket probe;
        probe.connectToServer(path);
        // A timeout or any error other than "not found" or "refused" counts as a live program, so
        // only a socket that is gone or dead is replaced.
        const bool answered = probe.waitForConnected(kProbeTimeoutMs);
        const QLocalSocket::LocalSocketError why = probe.error();
        probe.abort();
        if (answered || (why != QLocalSocket::ServerNotFoundError &&
                         why != QLocalSocket::ConnectionRefusedError)) {
            error =
                QStringLiteral("another Kavrel program already takes event marks on %1").arg(path);
            return false;
        }
    }
    // Clears a leftover socket file, which would otherwise make listen fail on Unix.
    QLocalServer::removeServer(path);
    if (!server_->listen(path)) {
        error = QStringLiteral("cannot listen on %1: %2").arg(path, server_->errorString());
        return false;
    }
    path_ = path;
    return true;
}

void EventMarkServer::Close() {
    if (!server_->isListening()) return;
    server_->close();  // removes the socket file
    path_.clear();
}

bool EventMarkServer::IsListening() const {
    return server_->isListening();
}

void EventMarkServer::OnNewConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Connections beyond kMaxClients are closed at once rather than queued.
        if (clients_ >= kMaxClients) {
            Drop(socket);
            continue;
        }
        ++clients_;
        // Every socket ends in deleteLater (through Drop, the timeout or a disconnect), so this
        // keeps clients_ equal to the number of live sockets.
        connect(socket, &QObject::destroyed, this, [this] { --clients_; });
        // Qt stops taking bytes from the socket once this much is unread, so
        // a client that streams garbage costs no memory.
        socket->setReadBufferSize(kMaxRequestBytes);
        // The socket is the timer's context, so a socket deleted earlier cancels the timer;
        // otherwise, even a silent client is dropped after two seconds.
        QTimer::singleShot(kClientTimeoutMs, socket, [socket] { Drop(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        // Bytes can arrive before the readyRead connection exists; without this call they would
        // wait for the next signal.
        if (socket->bytesAvailable() > 0) OnReadyRead(socket);
    }
}

void EventMarkServer::OnReadyRead(QLocalSocket* socket) {
    if (socket->property(kServedProperty).toBool()) {
        socket->skip(socket->bytesAvailable());
        return;
    }
    if (!socket->canReadLine()) {
        // With the read buffer capped at kMaxRequestBytes, 32 bytes without a newline can never
        // become a valid request, so the client is dropped.
        if (socket->bytesAvailable() >= kMaxRequestBytes) Drop(socket);
        return;
    }
    const QByteArray line = socket->readLine(kMaxRequestBytes + 1);
    // The whole line, newline included, must equal the request; a longer or different line closes
    // the connection.
    if (line != kEventMarkRequest) {
        Drop(socket);
        return;
    }
    socket->setProperty(kServedProperty, true);
    socket->write(kEventMarkReply);
    // disconnectFromServer lets the pending reply be written before the connection closes.
    socket->disconnectFromServer();
    emit MarkRequested();
}

bool RequestEventMark(QString& error, int timeoutMs) {
    QString why;
    const QString path = EventMarkSocketPath(why);
    if (path.isEmpty()) {
        error = QLatin1String(kNoProgram) + why;
        return false;
    }
    // One deadline covers connecting and every read, so the whole exchange takes at most
    // timeoutMs; once it has passed, remainingTime is 0 and the waits return at once.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
        error = QLatin1String(kNoProgram) +
                QStringLiteral("nothing answers on %1 (%2)").arg(path, socket.errorString());
        return false;
    }
    socket.write(kEventMarkRequest);
    socket.flush();
    QByteArray reply;
    // Reads until a newline arrives or kMaxRequestBytes have accumulated, so a server that streams
    // without end cannot grow the reply.
    while (!reply.contains('\n') && reply.size() < EventMarkServer::kMaxRequestBytes) {
        if (socket.bytesAvailable() == 0 &&
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            break;
        }
        reply += socket.read(EventMarkServer::kMaxRequestBytes);
    }
    if (reply == kEventMarkReply) return true;
    // An empty reply means the server closed or timed out without answering; anything else means
    // it answered with other bytes.
    error = reply.isEmpty()
                ? QStringLiteral("The Kavrel program on %1 did not answer the event mark request")
                      .arg(path)
                : QStringLiteral(
                      "The program on %1 gave an unexpected answer to the event "
                      "mark request")
                      .arg(path);
    return false;
}

}  // namespace kavrel
