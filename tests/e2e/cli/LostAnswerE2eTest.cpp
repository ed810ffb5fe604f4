// tovik-cli against tovik-sim when one answer is lost on the way: the answer to a factory default
// over UDP, and over a pseudo-terminal the answer to the link test, to a query or to a set. Each
// costs a resend (or a query of the set's field), not the chain's timeout: the runs below end well
// with the module's own values, and the simulator's log shows what was asked how often.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CliLab.h"
#include "support/CliProcess.h"
#include "support/Netns.h"
#include "support/SimProcess.h"
#include "support/TextFiles.h"

namespace tovik::test {
namespace {

class LostAnswerE2eTest : public CliLabTest {};

// How many of the command lines the simulator received on `channel` end with `command`.
int Received(const SimProcess& sim, const std::string& channel, const std::string& command) {
  int n = 0;
  for (const auto& line : sim.Lines("rx", channel)) {
    const std::string tail = command + "\r\n";
    n += line.bytes.size() >= tail.size() &&
         line.bytes.compare(line.bytes.size() - tail.size(), tail.size(), tail) == 0 &&
         (line.bytes.size() == tail.size() ||
          line.bytes[line.bytes.size() - tail.size() - 1] == ',');
  }
  return n;
}

// The module restores its factory values and its OK is lost: the default is sent once more (the
// module restores the same values again) and the read-back shows the factory values, status 0.
TEST_F(LostAnswerE2eTest, ALostDefaultAnswerCostsOneResend) {
  auto sim = Sim({"--module", "198.18.1.10", "--lose-once", "DEFAULT"});
  auto write = Cli({"write", "--all", "--name", "bench"});
  ASSERT_EQ(write.status, 0) << ShowRun(write);

  auto r = Cli({"default", "--ip", "198.18.1.10"});
  EXPECT_EQ(r.status, 0) << ShowRun(r);
  EXPECT_TRUE(Has(r.out, "name = TOVIK-SIM\n")) << ShowRun(r);
  EXPECT_EQ(ModuleAt(sim->Dump(), "198.18.1.10").params.at("NAME"), "TOVIK-SIM");
  EXPECT_EQ(Received(*sim, "udp", "AT+DEFAULT"), 2);
}

// Over the serial line: the first answer to the link test and to the IP query are lost in a read,
// the OK of the gateway set in a write. The read asks each of the two again, the write queries the
// gateway and goes on; both end with status 0 and the module's own values.
TEST_F(LostAnswerE2eTest, SerialLostAnswersAreAskedAgainOrSettledByAQuery) {
  SimProcess sim("", {"--serial", "--set", "GATEWAY=10.9.8.7", "--lose-once", "AT", "--lose-once",
                      "IP", "--lose-ack", "GATEWAY"});
  const std::string pty = sim.SerialPath();
  ASSERT_FALSE(pty.empty());

  auto read = Cli({"read", "--serial", pty, "--baud", "115200"});
  ASSERT_EQ(read.status, 0) << ShowRun(read);
  EXPECT_TRUE(Has(read.out, "gateway = 10.9.8.7\n")) << read.out;
  EXPECT_TRUE(Has(read.out, "module_ip = 192.168.1.7\n")) << read.out;
  EXPECT_EQ(Received(sim, "serial", "AT"), 2);
  EXPECT_EQ(Received(sim, "serial", "AT+IP=?"), 2);

  auto write = Cli({"write", "--serial", pty, "--gateway", "192.168.1.254"});
  EXPECT_EQ(write.status, 0) << ShowRun(write);
  EXPECT_EQ(write.out, "serial " + pty + ": written: gateway\n") << ShowRun(write);
  EXPECT_EQ(sim.Dump().at(0).params.at("GATEWAY"), "192.168.1.254");
  EXPECT_EQ(Received(sim, "serial", "AT+GATEWAY=192.168.1.254"), 1) << "a set goes out once";
}

}  // namespace
}  // namespace tovik::test
