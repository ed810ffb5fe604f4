// The Ansible collection as a plant's operator runs it: the tarball made as scripts/package makes
// it beside the packages (scripts/collection), installed from that file with ansible-galaxy
// (offline), then ansible-playbook on this machine with the local lab's inventory of the
// collection's README: two hosts stand for two segments' hosts (adapters pc0 and pc1), their
// modules (and so tovik-cli) run in the lab's PC namespace through ansible_python_interpreter, each
// segment reaching its own tovik-sim. Ansible's state, temporary files and configuration stay in a
// temporary folder, and its galaxy server points at a closed local port: nothing reaches a network.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "protocol/Catalogue.h"
#include "support/Netns.h"
#include "support/SimProcess.h"
#include "support/TextFiles.h"

namespace tovik::test {
namespace {

using namespace std::chrono_literals;

const std::string kBinDir = TOVIK_BIN_DIR;
const std::string kSourceDir = TOVIK_SOURCE_DIR;
const std::string kPlaybook = kSourceDir + "/tests/e2e/ansible/site.yml";

// Module addresses tovik-sim gives by default (4E:17 and the four bytes of the IP).
const std::string kPress1 = "4E:17:C6:12:01:0A";  // 198.18.1.10, differs from what is asked
const std::string kPress2 = "4E:17:C6:12:01:0B";  // 198.18.1.11, holds it already
const std::string kOven1 = "4E:17:C6:13:01:0A";   // 198.19.1.10, on the second segment
const std::string kAbsent = "4E:17:C6:13:01:FF";

struct Outcome {
  int status = -1;
  std::string output;
};

std::string Show(const Outcome& r) {
  return "status " + std::to_string(r.status) + "\n--- output\n" + r.output;
}

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/tovik-ansible-test-XXXXXX";
    path_ = mkdtemp(tmpl) ? tmpl : "";
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

bool OnPath(const std::string& program) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    if (access((std::string(dir) + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Where Ansible keeps everything: one folder, with an empty configuration so that no file of the
// machine or of the working folder changes what the test runs.
std::vector<std::string> AnsibleEnv(const TempDir& home, const std::string& collections,
                                    bool withCli = true) {
  std::ofstream(home.File("ansible.cfg")) << "[defaults]\n";
  const std::string path = (withCli ? kBinDir + ":" : "") + "/usr/sbin:/usr/bin:/sbin:/bin";
  return {"HOME=" + home.Path(),
          "PATH=" + path,
          "ANSIBLE_CONFIG=" + home.File("ansible.cfg"),
          "ANSIBLE_COLLECTIONS_PATH=" + collections,
          "ANSIBLE_COLLECTIONS_PATHS=" + collections,
          "ANSIBLE_LOCAL_TEMP=" + home.File("local"),
          "ANSIBLE_REMOTE_TEMP=" + home.File("remote"),
          "ANSIBLE_GALAXY_CACHE_DIR=" + home.File("galaxy-cache"),
          "ANSIBLE_GALAXY_SERVER=http://127.0.0.1:9",
          "ANSIBLE_GALAXY_DISPLAY_PROGRESS=False",
          "ANSIBLE_RETRY_FILES_ENABLED=False",
          "ANSIBLE_NOCOLOR=1",
          "ANSIBLE_PYTHON_INTERPRETER=/usr/bin/python3",
          "LC_ALL=C.UTF-8"};
}

Outcome RunIn(const std::string& ns, const std::vector<std::string>& argv,
              const std::vector<std::string>& env, std::chrono::seconds timeout = 240s) {
  TempDir dir;
  NetnsProcess process(ns, argv, dir.File("output"), env);
  Outcome run;
  if (auto status = process.Wait(timeout)) {
    run.status = *status;
  } else {
    run.status = process.Stop();
    ADD_FAILURE() << argv.at(0) << " did not end within the time allowed";
  }
  run.output = ReadFile(dir.File("output"));
  return run;
}

// The PLAY RECAP counts of one host: {"ok": 3, "changed": 1, "failed": 0, ...}.
std::map<std::string, int> Recap(const std::string& output, const std::string& host) {
  std::map<std::string, int> counts;
  const auto recap = output.find("PLAY RECAP");
  if (recap == std::string::npos) return counts;
  std::istringstream lines(output.substr(recap));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(host + " ", 0) != 0) continue;
    static const std::regex pair("([a-z]+)=([0-9]+)");
    for (std::sregex_iterator it(line.begin(), line.end(), pair), end; it != end; ++it) {
      counts[(*it)[1]] = std::stoi((*it)[2]);
    }
  }
  return counts;
}

// Set commands (AT+KEY=value, not the query AT+KEY=?) that reached the simulator's modules.
int SetCount(const SimProcess& sim) {
  int n = 0;
  for (const auto& line : sim.Lines("rx", "udp")) {
    const auto at = line.bytes.find(">,AT+");
    if (at == std::string::npos) continue;
    const std::string command = line.bytes.substr(at + 2);
    n += command.find('=') != std::string::npos && command.find("=?") == std::string::npos;
  }
  return n;
}

class AnsibleE2eTest : public ::testing::Test {
 protected:
  // The collection is made and installed once, as the README tells.
  static void SetUpTestSuite() {
    if (!OnPath("ansible-playbook") || !OnPath("ansible-galaxy")) return;
    suite_ = new TempDir;
    const auto env = AnsibleEnv(*suite_, suite_->File("collections"));
    build_ =
        new Outcome(RunIn("", {kSourceDir + "/scripts/collection", suite_->File("dist")}, env));
    install_ = new Outcome(RunIn("",
                                 {"ansible-galaxy", "collection", "install", "--offline", "-p",
                                  suite_->File("collections"), Tarball()},
                                 env));
  }
  static void TearDownTestSuite() {
    delete build_;
    delete install_;
    delete suite_;
    build_ = install_ = nullptr;
    suite_ = nullptr;
  }

  static std::string Tarball() {
    return suite_->File("dist/tovik-modules-" + CollectionVersion() + ".tar.gz");
  }

  // The collection's version follows the program's: tovik-cli 1.19 goes with tovik.modules 1.19.0.
  static std::string CollectionVersion() {
    const Outcome version = RunIn("", {kBinDir + "/tovik-cli", "--version"}, {});
    std::smatch m;
    static const std::regex number(R"(tovik-cli ([0-9]+\.[0-9]+)\b)");
    return std::regex_search(version.output, m, number) ? m[1].str() + ".0" : "?";
  }

  void SetUp() override {
    ASSERT_TRUE(OnPath("ansible-playbook") && OnPath("ansible-galaxy") && OnPath("ansible-doc"))
        << "ansible-core is missing: scripts/setup installs it";
    ASSERT_TRUE(std::filesystem::exists(kBinDir + "/tovik-cli")) << "build tovik-cli first";
    ASSERT_EQ(build_->status, 0) << "scripts/collection\n" << Show(*build_);
    // The tarball is the one scripts/collection names, under ansible-galaxy's own name for it.
    ASSERT_TRUE(build_->output.ends_with(Tarball() + "\n")) << Show(*build_);
    ASSERT_TRUE(std::filesystem::exists(Tarball()))
        << "no " << Tarball() << ": galaxy.yml's version follows tovik-cli's\n"
        << Show(*build_);
    ASSERT_EQ(install_->status, 0) << "ansible-galaxy collection install\n" << Show(*install_);
    try {
      lab_ = std::make_unique<NetnsLab>(true);
    } catch (const NetnsError& e) {
      FAIL() << "cannot make the namespace lab: " << e.what();
    }
  }

  // Segment a: press-1 differs from what is asked, press-2 holds it already. Segment b: one oven,
  // named in Chinese (CP936 on the module).
  void StartModules() {
    simA_ = std::make_unique<SimProcess>(
        lab_->ModNs(), std::vector<std::string>{
                           "--iface", NetnsLab::kModIface, "--set", "GATEWAY=198.18.1.1",
                           "--module", "198.18.1.10", "--module", "198.18.1.11", "--set", "MODEL=1",
                           "--set", "DIP=198.18.0.1", "--set", "DPORT=6000", "--name", "press-2"});
    simB_ = std::make_unique<SimProcess>(
        lab_->Mod2Ns(), std::vector<std::string>{"--iface", NetnsLab::kModIface, "--set",
                                                 "GATEWAY=198.19.1.1", "--module", "198.19.1.10"});
  }

  // The local lab's inventory variables, as the collection's README gives them: Ansible on this
  // machine, each segment host's modules (and tovik-cli) in the lab's PC namespace.
  std::string LabVars() const {
    return "  vars:\n"
           "    ansible_connection: local\n"
           "    ansible_python_interpreter: ip netns exec " +
           lab_->PcNs() + " /usr/bin/python3\n";
  }

  // Two segment hosts, each with its adapter and its converters (MAC, module IP, name).
  std::string Inventory(const std::string& extraForB = "") {
    const std::string path = home_.File("inventory.yml");
    std::ofstream(path) << "segments:\n"
                           "  hosts:\n"
                           "    seg_a:\n"
                           "      tovik_adapter: pc0\n"
                           "      converters:\n"
                           "        - {mac: '"
                        << kPress1
                        << "', ip: 198.18.1.20, name: press-1}\n"
                           "        - {mac: '"
                        << kPress2
                        << "', ip: 198.18.1.11, name: press-2}\n"
                           "    seg_b:\n"
                           "      tovik_adapter: pc1\n"
                           "      converters:\n"
                        << extraForB << "        - {mac: '" << kOven1
                        << "', ip: 198.19.1.20, name: 烘箱一号}\n"
                        << LabVars();
    return path;
  }

  Outcome Playbook(const std::string& inventory, std::vector<std::string> extra = {}) {
    std::vector<std::string> argv = {"ansible-playbook", "-c", "local", "-i", inventory, kPlaybook};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return RunIn("", argv, AnsibleEnv(home_, Collections()));
  }

  // One task, ad hoc, on seg_a.
  Outcome AdHoc(const std::string& module, const std::string& args, bool withCli = true) {
    return RunIn("",
                 {"ansible", "seg_a", "-c", "local", "-i", Inventory(), "-m", module, "-a", args},
                 AnsibleEnv(home_, Collections(), withCli));
  }

  static std::string Collections() { return suite_->File("collections"); }

  static TempDir* suite_;
  static Outcome* build_;
  static Outcome* install_;
  TempDir home_;
  std::unique_ptr<NetnsLab> lab_;
  std::unique_ptr<SimProcess> simA_, simB_;
};

TempDir* AnsibleE2eTest::suite_ = nullptr;
Outcome* AnsibleE2eTest::build_ = nullptr;
Outcome* AnsibleE2eTest::install_ = nullptr;

// Check mode reads every module and says what would change, field by field, and sends no set.
TEST_F(AnsibleE2eTest, CheckModeTellsWhatWouldChangeAndSendsNoSet) {
  StartModules();
  const Outcome r = Playbook(Inventory(), {"--check", "--diff"});
  ASSERT_EQ(r.status, 0) << Show(r);
  EXPECT_TRUE(Has(r.output, "changed: [seg_a] => (item=" + kPress1 + ")")) << r.output;
  EXPECT_TRUE(Has(r.output, "ok: [seg_a] => (item=" + kPress2 + ")")) << r.output;
  EXPECT_TRUE(Has(r.output, "changed: [seg_b] => (item=" + kOven1 + ")")) << r.output;
  // The diff: each differing field, now and asked; a field that already holds is not shown.
  EXPECT_TRUE(Has(r.output, "--- before: 198.18.1.10 " + kPress1)) << r.output;
  for (const char* line :
       {"-dport: 8080\n", "+dport: 6000\n", "-module_ip: \"198.18.1.10\"\n",
        "+module_ip: \"198.18.1.20\"\n", "+name: \"press-1\"\n", "+name: \"烘箱一号\"\n",
        "-model: {\"name\": \"TCP_Server\", \"number\": 0}\n",
        "+model: {\"name\": \"TCP_Client\", \"number\": 1}\n"}) {
    EXPECT_TRUE(Has(r.output, line)) << line << "\n" << r.output;
  }
  EXPECT_FALSE(Has(r.output, "-port: ")) << r.output;
  EXPECT_EQ(SetCount(*simA_), 0);
  EXPECT_EQ(SetCount(*simB_), 0);
  EXPECT_EQ(ModuleAt(simA_->Dump(), "198.18.1.10").params.at("DPORT"), "8080");

  // The facts without a read: a search only, each module by its address and MAC.
  const Outcome facts = AdHoc("tovik.modules.module_facts", "adapter=pc0 read=false");
  ASSERT_EQ(facts.status, 0) << Show(facts);
  for (const std::string& mac : {kPress1, kPress2}) {
    EXPECT_TRUE(Has(facts.output, "\"mac\": \"" + mac + "\"")) << facts.output;
  }
  EXPECT_FALSE(Has(facts.output, "\"params\"")) << facts.output;
}

// The first run writes what differs and the modules hold it; the second finds nothing to do and
// sends no set command.
TEST_F(AnsibleE2eTest, FirstRunWritesWhatDiffersSecondRunChangesNothing) {
  StartModules();
  const std::string inventory = Inventory();
  const Outcome first = Playbook(inventory, {"--diff"});
  ASSERT_EQ(first.status, 0) << Show(first);
  EXPECT_TRUE(Has(first.output, "changed: [seg_a] => (item=" + kPress1 + ")")) << first.output;
  EXPECT_TRUE(Has(first.output, "ok: [seg_a] => (item=" + kPress2 + ")")) << first.output;
  EXPECT_TRUE(Has(first.output, "changed: [seg_b] => (item=" + kOven1 + ")")) << first.output;
  EXPECT_TRUE(Has(first.output, "+dport: 6000\n")) << first.output;
  EXPECT_FALSE(Has(first.output, "[WARNING]")) << "tovik-cli warned of nothing\n" << first.output;
  EXPECT_EQ(Recap(first.output, "seg_a")["changed"], 1) << first.output;
  EXPECT_EQ(Recap(first.output, "seg_b")["changed"], 1) << first.output;

  const std::map<std::string, std::map<std::string, std::string>> expected = {
      {"198.18.1.10",
       {{"MODEL", "1"},
        {"DIP", "198.18.0.1"},
        {"DPORT", "6000"},
        {"NAME", "press-1"},
        {"IP", "198.18.1.20"}}},
      {"198.18.1.11",
       {{"MODEL", "1"},
        {"DIP", "198.18.0.1"},
        {"DPORT", "6000"},
        {"NAME", "press-2"},
        {"IP", "198.18.1.11"}}}};
  const auto dumpA = simA_->Dump();
  for (const auto& [ip, params] : expected) {
    for (const auto& [key, value] : params) {
      EXPECT_EQ(ModuleAt(dumpA, ip).params.at(key), value) << ip << " " << key;
    }
  }
  const auto& oven = ModuleAt(simB_->Dump(), "198.19.1.10").params;
  EXPECT_EQ(oven.at("NAME"), "烘箱一号");
  EXPECT_EQ(oven.at("IP"), "198.19.1.20");
  EXPECT_EQ(oven.at("DPORT"), "6000");
  const int setsA = SetCount(*simA_);
  const int setsB = SetCount(*simB_);
  EXPECT_EQ(setsA, 5) << "press-1: model, module_ip, dip, dport, name; press-2: none";

  const Outcome second = Playbook(inventory);
  ASSERT_EQ(second.status, 0) << Show(second);
  for (const char* host : {"seg_a", "seg_b"}) {
    EXPECT_EQ(Recap(second.output, host)["changed"], 0) << host << "\n" << second.output;
    EXPECT_EQ(Recap(second.output, host)["failed"], 0) << host << "\n" << second.output;
  }
  EXPECT_FALSE(Has(second.output, "changed: [")) << second.output;
  EXPECT_EQ(SetCount(*simA_), setsA) << "the second run sent a set";
  EXPECT_EQ(SetCount(*simB_), setsB) << "the second run sent a set";
}

// A converter that is not on its segment fails that host's task with tovik-cli's reason; the
// host's other converters and the other host go on.
TEST_F(AnsibleE2eTest, MissingModuleFailsItsHostOnly) {
  StartModules();
  const Outcome r =
      Playbook(Inventory("        - {mac: '" + kAbsent + "', ip: 198.19.1.30, name: gone}\n"));
  EXPECT_EQ(r.status, 2) << "a host failed" << Show(r);
  EXPECT_TRUE(Has(r.output, "failed: [seg_b] (item=" + kAbsent + ")")) << r.output;
  EXPECT_TRUE(Has(r.output,
                  "\"msg\": \"" + kAbsent + ": no module with address " + kAbsent + " answered\""))
      << r.output;
  EXPECT_TRUE(Has(r.output, "changed: [seg_b] => (item=" + kOven1 + ")")) << r.output;
  EXPECT_EQ(Recap(r.output, "seg_b")["failed"], 1) << r.output;
  EXPECT_EQ(Recap(r.output, "seg_a")["failed"], 0) << r.output;
  EXPECT_EQ(Recap(r.output, "seg_a")["ok"], 4) << "seg_a ran every task\n" << r.output;
  EXPECT_EQ(ModuleAt(simB_->Dump(), "198.19.1.10").params.at("NAME"), "烘箱一号");
  EXPECT_EQ(ModuleAt(simA_->Dump(), "198.18.1.10").params.at("NAME"), "press-1");
}

// Each way a task can fail says why in tovik-cli's words (or, without tovik-cli, how to install
// it).
TEST_F(AnsibleE2eTest, FailuresSayWhy) {
  simA_ = std::make_unique<SimProcess>(
      lab_->ModNs(), std::vector<std::string>{"--iface", NetnsLab::kModIface, "--module",
                                              "198.18.1.10", "--refuse", "GATEWAY"});
  const std::string module = "tovik.modules.module_config";
  const std::string target = "mac=" + kPress1 + " adapter=pc0 ";
  struct Case {
    std::string args;
    bool withCli;
    std::vector<std::string> says;
  };
  const std::vector<Case> cases = {
      {target + "gateway=198.18.1.254",
       true,
       {"gateway: asked 198.18.1.254, module holds 192.168.1.1", "\"changed\": true"}},
      {target + "port=70000", true, {"--port takes a number from 0 to 65535"}},
      // (A subnet that holds the module's gateway, so that only the PC's address is wrong.)
      {target + "module_ip=198.18.0.1 mask=255.254.0.0 gateway=198.18.1.254",
       true,
       {"module_ip 198.18.0.1: this PC holds it on pc0"}},
      {target + "model=TCP", true, {"'TCP' is not a work mode"}},
      {"mac=" + kPress1 + " adapter=eth9 port=4001",
       true,
       {"no adapter with an IPv4 address is named 'eth9'"}},
      {target, true, {"no value given: set at least one of model"}},
      // YAML typed these before the module saw them (name: 0x1F, gateway: 12:30, name: yes).
      {"{\"mac\": \"" + kPress1 + "\", \"name\": 31}",
       true,
       {"name: 31 is a number, not text", "quote the value"}},
      {"{\"mac\": \"" + kPress1 + "\", \"gateway\": 750}", true, {"gateway: 750 is a number"}},
      {"{\"mac\": \"" + kPress1 + "\", \"name\": true}", true, {"name: true is a boolean"}},
      {"{\"ip\": 3232235777, \"port\": 4001}", true, {"ip: 3232235777 is a number"}},
      {target + "port=4001", false, {"tovik-cli was not found on this host", "apt install"}},
      {target + "port=4001 executable=/nonexistent/tovik-cli",
       true,
       {"executable /nonexistent/tovik-cli: no such executable file"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome r = AdHoc(module, c.args, c.withCli);
    EXPECT_NE(r.status, 0) << Show(r);
    EXPECT_TRUE(Has(r.output, "seg_a | FAILED!")) << r.output;
    for (const auto& text : c.says) EXPECT_TRUE(Has(r.output, text)) << text << "\n" << r.output;
  }
  // Only the refused gateway's write reached the module; the others were refused before sending.
  EXPECT_EQ(SetCount(*simA_), 1);
}

// A module wired to the host's serial port: written once, then found holding the values.
TEST_F(AnsibleE2eTest, SerialModuleIsWrittenOnceOverItsDevice) {
  SimProcess sim("", {"--serial"});
  const std::string args =
      "serial=" + sim.SerialPath() + " gateway=192.168.1.254 model=2 uart=9600,8,1,None";
  const Outcome first = AdHoc("tovik.modules.module_config", args);
  ASSERT_EQ(first.status, 0) << Show(first);
  EXPECT_TRUE(Has(first.output, "seg_a | CHANGED")) << first.output;
  EXPECT_TRUE(Has(first.output, "\"serial\": \"" + sim.SerialPath() + "\"")) << first.output;
  // Work mode and UART as tovik-cli's JSON prints them, so that a playbook may give back what it
  // read.
  const Outcome second =
      AdHoc("tovik.modules.module_config",
            R"({"serial": ")" + sim.SerialPath() +
                R"(", "gateway": "192.168.1.254", "model": {"name": "UDP", "number": 2},
                                   "uart": {"baud": 9600,
                                   "data_bits": 8, "stop_bits": 1.0, "parity": "None"}})");
  ASSERT_EQ(second.status, 0) << Show(second);
  EXPECT_TRUE(Has(second.output, "seg_a | SUCCESS")) << second.output;
  const auto dump = sim.Dump();
  EXPECT_EQ(dump.at(0).params.at("GATEWAY"), "192.168.1.254");
  EXPECT_EQ(dump.at(0).params.at("UART"), "9600,8,1,0");
  EXPECT_EQ(dump.at(0).params.at("MODEL"), "2");
}

// One task per segment: the segment's plan applied by one tovik-cli run on its host. Check mode
// sends no set; the first run writes what differs, the second changes nothing and sends no set.
// A module IP that another module answers from fails only that module, with nothing sent to it;
// the plan's other modules are written.
TEST_F(AnsibleE2eTest, SegmentPlanInOneRunIdempotentAndConflictsRefused) {
  StartModules();
  const std::string inventory = home_.File("segments.yml");
  std::ofstream(inventory) << "segments:\n"
                              "  hosts:\n"
                              "    seg_a:\n"
                              "      tovik_adapter: pc0\n"
                              "      tovik_plan:\n"
                              "        - {mac: '"
                           << kPress1
                           << "', module_ip: 198.18.1.20, name: press-1}\n"
                              "        - {mac: '"
                           << kPress2
                           << "', module_ip: 198.18.1.11, name: press-2}\n"
                              "    seg_b:\n"
                              "      tovik_adapter: pc1\n"
                              "      tovik_plan:\n"
                              "        - {mac: '"
                           << kOven1 << "', module_ip: 198.19.1.20, name: 烘箱一号}\n"
                           << LabVars();
  const std::string playbook = home_.File("segment.yml");
  std::ofstream(playbook)
      << "- hosts: segments\n"
         "  gather_facts: false\n"
         "  tasks:\n"
         "    - tovik.modules.segment_config:\n"
         "        modules: \"{{ tovik_plan }}\"\n"
         "        values: {model: TCP_Client, dip: 198.18.0.1, dport: 6000}\n"
         "        adapter: \"{{ tovik_adapter }}\"\n"
         "      register: applied\n"
         "    - ansible.builtin.assert:\n"
         "        quiet: true\n"
         "        that:\n"
         "          - applied.modules | length == tovik_plan | length\n"
         "          - applied.failed_modules == []\n"
         "          - applied.cmd | select('search', '^--plan=') | list | length == 1\n"
         "          - applied.modules | map(attribute='after.dport') | unique == [6000]\n"
         "          - applied.modules | map(attribute='after.module_ip') | list == "
         "tovik_plan | map(attribute='module_ip') | list\n"
         "          - ansible_check_mode or applied.changed_modules | length == "
         "applied.modules | selectattr('written') | list | length\n";
  auto run = [&](std::vector<std::string> extra) {
    std::vector<std::string> argv = {"ansible-playbook", "-c", "local", "-i", inventory, playbook};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return RunIn("", argv, AnsibleEnv(home_, Collections()));
  };

  const Outcome check = run({"--check", "--diff"});
  ASSERT_EQ(check.status, 0) << Show(check);
  EXPECT_TRUE(Has(check.output, "+module_ip: \"198.18.1.20\"\n")) << check.output;
  EXPECT_TRUE(Has(check.output, "--- before: 198.18.1.10 " + kPress1)) << check.output;
  EXPECT_EQ(SetCount(*simA_) + SetCount(*simB_), 0) << "check mode sent a set";

  const Outcome first = run({"--diff"});
  ASSERT_EQ(first.status, 0) << Show(first);
  EXPECT_EQ(Recap(first.output, "seg_a")["changed"], 1) << first.output;
  EXPECT_EQ(Recap(first.output, "seg_b")["changed"], 1) << first.output;
  EXPECT_EQ(ModuleAt(simA_->Dump(), "198.18.1.10").params.at("IP"), "198.18.1.20");
  EXPECT_EQ(ModuleAt(simA_->Dump(), "198.18.1.11").params.at("DPORT"), "6000");
  EXPECT_EQ(ModuleAt(simB_->Dump(), "198.19.1.10").params.at("NAME"), "烘箱一号");
  const int setsA = SetCount(*simA_), setsB = SetCount(*simB_);

  const Outcome second = run({});
  ASSERT_EQ(second.status, 0) << Show(second);
  EXPECT_FALSE(Has(second.output, "changed: [")) << second.output;
  EXPECT_EQ(SetCount(*simA_), setsA) << "the second run sent a set";
  EXPECT_EQ(SetCount(*simB_), setsB) << "the second run sent a set";

  // press-1 (holding .20 now) asked for the address press-2 answers from; press-2 gets a new name.
  std::ofstream(home_.File("conflict.yml")) << "tovik_plan:\n"
                                               "  - {mac: '"
                                            << kPress1
                                            << "', module_ip: 198.18.1.11, name: press-1b}\n"
                                               "  - {mac: '"
                                            << kPress2 << "', name: press-2b}\n";
  const Outcome conflict = run({"--limit", "seg_a", "-e", "@" + home_.File("conflict.yml")});
  EXPECT_EQ(conflict.status, 2) << Show(conflict);
  EXPECT_TRUE(Has(conflict.output, "1 of 2 modules failed: 198.18.1.10 " + kPress1 +
                                       ": module_ip 198.18.1.11: module " + kPress2 +
                                       " answers from it"))
      << conflict.output;
  const auto dump = simA_->Dump();
  EXPECT_EQ(ModuleAt(dump, "198.18.1.10").params.at("IP"), "198.18.1.20");
  EXPECT_EQ(ModuleAt(dump, "198.18.1.10").params.at("NAME"), "press-1") << "sent to press-1";
  EXPECT_EQ(ModuleAt(dump, "198.18.1.11").params.at("NAME"), "press-2b");
  EXPECT_EQ(SetCount(*simA_), setsA + 1) << "only press-2's name";
}

// ansible-doc reads each module's documentation (and its shared options), and the options it
// documents are the ones each module takes, with the same types.
TEST_F(AnsibleE2eTest, DocumentationMatchesTheModules) {
  const auto env = AnsibleEnv(home_, Collections());
  for (const std::string module : {"tovik.modules.module_config", "tovik.modules.module_facts",
                                   "tovik.modules.segment_config"}) {
    SCOPED_TRACE(module);
    const Outcome doc = RunIn("", {"ansible-doc", module}, env);
    EXPECT_EQ(doc.status, 0) << Show(doc);
    for (const char* part : {"OPTIONS", "adapter", "EXAMPLES", "RETURN VALUES"}) {
      EXPECT_TRUE(Has(doc.output, part)) << part << "\n" << doc.output;
    }
    EXPECT_FALSE(Has(doc.output, "WARNING")) << doc.output;
    // Lists are joined with commas: an item's own full stop would read ".,".
    EXPECT_FALSE(Has(doc.output, ".,")) << doc.output;
  }
  const Outcome match = RunIn(
      "",
      {"/usr/bin/python3", kSourceDir + "/tests/e2e/ansible/docs_match_options.py", Collections()},
      env);
  EXPECT_EQ(match.status, 0) << Show(match);
  // module_config takes the ways to name a module, the options every module shares, and one
  // option per field a write stores.
  const std::vector<std::string> own = {"mac",     "ip",   "serial",  "baud",
                                        "adapter", "wait", "timeout", "executable"};
  std::size_t options = own.size();
  for (const auto& row : Catalogue()) options += row.option ? 1 : 0;
  EXPECT_TRUE(Has(match.output, "module_config: " + std::to_string(options) + " options"))
      << match.output;
}

}  // namespace
}  // namespace tovik::test
