#pragma once
// Event marks asked for by other programs: a local socket in the user's
// runtime folder ($XDG_RUNTIME_DIR) that only the same user can reach. A
// script (or `kavrel --event-mark`) connects, writes "MARK\n" and gets
// "OK\n" once the running program has taken the request; the mark itself
// still obeys the one-mark-per-2-seconds rule.
//
// The socket's name depends on the user only, not on the settings file, so
// every script of the user reaches the one running program. A second program
// started while the first listens leaves the socket to the first one.
//
// Whatever connects is distrusted: a client gets a few dozen bytes and two
// seconds to say "MARK\n", anything else closes it, and only a handful of
// clients are served at a time, so nothing a local program does can hold up
// the user-interface thread or grow memory.

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace kavrel {

inline constexpr const char* kEventMarkSocketName = "kavrel-event-mark";
inline constexpr const char* kEventMarkRequest = "MARK\n";
inline constexpr const char* kEventMarkReply = "OK\n";

// The socket's full path, or an empty string and the reason when the runtime
// folder is missing or others could get into it (the folder is what keeps
// other users away from the socket, and what stops them planting one).
QString EventMarkSocketPath(QString& error);

class EventMarkServer : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxClients = 8;
    static constexpr int kMaxRequestBytes = 32;
    static constexpr int kClientTimeoutMs = 2000;
    // How long a running program may take to answer the check made before
    // listening.
    static constexpr int kProbeTimeoutMs = 500;

    explicit EventMarkServer(QObject* parent = nullptr);
    ~EventMarkServer() override;

    // Starts listening. False with a reason when there is no safe runtime
    // folder, another program already listens, or the socket cannot be made.
    bool Listen(QString& error);
    void Close();
    bool IsListening() const;
    QString SocketPath() const { return path_; }
    int ClientCount() const { return clients_; }

signals:
    void MarkRequested();

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);

    QLocalServer* server_;
    QString path_;
    int clients_ = 0;
};

// The client side of `kavrel --event-mark`: asks the running program for a
// mark and waits up to timeoutMs for its answer. Blocks; meant for a program
// that does nothing else. False with a reason for the user otherwise.
bool RequestEventMark(QString& error, int timeoutMs = 3000);

}  // namespace kavrel
