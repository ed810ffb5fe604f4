// tovik-sim's serial module on a real pseudo-terminal: bare command lines, no envelopes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <thread>

#include "support/SimProcess.h"

namespace tovik::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The PC's end of the line: the pseudo-terminal the simulator printed, in raw mode.
class Port {
 public:
  // The descriptor is opened with O_NOCTTY so the pseudo-terminal does not become the test
  // process's controlling terminal. cfmakeraw turns off line editing, echo and CR/LF translation,
  // so the simulator sees the "\r\n" endings exactly as written.
  explicit Port(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY)) {
    termios t{};
    tcgetattr(fd_, &t);
    cfmakeraw(&t);
    tcsetattr(fd_, TCSANOW, &t);
  }
  ~Port() { close(fd_); }
  bool Open() const { return fd_ >= 0; }
  // A short or failed write marks the test as failed but lets it go on, since this is EXPECT_EQ
  // and not ASSERT_EQ.
  void Write(const std::string& s) { EXPECT_EQ(write(fd_, s.data(), s.size()), (ssize_t)s.size()); }
  // Everything that arrives until `want` bytes are in or `timeout` passes.
  std::string Read(size_t want, std::chrono::milliseconds timeout) {
    std::string out;
    auto end = Clock::now() + timeout;
    while (out.size() < want) {
      // The time left is recomputed on every turn, so several partial reads share one deadline.
      // For example, with a 2000 ms timeout and 1500 ms already spent, poll waits at most 500 ms.
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      pollfd p{fd_, POLLIN, 0};
      // Reading stops at the deadline, when poll times out (0) or when poll fails (-1). The bytes
      // gathered so far are returned, so an empty string means nothing arrived in time.
      if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) break;
      char buf[512];
      // A single read may bring more than `want` bytes, and the result is not trimmed. Callers
      // that compare the whole string therefore also catch any extra bytes.
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }
  std::string Ask(const std::string& line) {
    Write(line + "\r\n");
    // Ask waits up to 2 s for the first piece. After that it waits up to 500 ms for each further
    // piece until the text ends in '\n'. If that gap passes quietly, the text is returned with
    // whatever ending it has.
    std::string got = Read(1, 2000ms);
    // The rest of a line may follow in another write.
    while (!got.empty() && got.back() != '\n') {
      std::string more = Read(1, 500ms);
      if (more.empty()) break;
      got += more;
    }
    return got;
  }

 private:
  int fd_;
};

TEST(SimSerialTest, AnswersBareLinesArrivingInPiecesAndStoresSets) {
  SimProcess sim("", {"--serial", "--dump-on-change"});
  Port port(sim.SerialPath());
  ASSERT_TRUE(port.Open()) << sim.SerialPath();
  EXPECT_EQ(port.Ask("AT"), "OK\r\n");
  // "AT+MODEL=?\r\n" goes out in three writes 20 ms apart, so the simulator receives one command
  // in pieces and must still answer it once.
  port.Write("AT+MO");
  std::this_thread::sleep_for(20ms);
  port.Write("DEL=?\r");
  std::this_thread::sleep_for(20ms);
  port.Write("\n");
  // "+MODEL:0\r\n" is exactly 10 bytes, so Read returns as soon as the whole answer is in.
  EXPECT_EQ(port.Read(10, 2000ms), "+MODEL:0\r\n");
  EXPECT_EQ(port.Ask("AT+UART=9600,8,1,0"), "OK\r\n");
  EXPECT_EQ(port.Ask("AT+UART=?"), "+UART:9600,8,1,0\r\n");
  // With --dump-on-change the dump already holds the stored value and the channel it came in on.
  EXPECT_EQ(sim.LastDump().at(0).params.at("UART"), "9600,8,1,0");
  EXPECT_EQ(sim.LastDump().at(0).channel, "serial");
  EXPECT_EQ(port.Ask("AT+DEFAULT"), "OK\r\n");
  EXPECT_EQ(port.Ask("AT+UART=?"), "+UART:115200,8,1,0\r\n");
  // Two lines in one write give two answers.
  port.Write("AT+DCHP=?\r\nAT+PORT=?\r\n");
  // The two answers are 9 + 12 = 21 bytes. Asking for 22 makes Read wait out its full 2000 ms, so
  // any third answer would show up in the comparison.
  EXPECT_EQ(port.Read(22, 2000ms), "+DCHP:0\r\n+PORT:8080\r\n");
}

TEST(SimSerialTest, LinesWithoutCrLfAndEndlessGarbageDrawNoAnswer) {
  SimProcess sim("", {"--serial"});
  Port port(sim.SerialPath());
  // The first chunk ends in a bare LF, and the second is 10000 bytes with no line end. They
  // produce the two drop reasons checked below, in that order, and neither is answered.
  port.Write("AT\n");
  port.Write(std::string(10000, '\x01'));
  port.Write(std::string("\xff\xfe\r\n", 4));
  // Asking for 20 bytes when 7 are expected keeps reading for the full 300 ms, so an answer to
  // either dropped chunk would also be seen.
  EXPECT_EQ(port.Read(20, 300ms), "ERROR\r\n");  // only the binary line is a (bad) command
  EXPECT_EQ(port.Ask("AT"), "OK\r\n");
  auto drops = sim.Lines("drop", "serial");
  ASSERT_GE(drops.size(), 2u);
  EXPECT_EQ(drops[0].Field("reason"), "line does not end with CR LF");
  EXPECT_EQ(drops[1].Field("reason"), "line too long");
}

TEST(SimSerialTest, SplitAnswersComeInTwoWritesAtTheGivenGap) {
  // The process id in the link path keeps concurrent runs of this test from sharing one link.
  const std::string link = "/tmp/tovik-sim-link-" + std::to_string(getpid());
  SimProcess sim("", {"--serial", "--split", "120", "--serial-link", link});
  Port port(link);
  ASSERT_TRUE(port.Open());
  port.Write("AT+VER=?\r\n");
  // Read(1) returns after the first read call that brings any bytes. With --split 120 that call
  // holds only the first write.
  auto first = port.Read(1, 2000ms);
  EXPECT_EQ(first, "+VER:V1.");
  EXPECT_EQ(first + port.Read(100, 500ms), "+VER:V1.19-SIM\r\n");
  auto tx = sim.WaitForLines("tx", "serial", 2, 2000ms);
  ASSERT_EQ(tx.size(), 2u);
  // The log's ms stamps show the second write came at least the 120 ms gap after the first.
  EXPECT_GE(tx[1].ms - tx[0].ms, 120.0);
  sim.Stop();
  EXPECT_EQ(access(link.c_str(), F_OK), -1) << "the link goes with the simulator";
}

TEST(SimSerialTest, DuplicateDelayJunkAndBadFaultsWorkOnTheSerialLine) {
  SimProcess sim("", {"--serial", "--dup", "--delay", "50", "--junk", "1", "--bad", "1"});
  Port port(sim.SerialPath());
  port.Write("AT+DCHP=?\r\n");
  // The 1000-byte target is far above what is expected, so Read gathers for the whole 600 ms. That
  // takes in the junk and both copies of the answer as --bad leaves it.
  std::string got = port.Read(1000, 600ms);
  EXPECT_EQ(got, std::string("~\x01\xfe#junk#") + ":0\r\n:0\r\n");
  auto rx = sim.Lines("rx", "serial");
  auto tx = sim.WaitForLines("tx", "serial", 3, 2000ms);
  ASSERT_EQ(tx.size(), 3u);
  // The first write is logged at least the 50 ms of --delay after the line was received.
  EXPECT_GE(tx[0].ms - rx[0].ms, 50.0);
}

TEST(SimSerialTest, SilentSerialModuleNeverAnswers) {
  SimProcess sim("", {"--serial", "--silent"});
  Port port(sim.SerialPath());
  port.Write("AT\r\n");
  // A silent module writes nothing within 300 ms, yet its receive log still records the line.
  EXPECT_EQ(port.Read(1, 300ms), "");
  EXPECT_EQ(sim.Lines("rx", "serial").size(), 1u);
}

TEST(SimSerialTest, DumpOnSignalAndAtExit) {
  SimProcess sim("", {"--serial", "--name", "温度计"});
  auto dump = sim.Dump();
  ASSERT_EQ(dump.size(), 1u);
  EXPECT_EQ(dump[0].params.at("NAME"), "温度计");
  // nameHex holds the stored name bytes in hex, next to the UTF-8 form in params.
  EXPECT_EQ(dump[0].nameHex, "cec2b6c8bcc6");
  Port port(sim.SerialPath());
  EXPECT_EQ(port.Ask("AT+DIP=10.9.8.7"), "OK\r\n");
  // Stop returns the simulator's exit status, and the dump written at exit holds the value set
  // over the line.
  EXPECT_EQ(sim.Stop(), 0);
  EXPECT_EQ(sim.LastDump().at(0).params.at("DIP"), "10.9.8.7");
}

}  // namespace
}  // namespace tovik::test
