// Two programs must never share a sensor: the port is locked by the device
// itself, whatever name each program reached it by.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <filesystem>

#include "platform/comm_port.h"

namespace kavrel {
namespace {

TEST(CommPortLockTest, ADeviceOpenUnderOneNameIsRefusedUnderAnother) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const QString device = QString::fromLocal8Bit(::ptsname(master));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("by-id-adapter"));
    std::filesystem::create_symlink(device.toStdString(), link.toStdString());

    PortSettings settings;
    CCommPort first;
    ASSERT_EQ(first.Open(device, settings), CCommPort::kOk);

    CCommPort second;
    QSignalSpy failures(&second, &CCommPort::Failure);
    EXPECT_EQ(second.Open(link, settings), CCommPort::kOpenFailed);
    EXPECT_FALSE(second.IsOpen());
    ASSERT_EQ(failures.count(), 1);
    EXPECT_TRUE(failures.at(0).at(0).toString().contains(link)) << failures.at(0).at(0).toString().toStdString();

    // Once the first program lets go, the other name opens it.
    first.Close();
    EXPECT_EQ(second.Open(link, settings), CCommPort::kOk);
    EXPECT_TRUE(second.IsOpen());
    second.Close();
    ::close(master);
}

}  // namespace
}  // namespace kavrel
