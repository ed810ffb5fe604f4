// tovik-cli.exe, the Windows build, under Wine: in the PC namespace of a lab against tovik-sim
// (search, read, write with a plan, default), and over a COM port that Wine maps to the
// simulator's pseudo-terminal. Wine's server creates the program's sockets, so the server of these
// tests runs inside the lab, with a Wine prefix of the tests' own.
//
// Skipped when Wine or the Windows build (scripts/build-windows) is not there.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "support/CliProcess.h"
#include "support/Netns.h"
#include "support/SimProcess.h"
#include "support/TextFiles.h"

namespace tovik::test {
namespace {

using namespace std::chrono_literals;

std::string WindowsCliPath() {
  if (const char* bin = std::getenv("TOVIK_WINDOWS_BIN"))
    return std::string(bin) + "/tovik-cli.exe";
  return TOVIK_SOURCE_DIR "/build-windows/bin/tovik-cli.exe";
}

bool WineInstalled() {
  return std::system("command -v wine >/dev/null 2>&1 && command -v wineserver >/dev/null 2>&1") ==
         0;
}

// A Linux path as a Windows program names it: Wine's drive Z: is the root.
std::string OnDriveZ(std::string path) {
  for (auto& c : path) {
    if (c == '/') c = '\\';
  }
  return "Z:" + path;
}

class WineCliTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!WineInstalled() || !std::filesystem::exists(WindowsCliPath())) return;
    try {
      lab_ = new NetnsLab();
    } catch (const NetnsError& e) {
      setUpError_ = e.what();
      return;
    }
    // Wine sends to 255.255.255.255 from an unbound socket only along a route.
    NetnsLab::Run(lab_->PcNs(), {"ip", "route", "add", "default", "dev", NetnsLab::kPcIface});
    home_ = new TempDir();
    std::filesystem::create_directories(Prefix());
    // The server stays for the whole suite; the first program makes the prefix. Neither keeps
    // the test's output open.
    Shell("wineserver -p >/dev/null 2>&1 </dev/null; wine cmd /c exit >/dev/null 2>&1 </dev/null");
  }
  static void TearDownTestSuite() {
    if (lab_) Shell("wineserver -k >/dev/null 2>&1 </dev/null");
    delete lab_;
    lab_ = nullptr;
    delete home_;
    home_ = nullptr;
  }

  void SetUp() override {
    if (!WineInstalled()) GTEST_SKIP() << "Wine is not installed";
    if (!std::filesystem::exists(WindowsCliPath())) {
      GTEST_SKIP() << "no Windows build: " << WindowsCliPath() << " (scripts/build-windows)";
    }
    ASSERT_NE(lab_, nullptr) << "cannot make the namespace lab: " << setUpError_;
  }

  static std::string Prefix() { return home_->File("prefix"); }
  static std::vector<std::string> WineEnv() {
    return {"WINEPREFIX=" + Prefix(), "WINEDEBUG=-all",
            "WINEDLLOVERRIDES=mscoree,mshtml=", "HOME=" + home_->File(""), "LC_ALL=C.UTF-8"};
  }
  // Runs a shell command with Wine's environment inside the PC namespace, to its end.
  static NetnsCommandResult Shell(const std::string& command) {
    std::vector<std::string> argv = {"env"};
    for (const auto& e : WineEnv()) argv.push_back(e);
    argv.insert(argv.end(), {"sh", "-c", command});
    return NetnsLab::Run(lab_->PcNs(), argv);
  }

  // tovik-cli.exe with `args`, standard output and standard error apart.
  CliRun Cli(const std::vector<std::string>& args, std::chrono::seconds timeout = 120s) {
    TempDir out;
    std::vector<std::string> argv = {"sh", "-c", "exec wine \"$0\" \"$@\" 2>\"$TOVIK_ERR\"",
                                     WindowsCliPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    auto env = WineEnv();
    env.push_back("TOVIK_ERR=" + out.File("err"));
    NetnsProcess process(lab_->PcNs(), argv, out.File("out"), env);
    CliRun run;
    auto status = process.Wait(timeout);
    EXPECT_TRUE(status.has_value()) << "tovik-cli.exe did not end";
    run.status = status.value_or(-1);
    run.out = ReadFile(out.File("out"));
    run.err = ReadFile(out.File("err"));
    return run;
  }

  std::unique_ptr<SimProcess> Sim(std::vector<std::string> args) {
    args.insert(args.begin(), {"--iface", NetnsLab::kModIface});
    return std::make_unique<SimProcess>(lab_->ModNs(), args);
  }

  static NetnsLab* lab_;
  static TempDir* home_;
  static std::string setUpError_;
};

NetnsLab* WineCliTest::lab_ = nullptr;
TempDir* WineCliTest::home_ = nullptr;
std::string WineCliTest::setUpError_;

TEST_F(WineCliTest, SearchReadWriteWithAPlanAndDefaultOverUdp) {
  auto sim = Sim({"--modules", "2@198.18.1.10", "--name", "车间一号"});

  auto search = Cli({"search", "--wait", "1500"});
  ASSERT_EQ(search.status, 0) << ShowRun(search);
  EXPECT_TRUE(Has(search.out, "198.18.1.10 4E:17:C6:12:01:0A\n")) << ShowRun(search);
  EXPECT_TRUE(Has(search.out, "198.18.1.11 4E:17:C6:12:01:0B\n")) << ShowRun(search);

  // The module's CP936 name arrives as UTF-8, as on Linux.
  auto read = Cli({"read", "--mac", "4e:17:c6:12:01:0a"});
  ASSERT_EQ(read.status, 0) << ShowRun(read);
  EXPECT_TRUE(Has(read.out, "[198.18.1.10 4E:17:C6:12:01:0A]\n")) << read.out;
  EXPECT_TRUE(Has(read.out, "name = 车间一号\n")) << read.out;

  // A plan in a folder whose name holds a space: Wine hands the argument over in its quotes.
  TempDir dir;
  const std::string folder = dir.File("my plans");
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/plan.csv") << "mac,name,port\n"
                                         "4E:17:C6:12:01:0A,line one,4101\n"
                                         "4E:17:C6:12:01:0B,线二,4102\n";
  auto write = Cli({"write", "--plan", OnDriveZ(folder + "/plan.csv")});
  ASSERT_EQ(write.status, 0) << ShowRun(write);
  auto dump = sim->Dump();
  EXPECT_EQ(ModuleAt(dump, "198.18.1.10").params.at("NAME"), "line one");
  EXPECT_EQ(ModuleAt(dump, "198.18.1.10").params.at("PORT"), "4101");
  EXPECT_EQ(ModuleAt(dump, "198.18.1.11").params.at("NAME"), "线二");
  EXPECT_EQ(ModuleAt(dump, "198.18.1.11").params.at("PORT"), "4102");

  // The simulator's factory name is the one it started with.
  auto reset = Cli({"default", "--mac", "4E:17:C6:12:01:0B"});
  ASSERT_EQ(reset.status, 0) << ShowRun(reset);
  EXPECT_TRUE(Has(reset.out, "name = 车间一号\n")) << reset.out;
  EXPECT_EQ(ModuleAt(sim->Dump(), "198.18.1.11").params.at("NAME"), "车间一号");
}

// The diagnosis on Windows: what it can read (the adapter, port 5000, the modules' answers) it
// reads; what Windows keeps from it is said to be not checked, never a crash.
TEST_F(WineCliTest, DoctorSaysWhatWindowsKeepsFromIt) {
  auto sim = Sim({"--modules", "1@198.18.1.10"});
  auto doctor = Cli({"doctor", "--json"});
  EXPECT_LT(doctor.status, 128) << ShowRun(doctor);
  EXPECT_TRUE(Has(doctor.out, "1 module answered on")) << ShowRun(doctor);
  EXPECT_TRUE(Has(doctor.out, "UDP port 5000 is free")) << ShowRun(doctor);
  EXPECT_TRUE(Has(doctor.out,
                  "not checked: the firewall's rules could not be read: Windows "
                  "Firewall is not read by the diagnosis"))
      << ShowRun(doctor);
  // A copy from the zip is told the exact rule for its own path (JSON escapes its backslashes).
  EXPECT_TRUE(Has(doctor.out,
                  "netsh advfirewall firewall add rule name=\\\"Tovik: module search "
                  "and replies (UDP 5000, tovik-cli.exe)\\\" dir=in action=allow "
                  "protocol=UDP localport=5000 program=\\\""))
      << ShowRun(doctor);
  EXPECT_TRUE(Has(doctor.out, "\\\\tovik-cli.exe\\\" profile=any enable=yes")) << ShowRun(doctor);
}

// A COM port Wine maps to the simulator's pseudo-terminal, named as Windows names ports: "COM5"
// and the device path "\\.\COM5"; a port that is not there is said so, with nothing sent.
TEST_F(WineCliTest, SerialChannelOverAComPort) {
  SimProcess sim("", {"--serial", "--set", "GATEWAY=10.9.8.7"});
  ASSERT_FALSE(sim.SerialPath().empty());
  std::filesystem::create_directories(Prefix() + "/dosdevices");
  std::filesystem::remove(Prefix() + "/dosdevices/com5");
  std::filesystem::create_symlink(sim.SerialPath(), Prefix() + "/dosdevices/com5");
  ASSERT_EQ(Shell("wine reg add 'HKLM\\Software\\Wine\\Ports' /v COM5 /d " + sim.SerialPath() +
                  " /f >/dev/null 2>&1")
                .status,
            0);
  // Wine learns its ports when its services start: start them anew.
  Shell("wineserver -k >/dev/null 2>&1 </dev/null; wineserver -p >/dev/null 2>&1 </dev/null");

  auto read = Cli({"read", "--serial", "COM5", "--baud", "115200"});
  ASSERT_EQ(read.status, 0) << ShowRun(read);
  EXPECT_TRUE(Has(read.out, "[serial COM5]\n")) << read.out;
  EXPECT_TRUE(Has(read.out, "gateway = 10.9.8.7\n")) << read.out;

  // A new rate for the module moves the PC's port along, and the read-back runs at it.
  auto write =
      Cli({"write", "--serial", "\\\\.\\COM5", "--gateway", "192.168.1.254", "--uart", "9600,8,1,None"});
  ASSERT_EQ(write.status, 0) << ShowRun(write);
  // The port as Windows writes it, not with doubled backslashes.
  EXPECT_TRUE(Has(write.out, "serial \\\\.\\COM5")) << ShowRun(write);
  const auto params = sim.Dump().at(0).params;
  EXPECT_EQ(params.at("GATEWAY"), "192.168.1.254");
  EXPECT_EQ(params.at("UART"), "9600,8,1,0");

  const auto before = sim.Lines("rx", "serial").size();
  auto missing = Cli({"read", "--serial", "COM9"});
  EXPECT_EQ(missing.status, 7) << ShowRun(missing);
  EXPECT_TRUE(Has(missing.err, "COM9")) << missing.err;
  EXPECT_EQ(sim.Lines("rx", "serial").size(), before);
}

}  // namespace
}  // namespace tovik::test
