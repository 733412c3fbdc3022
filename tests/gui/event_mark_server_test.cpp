/*
 * Tests the local socket through which another process asks a running program to place an event
 * mark. The fixture points XDG_RUNTIME_DIR at a private temporary folder, counts MarkRequested
 * signals and restores the variable afterwards. Listen creates the socket in that folder and
 * RequestEventMark is the blocking client; the tests cover the socket's permissions, refused
 * runtime folders, a socket file left behind, a second server, malformed requests and floods of
 * idle clients. Because the client blocks, Request runs it on another thread while WaitFor keeps
 * this thread's events moving for the server.
 */
#include "platform/event_mark_server.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QLocalSocket>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "gui/wait_for.h"
#include "support/temp_dir.h"

namespace kavrel {
namespace {

namespace fs = std::filesystem;

// Each test gets its own private runtime folder, so tests running side by
// side never meet on one socket.
class EventMarkServerTest : public ::testing::Test {
protected:
    // The old value is saved before it is overwritten; the folder is made owner-only because the
    // server refuses a folder open to the group or others, as a later test shows.
    EventMarkServerTest() : oldRuntime_(qgetenv("XDG_RUNTIME_DIR")) {
        fs::permissions(runtime_.path(), fs::perms::owner_all, fs::perm_options::replace);
        SetRuntime(runtime_.path().string());
        // Each mark is counted, so tests can assert exact totals and catch a mark that should not
        // have been placed.
        QObject::connect(&server, &EventMarkServer::MarkRequested, [this] { ++marks; });
    }
    ~EventMarkServerTest() override { qputenv("XDG_RUNTIME_DIR", oldRuntime_); }

    static void SetRuntime(const std::string& dir) { qputenv("XDG_RUNTIME_DIR", dir.c_str()); }
    // The path the server is expected to listen on, compared with SocketPath and checked on disk.
    std::string SocketFile() const { return (runtime_.path() / kEventMarkSocketName).string(); }

    // The client blocks, as in `kavrel --event-mark`; it runs on a thread of
    // its own while this one serves the socket.
    bool Request(QString& error) {
        // The client writes error from its own thread; it is read only after get(), when that
        // thread is done. Waiting with get() alone would leave this thread's event loop idle while
        // the client waits for an answer.
        auto result = std::async(std::launch::async, [&error] { return RequestEventMark(error); });
        EXPECT_TRUE(WaitFor([&result] {
            return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        }));
        return result.get();
    }

    // A raw client that can send any bytes, for the tests of what the server rejects.
    std::unique_ptr<QLocalSocket> Connect() {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(server.SocketPath());
        EXPECT_TRUE(socket->waitForConnected(1000));
        return socket;
    }

    static bool Closed(const QLocalSocket& socket) {
        return socket.state() == QLocalSocket::UnconnectedState;
    }

    // Members are built in declaration order and destroyed in reverse, so the folder exists before
    // the server and the server is gone before the folder is removed.
    TempDir runtime_;
    QByteArray oldRuntime_;
    EventMarkServer server;
    int marks = 0;
};

TEST_F(EventMarkServerTest, SocketIsTheUsersAloneInTheRuntimeFolder) {
    QString error;
    ASSERT_TRUE(server.Listen(error)) << error.toStdString();
    EXPECT_EQ(server.SocketPath().toStdString(), SocketFile());

    struct stat st {};
    ASSERT_EQ(::stat(SocketFile().c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_uid, ::geteuid());
    // No bits for the group or others: only the owner can reach the socket or the folder.
    EXPECT_EQ(st.st_mode & 077, 0u) << std::oct << (st.st_mode & 0777);
    ASSERT_EQ(::stat(runtime_.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << std::oct << (st.st_mode & 0777);

    if (::geteuid() != 0) return;  // only root can try it as another user
    // Everything the child needs is made before the fork: after it, only
    // plain system calls.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, SocketFile().c_str(), sizeof address.sun_path - 1);
    // The child ends with _exit so it runs none of the parent's destructors or test teardown; its
    // exit code says how the connect went.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As the unprivileged "nobody": the connect must be refused.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::_exit(rc == 0 ? 1 : (errno == EACCES ? 0 : 2));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another user connected; 2: other error";
}

TEST_F(EventMarkServerTest, RefusesARuntimeFolderThatIsMissingOrOpenToOthers) {
    const fs::path open = runtime_.path() / "open";
    const fs::path group = runtime_.path() / "group";
    fs::create_directory(open);
    fs::create_directory(group);
    fs::permissions(open, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace);
    fs::permissions(group, fs::perms::owner_all | fs::perms::group_all, fs::perm_options::replace);
    const struct {
        const char* name;
        std::string dir;
        const char* reason;
    } cases[] = {
        {"unset", "", "XDG_RUNTIME_DIR is not set"},
        {"relative", "run/user", "XDG_RUNTIME_DIR is not set"},
        {"missing", (runtime_.path() / "gone").string(), "does not exist"},
        {"open to others", open.string(), "open to other users (mode 705)"},
        {"open to the group", group.string(), "open to other users (mode 770)"},
    };
    // Each case must fail with its own reason, leave no server listening and no socket file, and
    // make the client fail too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetRuntime(c.dir);
        QString error;
        EXPECT_FALSE(server.Listen(error));
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        EXPECT_FALSE(server.IsListening());
        EXPECT_FALSE(fs::exists(fs::path(c.dir) / kEventMarkSocketName));

        // The client gives up after 500 ms and reports that no program is running.
        EXPECT_FALSE(RequestEventMark(error, 500));
        EXPECT_TRUE(error.startsWith(QLatin1String("No running Kavrel program to mark: ")))
            << error.toStdString();
    }
}

TEST_F(EventMarkServerTest, ClientPlacesAMarkOrSaysNoProgramRuns) {
    QString error;
    EXPECT_FALSE(Request(error));
    EXPECT_TRUE(error.startsWith(QLatin1String("No running Kavrel program to mark: ")))
        << error.toStdString();

    ASSERT_TRUE(server.Listen(error)) << error.toStdString();
    EXPECT_TRUE(Request(error)) << error.toStdString();
    EXPECT_EQ(marks, 1);
    EXPECT_TRUE(Request(error)) << error.toStdString();
    EXPECT_EQ(marks, 2);
    // The server drops each client once its mark is placed, so the count falls back to zero.
    EXPECT_TRUE(WaitFor([this] { return server.ClientCount() == 0; }));

    server.Close();
    // Close removes the socket file, so later requests fail and no mark is added.
    EXPECT_FALSE(fs::exists(SocketFile()));
    EXPECT_FALSE(Request(error));
    EXPECT_EQ(marks, 2);
}

TEST_F(EventMarkServerTest, SocketLeftByAProgramThatEndedIsTakenOver) {
    // A socket file nobody listens on, as a crashed run leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, SocketFile().c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(fs::exists(SocketFile()));

    QString error;
    // The client fails on the left-over file, and Listen then takes the path over.
    EXPECT_FALSE(Request(error));
    ASSERT_TRUE(server.Listen(error)) << error.toStdString();
    EXPECT_TRUE(Request(error)) << error.toStdString();
    EXPECT_EQ(marks, 1);
}

TEST_F(EventMarkServerTest, SecondProgramLeavesTheSocketToTheFirst) {
    QString error;
    ASSERT_TRUE(server.Listen(error)) << error.toStdString();
    EventMarkServer second;
    int secondMarks = 0;
    QObject::connect(&second, &EventMarkServer::MarkRequested, [&secondMarks] { ++secondMarks; });
    // The first server keeps the socket; the second fails with an error and gets no marks.
    EXPECT_FALSE(second.Listen(error));
    EXPECT_TRUE(error.contains(QLatin1String("already takes event marks"))) << error.toStdString();

    EXPECT_TRUE(Request(error)) << error.toStdString();
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(secondMarks, 0);
}

TEST_F(EventMarkServerTest, ClientsThatSayAnythingElseAreDroppedWithoutAMark) {
    QString error;
    ASSERT_TRUE(server.Listen(error)) << error.toStdString();
    // A wrong word, a CRLF ending, lower case, a megabyte with no line end and binary bytes: each
    // must be closed without any reply or mark.
    const QByteArray garbage[] = {
        QByteArray("HELLO\n"),
        QByteArray("MARK\r\n"),
        QByteArray("mark\n"),
        QByteArray(1 << 20, 'M'),  // a megabyte without a line end
        QByteArray("\0\x01\x02\xff\n", 5),
    };
    for (const QByteArray& bytes : garbage) {
        auto socket = Connect();
        socket->write(bytes);
        socket->flush();
        EXPECT_TRUE(WaitFor([&socket] { return Closed(*socket); }, 1500))
            << bytes.left(16).toHex().toStdString();
        EXPECT_TRUE(socket->readAll().isEmpty());
    }
    EXPECT_EQ(marks, 0);
    EXPECT_TRUE(WaitFor([this] { return server.ClientCount() == 0; }));
}

TEST_F(EventMarkServerTest, SilentAndSurplusClientsNeitherBlockNorPileUp) {
    QString error;
    ASSERT_TRUE(server.Listen(error)) << error.toStdString();
    // Connected without waiting: past the listen backlog, connects wait until
    // the server has taken the earlier ones.
    constexpr int kClients = 4 * EventMarkServer::kMaxClients;
    std::vector<std::unique_ptr<QLocalSocket>> silent;
    for (int i = 0; i < kClients; ++i) {
        silent.push_back(std::make_unique<QLocalSocket>());
        silent.back()->connectToServer(server.SocketPath());
    }
    const auto closed = [&silent] {
        return std::count_if(silent.begin(), silent.end(), [](const auto& s) {
            return s->state() == QLocalSocket::UnconnectedState;
        });
    };
    // The surplus is turned away at once, the rest held no longer than
    // their time-out; the server never holds more than its cap.
    int most = 0;
    // The surplus, kClients - kMaxClients, must be closed first; the highest ClientCount seen
    // along the way is kept.
    EXPECT_TRUE(WaitFor([&] {
        most = std::max(most, server.ClientCount());
        return closed() >= kClients - EventMarkServer::kMaxClients;
    }));
    EXPECT_LE(most, EventMarkServer::kMaxClients);
    EXPECT_TRUE(WaitFor(
        [&] {
            most = std::max(most, server.ClientCount());
            return closed() == kClients;
        },
        EventMarkServer::kClientTimeoutMs + 3000));
    EXPECT_LE(most, EventMarkServer::kMaxClients);
    EXPECT_TRUE(WaitFor([this] { return server.ClientCount() == 0; }));
    // After the flood a real request still gets its mark.
    EXPECT_TRUE(Request(error)) << error.toStdString();
    EXPECT_EQ(marks, 1);
}

}  // namespace
}  // namespace kavrel
