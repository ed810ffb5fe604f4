// tovik-cli doctor in namespace labs, one lab per reason a search comes back empty: each run must
// name its reason among the findings (text lines "ok|FAIL  KIND  EVIDENCE").
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/CliProcess.h"
#include "support/Netns.h"
#include "support/SimProcess.h"
#include "support/TextFiles.h"

namespace tovik::test {
namespace {

using namespace std::chrono_literals;

// One parsed finding: ok is true for the status word "ok" and false for "FAIL", and evidence is
// the rest of the line after the kind, with its leading spaces removed.
struct Line {
  bool ok = false;
  std::string kind, evidence;
};

// Reads the first two whitespace-separated words of each line as status and kind. Lines with any
// other first word are skipped, such as advice, headings or blank lines. For example, "FAIL  port
// UDP port 5000 ..." gives ok false, kind "port" and evidence "UDP port 5000 ...".
std::vector<Line> Findings(const std::string& text) {
  std::vector<Line> lines;
  std::istringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    std::istringstream fields(raw);
    std::string status, kind;
    if (!(fields >> status >> kind) || (status != "ok" && status != "FAIL")) continue;
    std::string evidence;
    std::getline(fields, evidence);
    // getline leaves the spaces that separate kind from evidence, so they are cut at the first
    // non-space character.
    lines.push_back({status == "ok", kind, evidence.substr(evidence.find_first_not_of(' '))});
  }
  return lines;
}

// Whether a finding of `kind` with that verdict holds `part` in its evidence.
bool Found(const CliRun& run, bool ok, const std::string& kind, const std::string& part) {
  // stdout and stderr are searched together, so a finding counts whichever stream the doctor
  // printed it on.
  for (const auto& line : Findings(run.out + run.err)) {
    if (line.ok == ok && line.kind == kind && line.evidence.find(part) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// For lab setup steps: a nonzero exit throws NetnsError carrying the command's name and output. A
// test then never goes on with a lab that is not in the intended state.
void MustRun(const std::string& ns, const std::vector<std::string>& argv) {
  const auto r = NetnsLab::Run(ns, argv);
  if (r.status != 0) throw NetnsError("'" + argv[0] + " ...' failed: " + r.output);
}

class DoctorE2eTest : public ::testing::Test {
 protected:
  // The CLI binary must exist before any namespace is made. two=true builds the lab with a second
  // adapter pair, which Mod2Ns reaches.
  void MakeLab(bool two = false) {
    ASSERT_TRUE(std::filesystem::exists(CliPath())) << "build tovik-cli first: " << CliPath();
    try {
      lab_ = std::make_unique<NetnsLab>(two);
    } catch (const NetnsError& e) {
      FAIL() << "cannot make the namespace lab: " << e.what();
    }
  }
  // Prepends the module-side interface name, so each simulator is bound to the lab's module
  // interface. Callers keep the result in a local so the simulator exists across the Doctor call.
  std::unique_ptr<SimProcess> Sim(const std::string& ns, std::vector<std::string> args) {
    args.insert(args.begin(), {"--iface", NetnsLab::kModIface});
    return std::make_unique<SimProcess>(ns, args);
  }
  // Always runs in the PC namespace, so MakeLab must have created lab_ first.
  CliRun Doctor(std::vector<std::string> args = {}) {
    args.insert(args.begin(), "doctor");
    return RunCliIn(lab_->PcNs(), args);
  }

  std::unique_ptr<NetnsLab> lab_;
};

TEST_F(DoctorE2eTest, NoModuleAtAll) {
  MakeLab();
  auto run = Doctor();
  // Status 3 goes with no module answering. The tests where a module does answer expect 0.
  EXPECT_EQ(run.status, 3) << ShowRun(run);
  EXPECT_TRUE(Found(run, true, "adapter", "pc0: up, carrier, 198.18.0.1/15")) << ShowRun(run);
  EXPECT_TRUE(Found(run, true, "choice", "the search goes out on pc0 (198.18.0.1)"))
      << ShowRun(run);
  EXPECT_TRUE(Found(run, true, "port", "UDP port 5000 is free")) << ShowRun(run);
  EXPECT_TRUE(Found(run, true, "send", "own copy came back")) << ShowRun(run);
  EXPECT_TRUE(Found(run, false, "link", "nothing from another address reached pc0"))
      << ShowRun(run);
  EXPECT_TRUE(Found(run, false, "replies", "no module answered on pc0")) << ShowRun(run);

  // The same findings as JSON objects.
  auto json = Doctor({"--json"});
  EXPECT_EQ(json.status, 3) << ShowRun(json);
  // The JSON form is one array of finding objects.
  EXPECT_EQ(json.out.front(), '[') << json.out;
  // The literal newline and eight spaces tie this check to the JSON layout, with "kind" printed
  // just before "ok".
  EXPECT_TRUE(Has(json.out, "\"kind\": \"replies\",\n        \"ok\": false")) << json.out;
  EXPECT_TRUE(Has(json.out, "\"advice\": ")) << json.out;

  // In Chinese the operator reads the findings in Chinese; the verdicts and kinds, and the JSON,
  // stay as scripts read them.
  auto zh = Doctor({"--lang", "zh"});
  EXPECT_EQ(zh.status, 3) << ShowRun(zh);
  EXPECT_TRUE(Found(zh, true, "port", "UDP 端口 5000 空闲")) << ShowRun(zh);
  EXPECT_TRUE(Found(zh, false, "replies", "pc0 上没有模块应答")) << ShowRun(zh);
  auto zhJson = Doctor({"--lang", "zh", "--json"});
  EXPECT_TRUE(Has(zhJson.out, "\"evidence\": \"UDP port 5000 is free\"")) << zhJson.out;
  // No translated text leaks into the JSON; only the human-readable text form is localized.
  EXPECT_FALSE(Has(zhJson.out, "端口")) << zhJson.out;
}

TEST_F(DoctorE2eTest, ModuleSideInterfaceDownShowsNoCarrier) {
  MakeLab();
  auto sim = Sim(lab_->ModNs(), {"--module", "198.18.1.10=4E:17:00:00:00:0A"});
  MustRun(lab_->ModNs(), {"ip", "link", "set", "mod0", "down"});
  // The kernel reports the lost carrier on the PC side a moment later.
  for (int i = 0; i < 300; ++i) {
    if (Has(NetnsLab::Run(lab_->PcNs(), {"ip", "link", "show", "pc0"}).output, "NO-CARRIER")) break;
    std::this_thread::sleep_for(10ms);
  }
  auto run = Doctor();
  EXPECT_EQ(run.status, 3) << ShowRun(run);
  EXPECT_TRUE(Found(run, false, "adapter", "pc0: up, no carrier")) << ShowRun(run);
  EXPECT_TRUE(Has(run.out, "check the cable")) << ShowRun(run);
}

// The module sits outside the PC adapter's subnet and answers by broadcast: with reverse-path
// filtering off its reply arrives and the module is listed with the address to give it; with
// strict filtering the reply reaches the adapter and is dropped, and the diagnosis says so.
TEST_F(DoctorE2eTest, ModuleInForeignSubnet) {
  MakeLab();
  MustRun(lab_->PcNs(), {"ip", "addr", "del", "198.18.0.1/15", "dev", "pc0"});
  MustRun(lab_->PcNs(), {"ip", "addr", "add", "198.18.0.1/24", "dev", "pc0"});
  auto sim = Sim(lab_->ModNs(), {"--module", "198.18.5.10=4E:17:00:00:05:0A"});

  // Both values run against one lab, 0 first. Each pass sets both "all" and pc0, because the
  // kernel applies the larger of the two rp_filter values.
  for (const char* value : {"0", "1"}) {
    SCOPED_TRACE(std::string("rp_filter ") + value);
    MustRun(lab_->PcNs(), {"sysctl", "-q", std::string("net.ipv4.conf.all.rp_filter=") + value,
                           std::string("net.ipv4.conf.pc0.rp_filter=") + value});
    auto run = Doctor();
    if (std::string(value) == "0") {
      EXPECT_EQ(run.status, 0) << ShowRun(run);
      EXPECT_TRUE(Found(run, false, "subnet",
                        "module 4E:17:00:00:05:0A answers from 198.18.5.10, outside pc0's subnet "
                        "198.18.0.0/24: it is reachable only by broadcast"))
          << ShowRun(run);
      EXPECT_TRUE(Has(run.out, "--module-ip 198.18.0.2 --mask 255.255.255.0")) << ShowRun(run);
      EXPECT_TRUE(Found(run, true, "rp_filter", "rp_filter of pc0 is 0")) << ShowRun(run);
    } else {
      EXPECT_EQ(run.status, 3) << ShowRun(run);
      EXPECT_TRUE(Found(run, false, "dropped", "reached pc0 but not the program: from 198.18.5.10"))
          << ShowRun(run);
      EXPECT_TRUE(Found(run, false, "rp_filter", "rp_filter of pc0 is 1")) << ShowRun(run);
    }
  }
}

TEST_F(DoctorE2eTest, PortHeldByAnotherProcess) {
  MakeLab();
  auto sim = Sim(lab_->ModNs(), {"--module", "198.18.1.10=4E:17:00:00:00:0A"});
  int holder = -1;
  NetnsLab::InNamespace(lab_->PcNs(), [&] {
    holder = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(5000);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
  });
  auto run = Doctor();
  // Closed only after the doctor has run, so the port is held for the whole diagnosis.
  close(holder);
  EXPECT_EQ(run.status, 3) << ShowRun(run);
  EXPECT_TRUE(Found(run, false, "port",
                    "UDP port 5000 (0.0.0.0:5000) is held by process " + std::to_string(getpid())))
      << ShowRun(run);
  EXPECT_TRUE(Found(run, false, "port", "address is in use")) << ShowRun(run);
}

TEST_F(DoctorE2eTest, FirewallRuleDroppingPort5000) {
  MakeLab();
  // nftables where it works here, else iptables.
  const std::string pc = lab_->PcNs();
  // Each nft step runs only if the previous one succeeded. Any failure falls through to iptables,
  // which is tried only when nft did not finish.
  bool nft = NetnsLab::Run(pc, {"nft", "add", "table", "inet", "tovikfw"}).status == 0 &&
             NetnsLab::Run(pc, {"nft", "add", "chain", "inet", "tovikfw", "input",
                                "{ type filter hook input priority 0; policy accept; }"})
                     .status == 0 &&
             NetnsLab::Run(pc, {"nft", "add", "rule", "inet", "tovikfw", "input", "udp", "dport",
                                "5000", "drop"})
                     .status == 0;
  bool iptables = !nft && NetnsLab::Run(pc, {"iptables", "-A", "INPUT", "-p", "udp", "--dport",
                                             "5000", "-j", "DROP"})
                                  .status == 0;
  if (!nft && !iptables) GTEST_SKIP() << "neither nft nor iptables can add a rule here";
  auto sim = Sim(lab_->ModNs(), {"--module", "198.18.1.10=4E:17:00:00:00:0A"});
  auto run = Doctor();
  EXPECT_EQ(run.status, 3) << ShowRun(run);
  EXPECT_TRUE(
      Found(run, false, "firewall", nft ? "chain input: udp dport 5000 drop" : "--dport 5000"))
      << ShowRun(run);
  EXPECT_TRUE(Found(run, false, "send", "own copy never came back")) << ShowRun(run);
  EXPECT_TRUE(Found(run, false, "dropped", "from 198.18.1.10:5000 (a module's reply)"))
      << ShowRun(run);
  // The advice gives the command that removes the rule; for nft it points at the rule's handle.
  EXPECT_TRUE(Has(run.out, nft ? "nft delete rule inet tovikfw input handle" : "iptables -D INPUT"))
      << ShowRun(run);
}

TEST_F(DoctorE2eTest, TwoAdaptersWithTheModuleOnTheSecond) {
  MakeLab(true);
  // The module answers only on the second pair's 198.19 network, while the doctor's default search
  // uses pc0.
  auto sim = Sim(lab_->Mod2Ns(), {"--module", "198.19.1.10=4E:17:00:00:01:0A"});
  auto run = Doctor();
  EXPECT_EQ(run.status, 3) << ShowRun(run);
  EXPECT_TRUE(Found(run, true, "choice", "the search goes out on pc0")) << ShowRun(run);
  EXPECT_TRUE(Found(run, false, "other-adapter",
                    "answered on pc1 (198.19.0.1/16): 198.19.1.10 4E:17:00:00:01:0A"))
      << ShowRun(run);
  EXPECT_TRUE(Has(run.out, "tovik-cli search --adapter pc1")) << ShowRun(run);
  EXPECT_TRUE(Found(run, false, "adapter", "are in one subnet")) << ShowRun(run);

  // Following the advice: search --explain on the second adapter lists the module as search does.
  auto search = RunCliIn(lab_->PcNs(), {"search", "--explain", "--adapter", "pc1"});
  EXPECT_EQ(search.status, 0) << ShowRun(search);
  // stdout holds nothing but the module line, so the "replies" finding checked next must come from
  // stderr.
  EXPECT_EQ(search.out, "198.19.1.10 4E:17:00:00:01:0A\n") << ShowRun(search);
  EXPECT_TRUE(Found(search, true, "replies", "1 module answered on pc1")) << ShowRun(search);
}

TEST_F(DoctorE2eTest, ForeignProgramSendingToPort5000) {
  MakeLab();
  auto sim = Sim(lab_->ModNs(), {"--module", "198.18.1.10=4E:17:00:00:00:0A"});
  std::atomic<bool> stop{false};
  // Broadcasts a non-module datagram from UDP port 6000 every 100 ms in the module namespace while
  // the doctor runs. The atomic flag stops it, and the join comes before any assertion.
  std::thread chatter([&] {
    NetnsUdp foreign(lab_->ModNs(), NetnsLab::kModIface, 6000);
    while (!stop) {
      foreign.Broadcast("STATUS temperature=21.5\r\n");
      std::this_thread::sleep_for(100ms);
    }
  });
  auto run = Doctor();
  stop = true;
  chatter.join();
  // Status 0 because the real module still answered; the foreign datagram is reported but does not
  // fail the search.
  EXPECT_EQ(run.status, 0) << ShowRun(run);
  EXPECT_TRUE(Found(run, false, "datagram",
                    "from 198.18.1.1:6000, 25 bytes \"STATUS temperature=21.5\\r\\n\": not a "
                    "module's reply"))
      << ShowRun(run);
  EXPECT_TRUE(Found(run, true, "datagram", "from 198.18.1.10:5000")) << ShowRun(run);
  EXPECT_TRUE(Found(run, true, "replies", "1 module answered on pc0")) << ShowRun(run);
}

// The doctor is run as root: it takes nft and iptables-save from the system's folders, never a
// program of that name that comes first in the search path.
TEST_F(DoctorE2eTest, FirewallToolsComeFromTheSystemFoldersOnly) {
  MakeLab();
  // mkdtemp rewrites the XXXXXX in tmpl in place. The directory holds fake nft and iptables-save
  // scripts that only touch a marker file.
  char tmpl[] = "/tmp/tovik-doctor-path-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string marker = dir + "/ran";
  for (const char* tool : {"nft", "iptables-save"}) {
    const std::string path = dir + "/" + tool;
    std::ofstream(path) << "#!/bin/sh\ntouch " << marker << "\n";
    // owner_all (0700) makes the fake scripts executable.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  // The old PATH is saved with a fallback for an unset PATH, so it can be restored right after the
  // run.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  // Prepending the fake directory means a lookup through PATH would find the fakes before the
  // system tools.
  setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
  auto run = Doctor();
  setenv("PATH", oldPath.c_str(), 1);
  // The marker is checked before the directory is removed. Its existence proves one of the fakes
  // was executed.
  const bool ran = std::filesystem::exists(marker);
  std::filesystem::remove_all(dir);
  EXPECT_FALSE(ran) << "a tool was taken from the search path\n" << ShowRun(run);
  // No simulator runs here, so the diagnosis still ends with no module answering.
  EXPECT_EQ(run.status, 3) << ShowRun(run);
}

}  // namespace
}  // namespace tovik::test
