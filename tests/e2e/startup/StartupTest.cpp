// The program as a real process, offscreen, in the PC namespace of a lab (so its socket never binds
// on this machine's interfaces), with its single-instance lock in a temporary XDG_RUNTIME_DIR and
// its message boxes written to a log instead of shown (QtDialogs' TOVIK_DIALOG_LOG test hook).

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/linux/KernelTables.h"
#include "support/Netns.h"

namespace tovik {
namespace {

using namespace std::chrono_literals;
using test::NetnsLab;
using test::NetnsProcess;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct StartupTest : ::testing::Test {
  std::unique_ptr<NetnsLab> lab;
  std::string runtimeDir;

  void SetUp() override {
    try {
      lab = std::make_unique<NetnsLab>();
    } catch (const test::NetnsError& e) {
      FAIL() << "cannot make the network namespaces these tests need: " << e.what();
    }
    char dir[] = "/tmp/tovik-startup-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    runtimeDir = dir;
  }
  void TearDown() override {
    lab.reset();
    if (!runtimeDir.empty()) std::filesystem::remove_all(runtimeDir);
  }

  std::string LogPath(const std::string& name) const { return runtimeDir + "/" + name + ".log"; }

  std::unique_ptr<NetnsProcess> Start(const std::string& name) {
    return std::make_unique<NetnsProcess>(
        lab->PcNs(), std::vector<std::string>{TOVIK_BIN_DIR "/tovik"},
        runtimeDir + "/" + name + ".out",
        std::vector<std::string>{"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + runtimeDir,
                                 "TOVIK_DIALOG_LOG=" + LogPath(name)});
  }

  // True once a UDP socket on port 5000 is listed in the PC namespace: the program got past its
  // single-instance guard and its port check and bound MySocket.
  bool WaitForUdp5000(NetnsProcess& process) {
    for (int i = 0; i < 200; ++i) {
      auto table = NetnsLab::Run(lab->PcNs(), {"cat", "/proc/net/udp"});
      if (ConnectionTableListsPort5000(table.output)) return true;
      if (!process.Running()) return false;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
};

TEST_F(StartupTest, ASecondCopyShowsItsBoxAndEndsWhileTheFirstRunsOn) {
  auto first = Start("first");
  ASSERT_TRUE(WaitForUdp5000(*first)) << ReadFile(first->OutputPath());

  auto second = Start("second");
  EXPECT_EQ(second->Wait(10s), std::optional<int>(0));
  EXPECT_EQ(ReadFile(LogPath("second")), "Vorlan\t程序已经运行!\n");

  EXPECT_TRUE(first->Running());
  EXPECT_EQ(ReadFile(LogPath("first")), "");

  // Once the first copy has ended (here killed: the kernel drops its lock), a new one starts.
  first->Stop();
  auto third = Start("third");
  EXPECT_TRUE(WaitForUdp5000(*third)) << ReadFile(third->OutputPath());
  EXPECT_TRUE(third->Running());
  EXPECT_EQ(ReadFile(LogPath("third")), "");
}

TEST_F(StartupTest, PortFiveThousandInUseGivesTheWarningAndStartUpGoesOn) {
  // Another program listening on TCP port 5000 in the PC namespace.
  int holder = -1;
  NetnsLab::InNamespace(lab->PcNs(), [&] {
    holder = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(5000);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(holder, 1), 0);
  });
  ASSERT_GE(holder, 0);

  auto program = Start("program");
  EXPECT_TRUE(WaitForUdp5000(*program)) << ReadFile(program->OutputPath());
  EXPECT_EQ(ReadFile(LogPath("program")), "警告：\t5000端口已被占用，请关闭相应的软件!\n");
  EXPECT_TRUE(program->Running());
  close(holder);
}

}  // namespace
}  // namespace tovik
