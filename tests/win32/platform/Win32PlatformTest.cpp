// The Windows platform layer on real time (run under Wine): the message loop's timers, socket
// notices, pauses and quitting; Winsock's own error codes; the single-instance mutex; COM port
// names; and where CFG.ini goes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "batch/Journal.h"
#include "platform/IniFile.h"
#include "platform/Posix.h"
#include "platform/SocketApi.h"
#include "platform/Texts.h"
#include "platform/win32/Win32Loop.h"
#include "platform/win32/Win32SerialDevice.h"
#include "platform/win32/WinHost.h"

namespace tovik {
namespace {

constexpr std::uint32_t kLoopback = 0x0100007F;  // 127.0.0.1 in network order

// A UDP socket of the socket layer on 127.0.0.1, on a port the system chose.
struct LoopbackUdp {
  SocketApi& api = Sockets();
  int fd = api.Open(SockKind::Datagram, 0);
  SockAddr local;
  LoopbackUdp() {
    EXPECT_GE(fd, 0) << api.LastError();
    EXPECT_EQ(api.Bind(fd, {kLoopback, 0}), 0) << api.LastError();
    EXPECT_EQ(api.GetSockName(fd, &local), 0) << api.LastError();
  }
  ~LoopbackUdp() { api.Close(fd); }
};

TEST(Win32Loop, TimersRunInDueOrderAndCancelledOnesNeverAndPausesDispatchNothing) {
  Win32Loop loop;
  std::vector<int> order;
  loop.After(30, [&] { order.push_back(30); });
  loop.After(10, [&] { order.push_back(10); });
  auto cancelled = loop.After(20, [&] { order.push_back(20); });
  loop.After(0, [&] { order.push_back(0); });
  loop.Cancel(cancelled);
  const auto start = loop.NowMs();
  loop.Pause(15);
  EXPECT_TRUE(order.empty()) << "a pause dispatches nothing";
  EXPECT_TRUE(loop.RunUntil([&] { return order.size() == 3; }, 5000));
  EXPECT_EQ(order, (std::vector<int>{0, 10, 30}));
  EXPECT_GE(loop.NowMs() - start, 30);
}

TEST(Win32Loop, ASocketIsAnnouncedPerDatagramUntilDrainedAndNotAfterUnwatch) {
  Win32Loop loop;
  LoopbackUdp udp;
  int calls = 0;
  std::string got;
  auto watch = udp.api.Watch(loop, udp.fd, [&] {
    ++calls;
    char c;
    SockAddr from;
    if (udp.api.RecvFrom(udp.fd, &c, 1, &from) == 1) got += c;
  });
  for (char c : std::string("xyz")) ASSERT_EQ(udp.api.SendTo(udp.fd, &c, 1, udp.local), 1);
  EXPECT_TRUE(loop.RunUntil([&] { return got.size() == 3; }, 5000));
  EXPECT_EQ(got, "xyz");
  udp.api.Unwatch(loop, watch);
  ASSERT_EQ(udp.api.SendTo(udp.fd, "q", 1, udp.local), 1);
  loop.RunFor(50);
  EXPECT_EQ(got, "xyz");
}

TEST(Win32Loop, QuitFromAnotherThreadEndsRunAndAnExceptionEndsOnlyItsHandler) {
  Win32Loop loop;
  std::vector<std::string> shown;
  loop.SetExceptionDisplay([&](const std::string& what) { shown.push_back(what); });
  bool after = false;
  loop.After(5, [] { throw std::runtime_error("boom"); });
  loop.After(10, [&] { after = true; });
  std::thread quitter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    loop.Quit();
  });
  loop.Run();
  quitter.join();
  EXPECT_TRUE(after);
  EXPECT_EQ(shown, (std::vector<std::string>{"boom"}));
  EXPECT_FALSE(loop.QuitRequested()) << "Run clears the request";
}

TEST(WinsockSockets, ErrorsAreWinsocksOwnCodes) {
  LoopbackUdp first;
  SocketApi& api = Sockets();
  const int second = api.Open(SockKind::Datagram, 0);
  ASSERT_GE(second, 0);
  EXPECT_EQ(api.Bind(second, first.local), -1);
  EXPECT_EQ(api.LastError(), 10048) << "address in use";
  char buffer[4];
  SockAddr from;
  EXPECT_EQ(api.RecvFrom(first.fd, buffer, sizeof buffer, &from), -1);
  EXPECT_EQ(api.LastError(), 10035) << "would block";
  // A datagram larger than the room is dropped and reported, not delivered in part.
  ASSERT_EQ(api.SendTo(second, "too long", 8, first.local), 8);
  Win32Loop loop;
  loop.RunFor(50);
  EXPECT_EQ(api.RecvFrom(first.fd, buffer, sizeof buffer, &from), -1);
  EXPECT_EQ(api.LastError(), 10040);
  api.Close(second);
}

TEST(WinHost, OneInstanceHoldsTheMutexUntilItEnds) {
  const std::string name = "tovik-test-" + std::to_string(GetCurrentProcessId());
  {
    SingleInstanceLock first(name);
    EXPECT_TRUE(first.Acquired());
    SingleInstanceLock second(name);
    EXPECT_FALSE(second.Acquired());
  }
  SingleInstanceLock again(name);
  EXPECT_TRUE(again.Acquired());
}

TEST(WinHost, CfgIniStaysBesideAProgramInAWritableFolder) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("tovik-cfg-" + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(folder);
  const std::string path = folder.string() + "\\";
  EXPECT_EQ(ConfigFolderFor(path), path);
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the probe leaves nothing behind";
  std::filesystem::remove_all(folder);
  EXPECT_NE(ConfigFolderFor("Z:\\no\\such\\folder\\").find("tovik\\"), std::string::npos);
}

// An installed copy (its uninstaller beside it) keeps CFG.ini in the user's AppData even where
// it may write its own folder, as an elevated run may write Program Files.
TEST(WinHost, AnInstalledCopyKeepsCfgIniInAppDataThoughItsFolderIsWritable) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("tovik-installed-" + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(folder);
  const std::string path = folder.string() + "\\";
  std::ofstream(folder / kInstallerMarker).put('M');
  const std::string chosen = ConfigFolderFor(path);
  std::filesystem::remove_all(folder);
  EXPECT_NE(chosen, path);
  EXPECT_TRUE(chosen.ends_with("\\tovik\\")) << chosen;
}

// Windows sets no locale variables; one a Unix-like shell sets that names no language (C, POSIX,
// C.UTF-8) leaves the choice to the user's Windows as an unset one does; one that names a language
// is taken.
TEST(WinLanguage, ALocaleNamingNoLanguageLeavesTheChoiceToWindows) {
  const Language windows = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE
                               ? Language::Chinese
                               : Language::English;
  const Language other = windows == Language::Chinese ? Language::English : Language::Chinese;
  const char* saved = std::getenv("LC_ALL");
  const std::string kept = saved ? saved : "";
  for (const char* none : {"C", "POSIX", "C.UTF-8"}) {
    _putenv_s("LC_ALL", none);
    EXPECT_EQ(LanguageFromEnvironment(), windows) << none;
  }
  _putenv_s("LC_ALL", other == Language::Chinese ? "zh_CN.UTF-8" : "en_US.UTF-8");
  EXPECT_EQ(LanguageFromEnvironment(), other);
  _putenv_s("LC_ALL", kept.c_str());
}

// A Chinese user's folders (C:\Users\张三\AppData\...): CFG.ini is replaced in place and the
// journal is made, its folders too, whatever the ANSI code page.
TEST(WinFiles, FoldersWithAChineseNameHoldCfgIniAndTheJournal) {
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("tovik-" + std::to_string(GetCurrentProcessId())))
          .string() +
      "\\张三的文件夹";
  std::filesystem::create_directories(FilePath(folder));
  IniFile cfg(folder + "\\CFG.ini");
  cfg.WriteString("Config", "IP", "198.18.1.10");
  cfg.WriteString("Config", "IP", "198.18.1.11");
  EXPECT_EQ(cfg.ReadString("Config", "IP"), "198.18.1.11");
  EXPECT_TRUE(std::filesystem::exists(FilePath(folder + "\\CFG.ini")));

  {
    Journal journal;
    std::string error;
    ASSERT_TRUE(journal.Open(folder + "\\日志\\journal.jsonl", true, error)) << error;
    journal.Write(JournalLine("start"));
  }
  EXPECT_TRUE(std::filesystem::exists(FilePath(folder + "\\日志\\journal.jsonl")));
  std::filesystem::remove_all(FilePath(folder).parent_path());
}

// A named pipe under the settings file's name, its server waiting with nothing to send: the read
// neither waits on it nor takes it for a file with keys.
TEST(WinFiles, ANamedPipeIsNoSettingsFileAndIsNotWaitedOn) {
  const std::string name = "\\\\.\\pipe\\tovik-cfg-" + std::to_string(GetCurrentProcessId());
  HANDLE pipe = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 4096, 4096,
                                 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  std::optional<std::string> value;
  try {
    value = IniFile(name).ReadString("CFG", "IP");
  } catch (const IniFileError&) {
    // Refused as no regular file: as good as no file.
  }
  EXPECT_EQ(value, std::nullopt);
  CloseHandle(pipe);
}

TEST(Win32SerialDevice, PortNamesBecomeDevicePaths) {
  const struct {
    const char* given;
    const char* path;
  } cases[] = {{"COM3", "\\\\.\\COM3"}, {"com12", "\\\\.\\com12"}, {"\\\\.\\COM10", "\\\\.\\COM10"},
               {"COM", "COM"},          {"COM3x", "COM3x"},        {"COM1234", "COM1234"}};
  for (const auto& c : cases) EXPECT_EQ(Win32DevicePath(c.given), c.path) << c.given;
}

}  // namespace
}  // namespace tovik
