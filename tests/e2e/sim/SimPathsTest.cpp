// tovik-sim never replaces or removes a path it did not make: the dump goes into a device or FIFO
// in place, links are followed and stay links, and the serial link is made and removed only where
// it is the simulator's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "support/SimProcess.h"
#include "support/TextFiles.h"

namespace tovik::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// A folder of the test's own under /tmp, removed with everything in it.
class Scratch {
 public:
  // mkdtemp rewrites the XXXXXX in tmpl in place and makes the directory with mode 0700; on
  // failure the constructor throws and no Scratch exists.
  Scratch() {
    char tmpl[] = "/tmp/tovik-paths-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("cannot make a scratch folder");
    dir_ = tmpl;
  }
  // The error_code overload keeps the destructor from throwing if removal fails.
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Joins with a single slash and no normalisation: dir / "null" gives something like
  // "/tmp/tovik-paths-Ab12Cd/null".
  std::string operator/(const std::string& name) const { return dir_ + "/" + name; }
  // Only the top level is listed, sorted so that comparisons with literal lists do not depend on
  // directory order.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::string dir_;
};

std::string KindOf(const std::string& path) {
  // symlink_status does not follow links, so a link to a FIFO reports "link", and a missing path
  // maps to "none" rather than an error.
  switch (fs::symlink_status(path).type()) {
    case fs::file_type::not_found:
      return "none";
    case fs::file_type::regular:
      return "regular";
    case fs::file_type::directory:
      return "directory";
    case fs::file_type::symlink:
      return "link";
    case fs::file_type::character:
      return "character device";
    case fs::file_type::fifo:
      return "fifo";
    default:
      return "other";
  }
}

void WriteFile(const std::string& path, const std::string& text) {
  // The temporary stream truncates the file, and it is closed and flushed at the end of the
  // statement, before the caller's next step.
  std::ofstream(path, std::ios::binary) << text;
}

// Lines from a non-blocking descriptor (a FIFO's or a pseudo-terminal's reading end).
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}
  // Returns one line without its '\n' and keeps any remaining bytes in buffer_ for the next call.
  std::string Next(std::chrono::milliseconds timeout) {
    auto end = Clock::now() + timeout;
    for (;;) {
      if (size_t nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      char buf[4096];
      // On a non-blocking descriptor, read gives -1 when no data is waiting and 0 when a FIFO has
      // no writer; both fall through to the timeout check.
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n > 0) {
        buffer_.append(buf, static_cast<size_t>(n));
        continue;
      }
      // Nothing yet, or no writer at the moment (a FIFO between two dumps).
      if (Clock::now() >= end) return "<nothing within the time>";
      std::this_thread::sleep_for(5ms);
    }
  }

 private:
  int fd_;
  std::string buffer_;
};

// The dump's modules as the reader got them, or the reason they are not a dump.
std::string DumpChannel(const std::string& line) {
  try {
    auto modules = ParseSimDump(line);
    // A single module gives its channel, any other count gives "modules: N", and a parse failure
    // gives the exception text plus the raw line, so any mismatch is readable in the assertion.
    return modules.size() == 1 ? modules[0].channel : "modules: " + std::to_string(modules.size());
  } catch (const std::exception& e) {
    return std::string(e.what()) + ": " + line;
  }
}

std::vector<std::string> DumpErrors(const SimProcess& sim) {
  std::vector<std::string> out;
  // Collects the dump-error field from each "note" line logged on the "sim" channel.
  for (const auto& l : sim.Lines("note", "sim")) {
    if (l.fields.count("dump-error")) out.push_back(l.Field("dump-error"));
  }
  return out;
}

// Runs tovik-sim on the host to its end; status -1 when it was still running after `timeout`.
NetnsCommandResult RunToEnd(const std::vector<std::string>& argv,
                            std::chrono::milliseconds timeout = 10000ms) {
  // An empty namespace name runs the process on the host.
  NetnsProcess p("", argv);
  auto status = p.Wait(timeout);
  // A process still running after the timeout is stopped, so none outlives the test, and its
  // status is reported as -1.
  if (!status) p.Stop();
  return {status.value_or(-1), p.Output()};
}

// The dumps the simulator logged as written (seq numbers), in order.
std::vector<int> DumpsWritten(const SimProcess& sim) {
  std::vector<int> out;
  for (const auto& l : sim.Lines("info", "sim")) {
    // Only info lines that carry a dump field count; seq is parsed with atoi.
    if (l.fields.count("dump")) out.push_back(std::atoi(l.Field("seq").c_str()));
  }
  return out;
}

// The null device under another name, as a user would give it to mean "no dump".
TEST(SimPathsTest, DumpGoesIntoACharacterDeviceInPlaceAndTheNodeStaysADevice) {
  Scratch dir;
  const std::string node = dir / "null";
  // mknod of a device node needs privileges, so the test is skipped where it is refused.
  if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "mknod is refused here: " << std::strerror(errno);
  }
  chmod(node.c_str(), 0666);  // past the umask, as /dev/null is
  // A filesystem mounted without device support refuses to open the node; the test is skipped then
  // too.
  int probe = open(node.c_str(), O_WRONLY | O_NOCTTY);
  if (probe < 0) GTEST_SKIP() << "device nodes do not open in /tmp here: " << std::strerror(errno);
  close(probe);

  SimProcess sim("", {"--serial", "--dump", node});
  // The seq numbers expected below are 1 for the dump at start, 2 for the one asked for by SIGUSR1
  // and 3 for the one at exit after Stop.
  sim.Signal(SIGUSR1);
  ASSERT_EQ(sim.WaitForLines("info", "sim", 3, 3000ms).size(), 3u);  // ready and two dumps
  EXPECT_EQ(sim.Stop(), 0);
  EXPECT_EQ(DumpsWritten(sim), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(DumpErrors(sim).empty());
  struct stat st {};
  ASSERT_EQ(lstat(node.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(st.st_rdev, makedev(1, 3));
  // Masking with 07777 keeps only the permission bits, which must still be 0666 after three dumps.
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"null"}) << "nothing was written beside it";
}

TEST(SimPathsTest, DumpGoesIntoAFifoThroughALinkAndBothKeepTheirKind) {
  Scratch dir;
  const std::string fifo = dir / "fifo", link = dir / "dump";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(symlink("fifo", link.c_str()), 0);
  // Opening the reading end non-blocking first keeps open from waiting for a writer and lets the
  // simulator find a reader for its start dump; O_CLOEXEC keeps the simulator from holding the
  // reading end after exec.
  int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  LineReader reader(fd);

  SimProcess sim("", {"--serial", "--dump", link});
  // The first line is the dump at start and the second, after Stop, is the dump at exit.
  EXPECT_EQ(DumpChannel(reader.Next(3000ms)), "serial");
  EXPECT_EQ(sim.Stop(), 0);
  EXPECT_EQ(DumpChannel(reader.Next(3000ms)), "serial");
  close(fd);
  EXPECT_EQ(KindOf(fifo), "fifo");
  EXPECT_EQ(KindOf(link), "link");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"dump", "fifo"}));
  EXPECT_TRUE(DumpErrors(sim).empty());
}

TEST(SimPathsTest, FifoWithoutReaderCostsADumpNotTheSimulator) {
  Scratch dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  SimProcess sim("", {"--serial", "--dump", fifo});
  // With nobody reading the FIFO the start dump fails and is logged once, yet the process runs on
  // and the FIFO is not replaced.
  EXPECT_EQ(DumpErrors(sim).size(), 1u) << "the dump at start had nowhere to go";
  EXPECT_TRUE(sim.Running());
  EXPECT_EQ(KindOf(fifo), "fifo");
}

TEST(SimPathsTest, DumpAndLogThroughLinksToRegularFilesLeaveTheLinksAndForeignFiles) {
  Scratch dir;
  const std::string dump = dir / "dump", real = dir / "real.json", log = dir / "log";
  WriteFile(real, "older dump\n");
  chmod(real.c_str(), 0640);
  // A foreign file under the .tmp name must survive untouched, as the check below shows.
  WriteFile(real + ".tmp", "somebody's file\n");  // the name the dump was once written under
  WriteFile(dir / "real.log", "earlier line\n");
  ASSERT_EQ(symlink("real.json", dump.c_str()), 0);
  ASSERT_EQ(symlink((dir / "real.log").c_str(), log.c_str()), 0);

  NetnsProcess sim("", {SimProcess::BinaryPath(), "--serial", "--log", log, "--dump", dump});
  // Polls the log's target for " ready ", up to 400 times at 10 ms, before stopping the simulator.
  for (int i = 0; i < 400 && ReadFile(dir / "real.log").find(" ready ") == std::string::npos; ++i) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(sim.Stop(), 0) << sim.Output();

  EXPECT_EQ(KindOf(dump), "link");
  EXPECT_EQ(KindOf(log), "link");
  EXPECT_EQ(DumpChannel(ReadFile(real)), "serial");
  // The dump is written in place, so real.json keeps its 0640 permissions.
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(ReadFile(real + ".tmp"), "somebody's file\n");
  std::string logText = ReadFile(dir / "real.log");
  // rfind from position 0 is a prefix test: the old line must still come first.
  EXPECT_EQ(logText.rfind("earlier line\n", 0), 0u) << "the log is appended to";
  EXPECT_NE(logText.find(" dump seq=2 reason=exit"), std::string::npos) << logText;
  // Exactly these five names: nothing new was made in the folder and nothing was removed.
  EXPECT_EQ(dir.Names(),
            (std::vector<std::string>{"dump", "log", "real.json", "real.json.tmp", "real.log"}));
}

TEST(SimPathsTest, SerialLinkOntoWhatIsNotALinkIsRefusedAndLeftAsItIs) {
  struct Case {
    const char* kind;
    std::function<void(const std::string&)> make;
  };
  // One case per kind of non-link path that a user might already have at the link's place.
  const std::vector<Case> cases = {
      {"regular", [](const std::string& p) { WriteFile(p, "the user's file\n"); }},
      {"fifo", [](const std::string& p) { mkfifo(p.c_str(), 0600); }},
      {"directory", [](const std::string& p) { fs::create_directory(p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Scratch dir;
    const std::string place = dir / "ttyUSB0";
    c.make(place);
    // RunToEnd, because the simulator is expected to exit on its own with status 2.
    auto r = RunToEnd({SimProcess::BinaryPath(), "--serial", "--serial-link", place});
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find(place + " exists and is not a symbolic link"), std::string::npos)
        << r.output;
    EXPECT_EQ(KindOf(place), c.kind);
    if (KindOf(place) == "regular") {
      EXPECT_EQ(ReadFile(place), "the user's file\n");
    }
  }
}

TEST(SimPathsTest, SerialLinkIsRemovedAtExitOnlyWhileItIsStillTheSimulators) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> meanwhile;  // done to the link while the sim runs
    std::string kindAfter;
  };
  const std::vector<Case> cases = {
      {"left as made", [](const std::string&) {}, "none"},
      {"pointed elsewhere",
       [](const std::string& p) {
         fs::remove(p);
         fs::create_symlink("/dev/null", p);
       },
       "link"},
      {"replaced by a file",
       [](const std::string& p) {
         fs::remove(p);
         WriteFile(p, "mine now\n");
       },
       "regular"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch dir;
    const std::string link = dir / "ttyS9";
    // A dangling link left before the start must be replaced by a link to the simulator's
    // terminal, as the next check shows.
    fs::create_symlink("/dev/pts/no-such-terminal", link);  // an older run's leftover is replaced
    SimProcess sim("", {"--serial", "--serial-link", link});
    EXPECT_EQ(fs::read_symlink(link), sim.SerialPath());
    c.meanwhile(link);
    EXPECT_EQ(sim.Stop(), 0);
    // Only the case where the link is left as made ends with no path; a changed link or a file put
    // in its place survives the exit.
    EXPECT_EQ(KindOf(link), c.kindAfter);
    if (c.kindAfter == "link") {
      EXPECT_EQ(fs::read_symlink(link), "/dev/null");
    }
    if (c.kindAfter == "regular") {
      EXPECT_EQ(ReadFile(link), "mine now\n");
    }
  }
}

TEST(DemoScriptTest, ScreenshotOrClickWithoutItsValueGivesTheUsageAndStatus2) {
  // TOVIK_SOURCE_DIR must be defined at build time for this path to resolve.
  const std::string demo = std::string(TOVIK_SOURCE_DIR) + "/scripts/demo";
  for (auto args : std::vector<std::vector<std::string>>{
           {"--screenshot"}, {"--screenshot", "--no-build"}, {"--click"}, {"--bogus"}}) {
    // The trace label is built before the script path is inserted at the front, so it shows only
    // the options under test.
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    args.insert(args.begin(), demo);
    // Each bad or incomplete option must make the script exit with status 2 and print its usage.
    auto r = RunToEnd(args);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("Usage: scripts/demo"), std::string::npos) << r.output;
  }
}

}  // namespace
}  // namespace tovik::test
