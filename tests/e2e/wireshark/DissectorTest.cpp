// The Wireshark dissector (data/tovik.lua) read by tshark: tovik-cli's traffic with tovik-sim is
// captured with tcpdump on the PC's side of the namespace lab, and every frame tshark decodes is
// compared with what the simulator logged receiving and sending. Frames no module sends are crafted
// and sent from the module namespace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "discovery/Search.h"
#include "platform/Encoding.h"
#include "support/CliProcess.h"
#include "support/Netns.h"
#include "support/SimProcess.h"
#include "support/TextFiles.h"

namespace tovik::test {
namespace {

using namespace std::chrono_literals;

const std::string kDissector = std::string(TOVIK_SOURCE_DIR) + "/data/tovik.lua";
constexpr const char* kModuleMac = "4E:17:00:00:00:0A";

// The tovik fields of one frame as tshark prints them.
struct Decoded {
  int number = 0;
  double time = 0;
  std::map<std::string, std::string> f;
  std::string Get(const std::string& name) const {
    auto it = f.find(name);
    return it == f.end() ? std::string() : it->second;
  }
};

const std::vector<std::string> kFields = {
    "frame.number",       "frame.time_epoch", "tovik.kind",         "tovik.module",
    "tovik.pc",           "tovik.command",    "tovik.op",           "tovik.keyword",
    "tovik.value",        "tovik.status",     "tovik.request_in",   "tovik.response_in",
    "tovik.since_answer", "tovik.time",       "_ws.expert.message", "_ws.lua.text"};

// Packets written to a pcap file so far (tcpdump -U writes each one whole).
size_t PacketsIn(const std::string& path) {
  const std::string bytes = ReadFile(path);
  size_t count = 0;
  for (size_t at = 24; at + 16 <= bytes.size(); ++count) {
    uint32_t length = 0;
    std::memcpy(&length, bytes.data() + at + 8, 4);
    at += 16 + length;
    if (at > bytes.size()) break;
  }
  return count;
}

class DissectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"/usr/bin/tshark", "/usr/bin/tcpdump"}) {
      ASSERT_TRUE(std::filesystem::exists(tool)) << tool << " is missing: run scripts/setup";
    }
    setenv("XDG_STATE_HOME", dir_.File("").c_str(), 1);
    try {
      lab_ = std::make_unique<NetnsLab>();
    } catch (const NetnsError& e) {
      FAIL() << "cannot make the namespace lab: " << e.what();
    }
  }

  // Captures on the PC's interface while `act` runs, until `expected` packets are in the file.
  std::string Capture(const std::function<void()>& act, const std::function<size_t()>& expected) {
    const std::string pcap = dir_.File("capture" + std::to_string(++captures_) + ".pcap");
    NetnsProcess tcpdump(lab_->PcNs(), {"tcpdump", "-i", NetnsLab::kPcIface, "-n", "-U", "-Z",
                                        "root", "-w", pcap, "udp", "port", "5000"});
    for (int i = 0; i < 500 && !Has(tcpdump.Output(), "listening on"); ++i) {
      std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(Has(tcpdump.Output(), "listening on")) << tcpdump.Output();
    act();
    const size_t want = expected();
    for (int i = 0; i < 1000 && PacketsIn(pcap) < want; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(PacketsIn(pcap), want) << tcpdump.Output();
    tcpdump.Stop();
    return pcap;
  }

  // tshark's two-pass reading of `pcap` with the dissector: one row per frame.
  std::vector<Decoded> Decode(const std::string& pcap) {
    std::string command = "tshark -2 -n -X lua_script:" + kDissector + " -r " + pcap +
                          " -T fields -E separator=/t -E aggregator='|'";
    for (const auto& field : kFields) command += " -e " + field;
    command += " 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char chunk[4096];
      while (size_t n = fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
      pclose(pipe);
    }
    EXPECT_FALSE(Has(output, "Lua Error")) << output;
    EXPECT_FALSE(Has(output, "Dissector fault")) << output;
    std::vector<Decoded> rows;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
      Decoded row;
      std::istringstream cells(line);
      std::string cell;
      for (size_t i = 0; i < kFields.size() && std::getline(cells, cell, '\t'); ++i) {
        row.f[kFields[i]] = cell;
      }
      row.number = std::atoi(row.Get("frame.number").c_str());
      row.time = std::atof(row.Get("frame.time_epoch").c_str());
      rows.push_back(row);
    }
    return rows;
  }

  std::unique_ptr<SimProcess> Sim(std::vector<std::string> args) {
    args.insert(args.begin(), {"--iface", NetnsLab::kModIface});
    return std::make_unique<SimProcess>(lab_->ModNs(), args);
  }

  TempDir dir_;
  std::unique_ptr<NetnsLab> lab_;
  int captures_ = 0;
};

// What a value field shows for bytes the simulator logged (the device name decoded from CP936).
std::string Shown(const std::string& keyword, const std::string& bytes) {
  return keyword == "NAME" ? Cp936ToUtf8(bytes) : bytes;
}

// Every frame of a capture against the simulator's log: the PC's frames are the frames it received,
// in order, the module's answers the answers it sent; each answer is paired with the frame it
// answers, and each command shows the time since the module's previous answer.
void CheckAgainstSimLog(const std::vector<Decoded>& rows, const SimProcess& sim) {
  const auto received = sim.Lines("rx", "udp");
  auto sent = sim.Lines("tx", "udp");
  std::vector<const Decoded*> commands, answers;
  std::map<int, const Decoded*> byNumber;
  for (const auto& row : rows) {
    byNumber[row.number] = &row;
    (row.Get("tovik.kind") == "2" ? answers : commands).push_back(&row);
    EXPECT_EQ(row.Get("_ws.expert.message"), "") << "frame " << row.number;
  }
  ASSERT_EQ(commands.size(), received.size());
  ASSERT_EQ(answers.size(), sent.size());

  for (size_t i = 0; i < commands.size(); ++i) {
    const Decoded& row = *commands[i];
    SCOPED_TRACE("frame " + std::to_string(row.number) + ": " + received[i].raw);
    // "<target>,<pc>,COMMAND\r\n" as the simulator received it.
    const std::string& frame = received[i].bytes;
    const auto close = frame.find('>');
    const auto pcClose = frame.find('>', close + 1);
    ASSERT_NE(pcClose, std::string::npos);
    const std::string target = frame.substr(1, close - 1);
    const std::string command = frame.substr(pcClose + 2, frame.size() - pcClose - 4);
    EXPECT_EQ(row.Get("tovik.kind"), target == "00:00:00:00:00:00" ? "0" : "1");
    EXPECT_EQ(row.Get("tovik.module"), target);
    EXPECT_EQ(row.Get("tovik.pc"), NetnsLab::kPcMac);
    EXPECT_EQ(row.Get("tovik.command"), Cp936ToUtf8(command));
    const auto eq = command.find('=');
    if (eq != std::string::npos) {
      const std::string keyword = command.substr(3, eq - 3);
      const std::string value = command.substr(eq + 1);
      EXPECT_EQ(row.Get("tovik.keyword"), keyword);
      EXPECT_EQ(row.Get("tovik.op"), value == "?" ? "query" : "set");
      if (value != "?") {
        EXPECT_EQ(row.Get("tovik.value"), Shown(keyword, value));
      }
    }
  }

  std::map<std::string, double> lastAnswer;
  for (const auto& row : rows) {
    if (row.Get("tovik.kind") == "2") {
      lastAnswer[row.Get("tovik.module")] = row.time;
      continue;
    }
    const auto last = lastAnswer.find(row.Get("tovik.module"));
    if (last == lastAnswer.end()) {
      EXPECT_EQ(row.Get("tovik.since_answer"), "") << "frame " << row.number;
    } else {
      EXPECT_NEAR(std::atof(row.Get("tovik.since_answer").c_str()), row.time - last->second, 2e-6)
          << "frame " << row.number;
    }
  }

  for (size_t i = 0; i < answers.size(); ++i) {
    const Decoded& row = *answers[i];
    SCOPED_TRACE("frame " + std::to_string(row.number) + ": " + sent[i].raw);
    // "<address>,+KEYWORD:value\r\n" or "<address>,OK\r\n" as the simulator sent it.
    const std::string& answer = sent[i].bytes;
    const std::string text = answer.substr(20, answer.size() - 22);
    EXPECT_EQ(row.Get("tovik.module"), answer.substr(1, 17));
    std::string keyword;
    if (text[0] == '+') {
      keyword = text.substr(1, text.find(':') - 1);
      EXPECT_EQ(row.Get("tovik.status"), "+" + keyword);
      EXPECT_EQ(row.Get("tovik.value"), Shown(keyword, text.substr(keyword.size() + 2)));
    } else {
      EXPECT_EQ(row.Get("tovik.status"), text);
    }
    // Paired with the search request or the command to this module that asked for it.
    const auto request = byNumber.find(std::atoi(row.Get("tovik.request_in").c_str()));
    ASSERT_NE(request, byNumber.end()) << row.Get("tovik.request_in");
    const Decoded& asked = *request->second;
    EXPECT_LT(asked.number, row.number);
    if (asked.Get("tovik.kind") == "1") {
      EXPECT_EQ(asked.Get("tovik.module"), row.Get("tovik.module"));
      if (keyword.empty()) {
        EXPECT_NE(asked.Get("tovik.op"), "query");
      } else {
        EXPECT_EQ(asked.Get("tovik.keyword"), keyword);
      }
      EXPECT_EQ(asked.Get("tovik.response_in"), std::to_string(row.number));
    } else {
      EXPECT_EQ(asked.Get("tovik.kind"), "0");
    }
    EXPECT_NEAR(std::atof(row.Get("tovik.time").c_str()), row.time - asked.time, 2e-6);
  }
}

// Rows with `field` equal to `value`.
std::vector<const Decoded*> Where(const std::vector<Decoded>& rows, const std::string& field,
                                  const std::string& value) {
  std::vector<const Decoded*> found;
  for (const auto& row : rows) {
    if (row.Get(field) == value) found.push_back(&row);
  }
  return found;
}

// A search, a read-all, a write with its pauses and a factory default, each against a fresh
// simulator and captured on its own.
TEST_F(DissectorTest, DecodesTheCommandLinesTrafficAsTheSimulatorLoggedIt) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::function<void(const std::vector<Decoded>&)> check;
  };
  const std::vector<Case> cases = {
      {"search",
       {"search"},
       [](const auto& rows) {
         // The search goes out in its rounds (a lost answer costs no module).
         const auto requests = Where(rows, "tovik.kind", "0");
         ASSERT_EQ(requests.size(), static_cast<std::size_t>(kSearchRounds));
         EXPECT_NE(requests[0]->Get("tovik.response_in"), "");
       }},
      {"read",
       {"read", "--mac", kModuleMac},
       [](const auto& rows) {
         EXPECT_EQ(Where(rows, "tovik.status", "+NAME").size(), 1u);
         EXPECT_EQ(Where(rows, "tovik.value", "车间一号").size(), 1u);
         EXPECT_EQ(Where(rows, "tovik.status", "+VER").size(), 1u);
       }},
      {"write",
       {"write", "--mac", kModuleMac, "--gateway", "198.18.1.254", "--name", "二号"},
       [](const auto& rows) {
         // Each set after the first follows the module's OK by the write's pause of 300 ms.
         const auto sets = Where(rows, "tovik.op", "set");
         ASSERT_EQ(sets.size(), 2u);
         EXPECT_EQ(sets[1]->Get("tovik.value"), "二号");
         EXPECT_GE(std::atof(sets[1]->Get("tovik.since_answer").c_str()), 0.3);
       }},
      {"default",
       {"default", "--mac", kModuleMac},
       [](const auto& rows) {
         const auto defaults = Where(rows, "tovik.op", "factory default");
         ASSERT_EQ(defaults.size(), 1u);
         EXPECT_NE(defaults[0]->Get("tovik.response_in"), "");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto sim = Sim({"--module", std::string("198.18.1.10=") + kModuleMac, "--name", "车间一号"});
    const std::string pcap = Capture(
        [&] {
          const CliRun run = RunCliIn(lab_->PcNs(), c.args);
          EXPECT_EQ(run.status, 0) << ShowRun(run);
        },
        [&] { return sim->Lines("rx", "udp").size() + sim->Lines("tx", "udp").size(); });
    const auto rows = Decode(pcap);
    CheckAgainstSimLog(rows, *sim);
    c.check(rows);
  }
}

// Frames no module should send are shown with expert information, never a Lua error.
TEST_F(DissectorTest, MalformedFramesGetExpertInformation) {
  struct Case {
    std::string bytes;
    std::string expert;
  };
  const std::vector<Case> cases = {
      {"<4E:17:00:00:00:0A,OK\r\n", "No \">\" after the module address"},
      {"<4E:17:00:00:00:0A>,<02:00:c6:12:00:01", "No \">\" after the PC address"},
      {"<4E:17:00:00:0A>,+IP:1.2.3.4\r\n", "14 characters, not 17"},
      {"<4E:17:00:00:00:0A>,+IP:198.18.1.10", "The answer is not ended by CR LF"},
      {"<4E:17:00:00:00:0A>,<02:00:c6:12:00:01>,AT+IP=?", "The command is not ended by CR LF"},
      {"<4E:17:00:00:00:0A>,+NAME:\xB3\xB5\xFF\x81 \r\n", "bytes that are not CP936"},
      {"<4E:17:00:00:00:0A>,+MODEL:7\r\n", "Value outside its list"},
      {"<4E:17:00:00:00:0A>,+UART:9600\r\n", "No comma after the baud rate"},
      {"<", "No answer after the envelope"},
      {"<AA:BB:CC:00:00:01>,<02:00:c6:12:00:01>", "no command"},
      {"<AA:BB:CC:00:00:01>,<02:00:c6:12:00:01>,", "no command"},
      {"<00:00:00:00:00:00>,<02:00:c6:12:00:01>,", "no command"},
  };
  NetnsUdp module(lab_->ModNs(), NetnsLab::kModIface);
  const std::string pcap = Capture(
      [&] {
        for (const auto& c : cases) module.Broadcast(c.bytes);
      },
      [&] { return cases.size(); });
  const auto rows = Decode(pcap);
  ASSERT_EQ(rows.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_TRUE(Has(rows[i].Get("_ws.expert.message"), cases[i].expert))
        << cases[i].bytes << ": " << rows[i].Get("_ws.expert.message");
  }
  // The undecodable bytes of the name are shown as the program shows them.
  EXPECT_EQ(rows[5].Get("tovik.value"), "车\xEF\xBF\xBD\xEF\xBF\xBD ");
}

// `pcap` with every packet cut to its first `keep` bytes of UDP payload, as a capture with a small
// snapshot length keeps them (each packet's own length stays what went over the wire).
std::string CutShort(const std::string& pcap, size_t keep) {
  constexpr size_t kHeaders = 14 + 20 + 8;  // Ethernet, IPv4 without options, UDP
  const std::string bytes = ReadFile(pcap);
  std::string cut = bytes.substr(0, 24);
  for (size_t at = 24; at + 16 <= bytes.size();) {
    uint32_t length = 0;
    std::memcpy(&length, bytes.data() + at + 8, 4);
    const uint32_t kept = static_cast<uint32_t>(std::min<size_t>(length, kHeaders + keep));
    std::string record = bytes.substr(at, 16);
    std::memcpy(record.data() + 8, &kept, 4);
    cut += record + bytes.substr(at + 16, kept);
    at += 16 + length;
  }
  return cut;
}

// A capture cut short anywhere in a frame, and frames that hold less than their kind needs, are
// shown with expert information, never a Lua error.
TEST_F(DissectorTest, FramesCutShortAnywhereGetExpertInformation) {
  const std::vector<std::string> frames = {
      "<4E:17:00:00:00:0A>,<02:00:c6:12:00:01>,AT+NAME=\xB3\xB5\xBC\xE4\r\n",
      "<4E:17:00:00:00:0A>,<02:00:c6:12:00:01>,AT+UART=9600,8,1,0\r\n",
      "<4E:17:00:00:00:0A>,+UART:9600,8,1,0\r\n",
      "<4E:17:00:00:00:0A>,+NAME:\xB3\xB5\xBC\xE4\r\n",
      "<4E:17:00:00:00:0A>,+MODEL:2\r\n",
      "<00:00:00:00:00:00>,<02:00:c6:12:00:01>,AT+IP=?\r\n",
  };
  NetnsUdp module(lab_->ModNs(), NetnsLab::kModIface);
  const std::string pcap = Capture(
      [&] {
        for (const auto& f : frames) module.Broadcast(f);
      },
      [&] { return frames.size(); });
  for (size_t keep : {1, 2, 17, 18, 19, 20, 21, 38, 39, 40, 41, 44, 45, 48, 50}) {
    SCOPED_TRACE("payload bytes kept: " + std::to_string(keep));
    const std::string cut = dir_.File("cut" + std::to_string(keep) + ".pcap");
    std::ofstream(cut, std::ios::binary) << CutShort(pcap, keep);
    const auto rows = Decode(cut);
    ASSERT_EQ(rows.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
      const std::string expert = rows[i].Get("_ws.expert.message");
      EXPECT_FALSE(Has(expert, "tovik.lua") || Has(expert, "out of bounds")) << expert;
      // Every frame the capture cut says so.
      if (keep < frames[i].size()) {
        EXPECT_TRUE(Has(expert, "cut short") || Has(expert, "The capture holds"))
            << frames[i] << ": " << expert;
      }
    }
  }
}

}  // namespace
}  // namespace tovik::test
