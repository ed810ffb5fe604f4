// The search and the pick as the operator does them, on the real window: the Qt view over the form
// with Qt's loop, real sockets and the real host facts, inside the PC's network namespace of a lab;
// tovik-sim plays two modules in the module namespace. The clicks are real mouse clicks on the
// widgets, and what is checked is what the widgets show.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Umain.h"
#include "app/gui/MainWindow.h"
#include "app/gui/qt/QtLoop.h"
#include "app/virtual/RecordingDialogs.h"
#include "app/widgets/Application.h"
#include "platform/HostFacts.h"
#include "platform/SocketApi.h"
#include "platform/virtual/FakeSerialDevice.h"
#include "support/Netns.h"
#include "support/SimProcess.h"
#include "support/qt/QtApp.h"

namespace tovik {
namespace {

using test::NetnsError;
using test::NetnsLab;
using test::SimProcess;

// Moves the calling thread into a network namespace for the guard's life and back afterwards. The
// window has to live on the thread that made the QApplication, so the namespace comes to this
// thread instead of the program going to a thread of its own; every socket the program opens
// meanwhile is the namespace's.
class ThreadInNamespace {
 public:
  explicit ThreadInNamespace(const std::string& ns) {
    home_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (home_ < 0) throw NetnsError(Failure("cannot open this thread's namespace"));
    const int target = open(("/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
    if (target < 0) {
      close(home_);
      throw NetnsError(Failure("cannot open namespace " + ns));
    }
    const int rc = setns(target, CLONE_NEWNET);
    const std::string failure = rc != 0 ? Failure("cannot enter namespace " + ns) : "";
    close(target);
    if (rc != 0) {
      close(home_);
      throw NetnsError(failure);
    }
  }
  ~ThreadInNamespace() {
    // Staying in the lab's namespace would leave every later test (and the lab's own removal)
    // inside a namespace that is about to go.
    if (setns(home_, CLONE_NEWNET) != 0) std::abort();
    close(home_);
  }
  ThreadInNamespace(const ThreadInNamespace&) = delete;
  ThreadInNamespace& operator=(const ThreadInNamespace&) = delete;

 private:
  static std::string Failure(const std::string& what) { return what + ": " + std::strerror(errno); }
  int home_ = -1;
};

// The first module differs from the window's designed values in every field and is named in
// Chinese; the second answers 80 ms late, so that it is listed second.
const std::vector<std::string> kSimArgs = {"--iface",  NetnsLab::kModIface,
                                           "--module", "198.18.1.30=4E:17:00:00:00:3A",
                                           "--set",    "MODEL=1",
                                           "--set",    "GATEWAY=198.18.0.254",
                                           "--set",    "MASK=255.254.0.0",
                                           "--set",    "DIP=198.18.0.1",
                                           "--set",    "PORT=4196",
                                           "--set",    "DPORT=7001",
                                           "--set",    "DCHP=1",
                                           "--name",   "水泵控制器",
                                           "--set",    "UART=57600,8,3,2",
                                           "--set",    "VER=V2.07-WIN",
                                           "--module", "198.18.1.31=4E:17:00:00:00:3B",
                                           "--name",   "温度计",
                                           "--delay",  "80"};

struct DiscoveryWindowTest : ::testing::Test {
  NetnsLab lab;
  SimProcess sim{lab.ModNs(), kSimArgs};
  std::unique_ptr<ThreadInNamespace> onPc;
  std::unique_ptr<QtLoop> loop;
  RecordingDialogs dialogs;
  std::unique_ptr<TApplication> app;
  std::unique_ptr<TFrmMain> form;
  std::unique_ptr<MainWindow> window;

  void SetUp() override {
    test::QtApp();
    onPc = std::make_unique<ThreadInNamespace>(lab.PcNs());
    // The program as main() builds it, with the Linux host and sockets, minus the instance lock.
    SetHost(nullptr);
    SetSockets(nullptr);
    loop = std::make_unique<QtLoop>();
    app = std::make_unique<TApplication>(*loop, dialogs);
    form = CreateMainForm(*app, std::make_unique<FakeSerialDevice>());
    window = std::make_unique<MainWindow>(*form, *loop);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void TearDown() override {
    if (window) window->close();
    window.reset();
    form.reset();
    app.reset();
    loop.reset();
    onPc.reset();
  }

  template <class W>
  W* Find(const char* name) {
    auto* widget = window->findChild<W*>(QString::fromUtf8(name));
    if (!widget) throw std::runtime_error(std::string("no widget ") + name);
    return widget;
  }
  std::string TextOf(const char* name) { return Find<QLineEdit>(name)->text().toStdString(); }
  std::string ComboText(const char* name) {
    return Find<QComboBox>(name)->currentText().toStdString();
  }
  std::string ComboIndex(const char* name) {
    return std::to_string(Find<QComboBox>(name)->currentIndex());
  }
};

TEST_F(DiscoveryWindowTest, SearchButtonListsBothModulesAndAClickedLineShowsItsParameters) {
  const auto params = sim.Dump().at(0).params;
  EXPECT_EQ(form->MyClass.LocalIPText, NetnsLab::kPcIp);
  EXPECT_EQ(form->MyClass.LocalMac, NetnsLab::kPcMac);

  auto* search = Find<QPushButton>("But_UDPFind");
  ASSERT_EQ(search->text(), "搜索模块 ");
  QTest::mouseClick(search, Qt::LeftButton);

  auto* list = Find<QListWidget>("ListBoxIP");
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->count() >= 2; }, 5000))
      << list->count() << " lines";
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), "198.18.1.30:4E:17:00:00:00:3A");
  EXPECT_EQ(list->item(1)->text(), "198.18.1.31:4E:17:00:00:00:3B");

  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(0)).center());
  // The firmware version is the last answer of the read-all.
  auto* version = Find<QLineEdit>("LaVersion");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !version->text().isEmpty(); }, 15000))
      << "the read-all did not end; memo:\n"
      << form->MemoInfo->Text();
  EXPECT_EQ(list->currentRow(), 0);

  const std::map<std::string, std::string> shown = {
      {"MODEL", ComboIndex("Cmb_Model")},
      {"GATEWAY", TextOf("Edt_GATEWAY")},
      {"MASK", TextOf("Edt_MASK")},
      {"IP", TextOf("Edt_IP")},
      {"DIP", TextOf("Edt_DIP")},
      {"PORT", TextOf("Edt_Port")},
      {"DPORT", TextOf("Edt_DPort")},
      {"DCHP", ComboIndex("DCHP_Model")},
      {"NAME", TextOf("Edt_Name")},
      {"UART", ComboText("Cmb_Baud") + "," + ComboText("Cmb_DataBit") + "," +
                   ComboIndex("Cmb_StopBit") + "," + ComboIndex("Cmb_Parity")},
      {"MAC", TextOf("Edt_MAC")},
      {"VER", TextOf("LaVersion")}};
  for (const auto& [key, text] : shown) EXPECT_EQ(text, params.at(key)) << key;
  // The simulator's values spelled out, so that a dump that lost them cannot pass unnoticed.
  EXPECT_EQ(TextOf("Edt_Name"), "水泵控制器");
  EXPECT_EQ(ComboText("Cmb_Baud"), "57600");
  EXPECT_EQ(ComboText("Cmb_StopBit"), "2");
  EXPECT_EQ(ComboText("Cmb_Parity"), "Even");
  EXPECT_EQ(TextOf("Edt_IP"), "198.18.1.30");
  EXPECT_EQ(TextOf("LaVersion"), "V2.07-WIN");

  // After the search request, every frame named the clicked module and no other.
  const auto rx = sim.Lines("rx", "udp");
  ASSERT_GT(rx.size(), 1u);
  for (size_t i = 1; i < rx.size(); ++i) {
    EXPECT_EQ(rx[i].bytes.rfind("<4E:17:00:00:00:3A>,<02:00:c6:12:00:01>,", 0), 0u) << rx[i].raw;
  }
  EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.Texts().front();
}

}  // namespace
}  // namespace tovik
