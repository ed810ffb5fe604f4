// scripts/netns leaves no namespace or veth behind, whether the command passes, fails or is
// interrupted.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <thread>

#include "support/Netns.h"

namespace tovik::test {
namespace {

using namespace std::chrono_literals;

// True when any listed lab namespace name starts with "tovik-" plus the id plus a dash; rfind from
// position 0 is a prefix test, and the trailing dash keeps id "12" from matching a lab named
// "tovik-123-…".
bool LabExists(const std::string& id) {
  auto all = NetnsLab::ListLabNamespaces();
  return std::any_of(all.begin(), all.end(),
                     [&](const std::string& ns) { return ns.rfind("tovik-" + id + "-", 0) == 0; });
}

// When there is no newline, find gives npos and substr returns the whole string; empty input gives
// an empty result.
std::string FirstLine(const std::string& s) {
  return s.substr(0, s.find('\n'));
}

TEST(NetnsHarnessTest, RunRemovesTheLabAfterAPassingAndAFailingCommand) {
  // The same command runs once exiting 0 and once exiting 7, so cleanup is checked after both a
  // pass and a failure, and the script must hand back the command's own status.
  for (int code : {0, 7}) {
    // The command prints the lab id as its first line so FirstLine can recover it, then lists the
    // links seen from inside the pc namespace.
    auto r =
        NetnsLab::Run("", {NetnsLab::ScriptPath(), "run", "--two", "--", "sh", "-c",
                           "echo $TOVIK_LAB_ID; ip netns exec $TOVIK_NS_PC ip -br link; exit " +
                               std::to_string(code)});
    EXPECT_EQ(r.status, code) << r.output;
    std::string id = FirstLine(r.output);
    ASSERT_FALSE(id.empty());
    EXPECT_NE(r.output.find("pc1"), std::string::npos) << "the second pair was there";
    // Once Run has returned, no namespace with this id's prefix may remain.
    EXPECT_FALSE(LabExists(id)) << r.output;
  }
}

TEST(NetnsHarnessTest, RunRemovesTheLabWhenInterrupted) {
  for (int signo : {SIGINT, SIGTERM}) {
    NetnsProcess run(
        "", {NetnsLab::ScriptPath(), "run", "--", "sh", "-c", "echo $TOVIK_LAB_ID; exec sleep 30"});
    std::string id;
    // Polls up to 400 times at 10 ms, about 4 s in all; an id is taken only once a whole first
    // line, ending in a newline, has arrived.
    for (int i = 0; i < 400 && id.empty(); ++i) {
      std::this_thread::sleep_for(10ms);
      std::string out = run.Output();
      if (out.find('\n') != std::string::npos) id = FirstLine(out);
    }
    ASSERT_FALSE(id.empty()) << run.Output();
    // Seeing the lab before the signal shows that its later absence comes from cleanup and not
    // from a lab that was never made.
    ASSERT_TRUE(LabExists(id));
    run.Signal(signo);
    // Wait yields an empty optional if the process is still running after 5 s, which stops this
    // iteration through the ASSERT below.
    auto status = run.Wait(5000ms);
    ASSERT_TRUE(status) << "the harness did not end on signal " << signo;
    EXPECT_NE(*status, 0);
    EXPECT_FALSE(LabExists(id)) << run.Output();
  }
}

// "--in pc" and "--in mod" run the command inside that lab namespace, which must carry the fixed
// address and hardware address checked below.
TEST(NetnsHarnessTest, RunInsideANamespaceSeesTheFixedInterface) {
  auto r = NetnsLab::Run(
      "", {NetnsLab::ScriptPath(), "run", "--in", "pc", "--", "ip", "-br", "addr", "show", "pc0"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("198.18.0.1/15"), std::string::npos) << r.output;
  auto link = NetnsLab::Run("", {NetnsLab::ScriptPath(), "run", "--in", "mod", "--", "ip", "-br",
                                 "link", "show", "mod0"});
  EXPECT_NE(link.output.find("02:00:c6:12:01:01"), std::string::npos) << link.output;
}

TEST(NetnsHarnessTest, LabObjectRemovesEverythingAndGcRemovesOrphans) {
  std::string id;
  {
    // The lab lives only in this block, so its destructor has run before the LabExists check after
    // the block.
    NetnsLab lab(true);
    id = lab.Id();
    EXPECT_TRUE(LabExists(id));
    // An empty namespace name runs on the host, and lab.PcNs() runs inside the lab's pc namespace.
    auto pcLinks = NetnsLab::Run(lab.PcNs(), {"ip", "-br", "link"});
    EXPECT_NE(pcLinks.output.find("02:00:c6:13:00:01"), std::string::npos) << pcLinks.output;
    // The host never sees the veth ends.
    auto host = NetnsLab::Run("", {"ip", "-br", "link"});
    EXPECT_EQ(host.output.find("02:00:c6:12"), std::string::npos) << host.output;
  }
  EXPECT_FALSE(LabExists(id));

  // A lab whose owner died (pid 4194303 is above any pid in use here) is an orphan.
  auto up = NetnsLab::Run("", {NetnsLab::ScriptPath(), "up", "--id", "4194303-orphan"});
  ASSERT_EQ(up.status, 0) << up.output;
  EXPECT_TRUE(LabExists("4194303-orphan"));
  // The status of gc is not checked; only the lab's absence afterwards counts.
  NetnsLab::Run("", {NetnsLab::ScriptPath(), "gc"});
  EXPECT_FALSE(LabExists("4194303-orphan"));
}

TEST(NetnsHarnessTest, SaysWhyWhenNamespacesCannotBeMade) {
  // setpriv drops to uid and gid 65534 with no supplementary groups, so the script runs
  // unprivileged and must fail with a message naming root.
  auto r = NetnsLab::Run("", {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                              NetnsLab::ScriptPath(), "run", "--", "true"});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("needs root"), std::string::npos) << r.output;
  // An id containing a space must be refused.
  auto bad = NetnsLab::Run("", {NetnsLab::ScriptPath(), "up", "--id", "no spaces"});
  EXPECT_NE(bad.status, 0);
}

}  // namespace
}  // namespace tovik::test
