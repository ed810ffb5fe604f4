// The program's serial device on a real pseudo-terminal whose other end closes: it says the device
// is gone then, and not while the other end is open, be the line busy or quiet.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/posix/TermiosSerialDevice.h"

namespace tovik {
namespace {

TEST(SerialDeviceGoneTest, ClosedOtherEndIsGone) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave = ptsname(master);

  TermiosSerialDevice device;
  SerialSettings settings;
  settings.port = slave;
  settings.baudRate = 115200;
  device.Open(settings);
  EXPECT_FALSE(device.Gone()) << "an open line with its other end open";
  ASSERT_EQ(write(master, "+VER:V1\r\n", 9), 9);
  std::string got;
  for (int i = 0; i < 1000 && got.size() < 9; ++i) {
    got += device.Read(64);
    if (got.size() < 9) usleep(1000);
  }
  EXPECT_EQ(got, "+VER:V1\r\n");
  EXPECT_FALSE(device.Gone()) << "a quiet line with its other end open";
  close(master);
  EXPECT_TRUE(device.Gone());
  EXPECT_EQ(device.Read(64), "");
  EXPECT_TRUE(device.Gone()) << "it stays gone";
  device.Close();
  EXPECT_FALSE(device.Gone()) << "a closed device is not gone, only closed";
}

}  // namespace
}  // namespace tovik
