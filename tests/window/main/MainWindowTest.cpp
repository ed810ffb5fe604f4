// The main window on Qt offscreen: every control as designed, the start-up text, the menu and its
// shortcuts, and the operator's input reaching the models (and the models' changes the widgets).

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <stdexcept>

#include "app/gui/MainWindow.h"
#include "support/FormFixture.h"
#include "support/qt/QtApp.h"

namespace tovik {
namespace {

// Splitting on '\n' turns a trailing newline into a final empty entry, which is why the expected
// help text ends with "".
QStringList Lines(const QString& text) {
  return text.split('\n');
}

QStringList ItemsOf(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// QtApp runs before FormFixture::SetUp so the application exists before any widget. SetUp waits
// for the window to become active because the keyboard tests send keys to the focused widget.
struct MainWindowTest : FormFixture {
  std::unique_ptr<MainWindow> window;

  void SetUp() override {
    test::QtApp();
    FormFixture::SetUp();
    window = std::make_unique<MainWindow>(*form, loop);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void TearDown() override {
    // The window goes first so its widgets are gone before the fixture tears down the form they
    // show.
    window.reset();
    FormFixture::TearDown();
  }

  // EXPECT rather than ASSERT: a missing widget records its name and returns nullptr, which the
  // loops below check for and skip.
  template <class W>
  W* Find(const char* name) {
    auto* widget = window->findChild<W*>(QString::fromUtf8(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
};

TEST_F(MainWindowTest, EveryControlShowsItsDesignedCaptionOrValue) {
  // The designed captions, with the trailing space of But_UDPFind's caption included.
  const std::vector<std::pair<const char*, const char*>> buttons = {
      {"But_UDPFind", "搜索模块 "},   {"But_Read", "读参数"},     {"But_Default", "出厂设置"},
      {"But_OneKey", "一键写入"},     {"But_ModelCheck", "查询"}, {"But_Model", "设置"},
      {"But_IPCheck", "查询"},        {"But_IP", "设置"},         {"But_GATEWAYCheck", "查询"},
      {"But_GATEWAY", "设置"},        {"But_DIPCheck", "查询"},   {"But_DIP", "设置"},
      {"But_MASKCheck", "查询"},      {"But_MASK", "设置"},       {"But_PortCheck", "查询"},
      {"But_Port", "设置"},           {"But_MACCheck", "查询"},   {"But_SetMAC", "设置"},
      {"But_DPortCheck", "查询"},     {"But_DPort", "设置"},      {"But_DCHPCheck", "查询"},
      {"But_SetDCHP", "设置"},        {"But_NameCheck", "查询"},  {"But_SetName", "设置"},
      {"But_UARTCheck", "查询"},      {"But_SetUART", "设置"},    {"But_Clear", "清除显示"},
      {"But_ReadVer", "读固件版本号"}};
  for (const auto& [name, caption] : buttons) {
    if (auto* button = Find<QPushButton>(name)) {
      EXPECT_EQ(button->text(), caption) << name;
    }
  }

  const std::vector<std::pair<const char*, const char*>> edits = {{"Edt_IP", "192.168.1.199"},
                                                                  {"Edt_GATEWAY", "192.168.1.1"},
                                                                  {"Edt_DIP", "192.168.1.190"},
                                                                  {"Edt_MASK", "255.255.255.0"},
                                                                  {"Edt_Port", "12345"},
                                                                  {"Edt_MAC", "4E:17:00:00:00:00"},
                                                                  {"Edt_DPort", "6000"},
                                                                  {"Edt_Name", "123"},
                                                                  {"LaVersion", ""}};
  for (const auto& [name, text] : edits) {
    if (auto* edit = Find<QLineEdit>(name)) {
      EXPECT_EQ(edit->text(), text) << name;
    }
  }

  // A combo box's name, its items in order, and the text it should show at start.
  struct Combo {
    const char* name;
    QStringList items;
    const char* text;
  };
  const std::vector<Combo> combos = {
      {"Cmb_Model", {"TCP_Server", "TCP_Client", "UDP", "UDP_Server"}, "TCP_Server"},
      {"DCHP_Model", {"关闭", "打开"}, "关闭"},
      {"Cmb_Baud",
       {"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000",
        "57600", "115200", "128000", "256000", "460800"},
       "110"},
      {"Cmb_DataBit", {"8", "9"}, "8"},
      {"Cmb_StopBit", {"0.5", "1", "1.5", "2"}, "0.5"},
      {"Cmb_Parity", {"None", "Odd", "Even"}, "None"},
      // Filled from the adapters when the window was first shown; its own text is not a line.
      {"CmbAdapters", {"eth0:198.18.0.1"}, "使用默认网卡"}};
  for (const auto& combo : combos) {
    auto* box = Find<QComboBox>(combo.name);
    if (!box) continue;
    EXPECT_EQ(ItemsOf(box), combo.items) << combo.name;
    EXPECT_EQ(box->currentText(), combo.text) << combo.name;
    // Every combo box must also accept typed text.
    EXPECT_TRUE(box->isEditable()) << combo.name;
  }
  // The adapter box shows its own text, which is none of its items, so its index is -1.
  EXPECT_EQ(Find<QComboBox>("CmbAdapters")->currentIndex(), -1);

  const std::vector<std::pair<const char*, const char*>> captions = {
      {"GroupBox1", ""},
      {"GroupBox2", "TCPIP参数设置区："},
      {"GroupBox3", "信息显示："},
      {"GroupBox4", "IP及端口号："},
      {"GroupBox5", "串口参数设置："}};
  for (const auto& [name, caption] : captions) {
    if (auto* box = Find<QGroupBox>(name)) {
      EXPECT_EQ(box->title(), caption) << name;
    }
  }
  const std::vector<std::pair<const char*, const char*>> labels = {
      {"Label_Model", "工作模式："}, {"Label_IP", "模块IP："},      {"Label_GATEWAY", "网关IP："},
      {"Label_DIP", "目的IP："},     {"Label_MASK", "子网掩码："},  {"Label_Port", "端口号："},
      {"Label_MAC", "MAC地址："},    {"Label_DPort", "目的端口："}, {"Label_DCHP", "DHCP模式："},
      {"Label_Name", "设备名称："},  {"Label_Baud", "波特率："},    {"Label_DataBit", "数据位："},
      {"Label_StopBit", "停止位："}, {"Label_Parity", "校验："},    {"Label_Ver", "Ver："}};
  for (const auto& [name, text] : labels) {
    if (auto* label = Find<QLabel>(name)) {
      EXPECT_EQ(label->text(), text) << name;
    }
  }

  // The start state: an empty list, a disabled version field, a Set MAC button that is both hidden
  // and disabled, a hidden port-speed box that still holds 115200, and a visible, editable log.
  EXPECT_EQ(Find<QListWidget>("ListBoxIP")->count(), 0);
  EXPECT_FALSE(Find<QLineEdit>("LaVersion")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>("But_SetMAC")->isVisible());
  EXPECT_FALSE(Find<QPushButton>("But_SetMAC")->isEnabled());
  EXPECT_FALSE(Find<QComboBox>("Cmb_ComBaud")->isVisible());
  EXPECT_EQ(Find<QComboBox>("Cmb_ComBaud")->currentText(), "115200");
  EXPECT_TRUE(Find<QPlainTextEdit>("MemoInfo")->isVisible());
  EXPECT_FALSE(Find<QPlainTextEdit>("MemoInfo")->isReadOnly());
}

TEST_F(MainWindowTest, ControlsStandWhereDesigned) {
  auto* groupBox2 = Find<QGroupBox>("GroupBox2");
  auto* groupBox3 = Find<QGroupBox>("GroupBox3");
  auto* groupBox5 = Find<QGroupBox>("GroupBox5");
  EXPECT_EQ(groupBox2->width(), 375);
  EXPECT_GT(groupBox2->height(), 580);
  EXPECT_GT(groupBox3->x(), groupBox2->geometry().right());
  EXPECT_EQ(groupBox5->height(), 105);
  // geometry().bottom() is y + height − 1, so this holds when GroupBox5 ends within about ten
  // pixels of GroupBox2's height.
  EXPECT_EQ(groupBox5->geometry().bottom() + 10 > groupBox2->height(), true);
  EXPECT_EQ(Find<QGroupBox>("GroupBox4")->size(), QSize(225, 129));
  EXPECT_EQ(Find<QPlainTextEdit>("MemoInfo")->height(), 512);
  EXPECT_EQ(Find<QPushButton>("But_MACCheck")->width(), Find<QLineEdit>("Edt_MAC")->width());
  EXPECT_EQ(Find<QLineEdit>("Edt_MAC")->width(), 153);

  // No two visible controls of one parent overlap.
  for (auto* parent : window->findChildren<QGroupBox*>()) {
    // Only direct children are taken, so each widget is checked against its siblings and its own
    // parent.
    const auto children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (auto* a : children) {
      for (auto* b : children) {
        // Comparing pointers takes each unordered pair once and never pairs a widget with itself.
        // Unnamed and hidden children are left out of the overlap check.
        if (a >= b || a->objectName().isEmpty() || b->objectName().isEmpty()) continue;
        if (a->isHidden() || b->isHidden()) continue;
        EXPECT_FALSE(a->geometry().intersects(b->geometry()))
            << a->objectName().toStdString() << " overlaps " << b->objectName().toStdString();
      }
      // This containment check runs for every direct child, hidden and unnamed ones included.
      EXPECT_TRUE(QRect(QPoint(0, 0), parent->size()).contains(a->geometry()))
          << a->objectName().toStdString() << " leaves " << parent->objectName().toStdString();
    }
  }
}

// The parameter rows fill a grid of two columns, a row every 60 pixels: caption, value under it,
// query button under the value's left half and set button under its right half; Tab walks the
// values in the grid's order.
TEST_F(MainWindowTest, ParameterRowsStandInTheirGridInTabOrder) {
  struct Row {
    const char *label, *value, *query, *set;
    int x, y;
  };
  // The left column is at x 14 and the right at 198; rows start at y 180 and are 60 apart.
  const Row grid[] = {
      {"Label_Model", "Cmb_Model", "But_ModelCheck", "But_Model", 14, 180},
      {"Label_IP", "Edt_IP", "But_IPCheck", "But_IP", 198, 180},
      {"Label_GATEWAY", "Edt_GATEWAY", "But_GATEWAYCheck", "But_GATEWAY", 14, 240},
      {"Label_DIP", "Edt_DIP", "But_DIPCheck", "But_DIP", 198, 240},
      {"Label_MASK", "Edt_MASK", "But_MASKCheck", "But_MASK", 14, 300},
      {"Label_Port", "Edt_Port", "But_PortCheck", "But_Port", 198, 300},
      {"Label_MAC", "Edt_MAC", "But_MACCheck", "But_SetMAC", 14, 360},
      {"Label_DPort", "Edt_DPort", "But_DPortCheck", "But_DPort", 198, 360},
      {"Label_DCHP", "DCHP_Model", "But_DCHPCheck", "But_SetDCHP", 14, 420},
      {"Label_Name", "Edt_Name", "But_NameCheck", "But_SetName", 198, 420},
  };
  QStringList values;
  for (const Row& row : grid) {
    values << row.value;
    // Worked through for Edt_IP at (198,180): the caption is (198,180,153,16), the value
    // (198,196,153,21), the query button at (198,219), and the set button (279,219,72,20). The set
    // button ends at x+153, flush with the value.
    EXPECT_EQ(Find<QLabel>(row.label)->geometry(), QRect(row.x, row.y, 153, 16)) << row.label;
    EXPECT_EQ(Find<QWidget>(row.value)->geometry(), QRect(row.x, row.y + 16, 153, 21)) << row.value;
    EXPECT_EQ(Find<QPushButton>(row.query)->pos(), QPoint(row.x, row.y + 39)) << row.query;
    EXPECT_EQ(Find<QPushButton>(row.set)->geometry(), QRect(row.x + 81, row.y + 39, 72, 20))
        << row.set;
  }

  QStringList walked;
  QWidget* widget = Find<QWidget>(grid[0].value);
  // Follows the focus chain from the first value and records each value the first time it is
  // reached; other widgets are passed over. The 500-step cap ends a chain that never reaches every
  // value. The test expects the values to be reached in the grid's order.
  for (int step = 0; step < 500 && walked.size() < values.size(); ++step) {
    if (values.contains(widget->objectName()) && !walked.contains(widget->objectName())) {
      walked << widget->objectName();
    }
    widget = widget->nextInFocusChain();
  }
  EXPECT_EQ(walked, values);
}

TEST_F(MainWindowTest, WindowIsFixedAt200By50WithItsCaption) {
  EXPECT_EQ(window->windowTitle(), "Tovik   V1.19  ");
  EXPECT_EQ(window->centralWidget()->size(),
            QSize(TFrmMain::kClientWidth, TFrmMain::kClientHeight));
  // Equal minimum and maximum sizes mean a fixed size.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  const QRect screen = window->screen()->availableGeometry();
  // The window must sit at (200,50) when its frame fits there. Otherwise it must lie fully on the
  // available screen or at the screen's top-left.
  if (screen.contains(QRect(QPoint(200, 50), window->frameGeometry().size()))) {
    EXPECT_EQ(window->pos(), QPoint(200, 50));
  } else {
    EXPECT_TRUE(screen.contains(window->frameGeometry()) || window->pos() == screen.topLeft())
        << "moved onto the screen";
  }
}

TEST_F(MainWindowTest, BusyFormShowsTheWaitCursorUntilThePauseEnds) {
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  // The window reacts to BusyChanged and reads Busy. Setting Busy alone would show nothing, so the
  // signal is emitted after each change.
  form->Busy = true;
  form->BusyChanged.Emit();
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  form->Busy = false;
  form->BusyChanged.Emit();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowTest, MemoShowsTheHelpTextAndTheStartLine) {
  const QStringList expected = {
      "操作说明：",
      "  1、搜索模块 按键：在TCP模式下可用，搜索到的模块将在左边的框内显示",
      "  2、读参数 按键：将模块所有可读参数均读取出显示",
      "  3、出厂设置 按键：将所有的参数恢复为出厂默认值",
      "  4、一键写入 按键：将所有的参数写入到模块中",
      "  5、每个参数都有独立的 查询 及 设置 的按键",
      "软件刚打开默认通讯方式为：UDP",
      ""};
  EXPECT_EQ(Lines(Find<QPlainTextEdit>("MemoInfo")->toPlainText()), expected);
  // The model's eight lines match the eight split entries, so the final empty entry is a line of
  // the model too.
  EXPECT_EQ(form->MemoInfo->Lines().size(), 8u);
}

TEST_F(MainWindowTest, MenuShowsItsShortcutsAndTheHiddenMenuStillAnswersItsShortcuts) {
  const QList<QAction*> top = window->menuBar()->actions();
  // Two top entries, the second of them hidden.
  ASSERT_EQ(top.size(), 2);
  EXPECT_EQ(top[0]->text(), "文件");
  EXPECT_TRUE(top[0]->isVisible());
  EXPECT_EQ(top[1]->text(), "通讯方式");
  EXPECT_FALSE(top[1]->isVisible());

  const std::vector<std::tuple<const char*, const char*, const char*>> items = {
      {"N10", "还原配置", "Ctrl+D"},
      {"N11", "保存配置", "Ctrl+S"},
      {"N12", "退出", "Ctrl+Q"},
      {"N8", "串口通讯", "Ctrl+P"},
      {"TCPIP1", "TCPIP通讯", "Ctrl+T"}};
  for (const auto& [name, caption, shortcut] : items) {
    auto* action = window->findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    EXPECT_EQ(action->text(), caption) << name;
    EXPECT_EQ(action->shortcut(), QKeySequence(shortcut)) << name;
  }
  // The designed items first; the language item after them.
  ASSERT_EQ(top[0]->menu()->actions().size(), 4);
  EXPECT_EQ(top[0]->menu()->actions()[0]->objectName(), "N10");
  EXPECT_EQ(top[0]->menu()->actions()[2]->objectName(), "N12");

  // The keys reach the items' handlers, the hidden menu's included.
  std::map<std::string, int> clicks;
  // Each handler captures its own item, so every key is counted under that item's name. N12's
  // handler is replaced here, so Ctrl+Q only counts and the window stays open.
  for (auto* item : {form->N10, form->N11, form->N12, form->N8, form->TCPIP1}) {
    item->OnClick = [&clicks, item] { ++clicks[item->Name()]; };
  }
  // Each shortcut is pressed once on the window. The hidden menu's N8 and TCPIP1 must still
  // receive theirs.
  for (auto key : {Qt::Key_D, Qt::Key_S, Qt::Key_Q, Qt::Key_P, Qt::Key_T}) {
    QTest::keyClick(window.get(), key, Qt::ControlModifier);
  }
  EXPECT_EQ(clicks, (std::map<std::string, int>{
                        {"N10", 1}, {"N11", 1}, {"N12", 1}, {"N8", 1}, {"TCPIP1", 1}}));
}

TEST_F(MainWindowTest, OperatorInputReachesTheModels) {
  auto* edit = Find<QLineEdit>("Edt_IP");
  edit->setFocus();
  edit->selectAll();
  // With the text selected, typing replaces it, and each keystroke updates the model.
  QTest::keyClicks(edit, "10.0.0.7");
  EXPECT_EQ(form->Edt_IP->Text(), "10.0.0.7");

  auto* model = Find<QComboBox>("Cmb_Model");
  model->lineEdit()->selectAll();
  QTest::keyClicks(model->lineEdit(), "Custom");
  EXPECT_EQ(form->Cmb_Model->Text(), "Custom");
  EXPECT_EQ(form->Cmb_Model->ItemIndex(), -1);

  // Typed text plus Enter chooses no line of the adapter box: nothing is rebound.
  int adapterClicks = 0;
  form->CmbAdapters->OnClick = [&] { ++adapterClicks; };
  auto* adapters = Find<QComboBox>("CmbAdapters");
  adapters->lineEdit()->selectAll();
  // Text equal to the one item, even followed by Enter, clicks nothing. Only activated(0), a pick
  // from the list, clicks and sets index 0.
  QTest::keyClicks(adapters->lineEdit(), "eth0:198.18.0.1");
  QTest::keyClick(adapters->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(adapterClicks, 0);
  emit adapters->activated(0);  // a pick from the list
  EXPECT_EQ(adapterClicks, 1);
  EXPECT_EQ(form->CmbAdapters->ItemIndex(), 0);

  auto* memo = Find<QPlainTextEdit>("MemoInfo");
  QTest::mouseClick(Find<QPushButton>("But_Clear"), Qt::LeftButton);
  EXPECT_TRUE(form->MemoInfo->Lines().empty());
  EXPECT_EQ(memo->toPlainText(), "");
  memo->setFocus();
  QTest::keyClicks(memo, "note");
  // Return splits the typed text into two model lines.
  QTest::keyClick(memo, Qt::Key_Return);
  QTest::keyClicks(memo, "two");
  EXPECT_EQ(form->MemoInfo->Lines(), (std::vector<std::string>{"note", "two"}));
}

TEST_F(MainWindowTest, ListClicksPickTheLineUnderThePointer) {
  auto* list = Find<QListWidget>("ListBoxIP");
  form->ListBoxIP->Add("198.18.1.2:02:00:00:00:00:02");
  form->ListBoxIP->Add("198.18.1.3:02:00:00:00:00:03");
  ASSERT_EQ(list->count(), 2);
  std::vector<int> picked;
  form->ListBoxIP->OnClick = [&] { picked.push_back(form->ListBoxIP->ItemIndex()); };
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(1)).center());
  // Three pixels above the viewport's bottom lies below both lines, so the pick records -1.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    QPoint(5, list->viewport()->height() - 3));
  EXPECT_EQ(picked, (std::vector<int>{1, -1}));

  // Arrow keys move the selection as a click does; a key that moves nothing clicks nothing.
  list->setFocus();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(0)).center());
  QTest::keyClick(list, Qt::Key_Down);
  // The first Down moves from 0 to 1. The second, on the last line, moves nothing, so no pick is
  // recorded and the list still ends {1, -1, 0, 1}.
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(picked, (std::vector<int>{1, -1, 0, 1}));
  EXPECT_EQ(form->ListBoxIP->ItemIndex(), 1);
}

TEST_F(MainWindowTest, ModelChangesReachTheWidgets) {
  auto* memo = Find<QPlainTextEdit>("MemoInfo");
  form->MemoInfo->Clear();
  form->MemoInfo->Add("");  // a leading empty line stays a line of its own
  form->MemoInfo->Add("x");
  // The plain text joins lines with '\n' and keeps the empty first line, giving "\nx".
  EXPECT_EQ(memo->toPlainText(), "\nx");

  form->But_Read->SetEnabled(false);
  form->But_UDPFind->SetCaption("搜索中");
  form->LaVersion->SetText("V2.0");
  form->Cmb_Parity->SetItemIndex(2);
  form->ListBoxIP->Add("198.18.1.2");
  form->ListBoxIP->SetItemIndex(0);
  // Making N2 visible must make the second top entry of the menu bar visible.
  form->N2->SetVisible(true);
  EXPECT_FALSE(Find<QPushButton>("But_Read")->isEnabled());
  EXPECT_EQ(Find<QPushButton>("But_UDPFind")->text(), "搜索中");
  EXPECT_EQ(Find<QLineEdit>("LaVersion")->text(), "V2.0");
  EXPECT_EQ(Find<QComboBox>("Cmb_Parity")->currentText(), "Even");
  EXPECT_EQ(Find<QListWidget>("ListBoxIP")->currentRow(), 0);
  EXPECT_TRUE(window->menuBar()->actions()[1]->isVisible());
}

TEST_F(MainWindowTest, AnExceptionInAClickIsShownAndTheWindowGoesOn) {
  form->But_Clear->OnClick = [] { throw std::runtime_error("'abc' is not a valid integer value"); };
  // The click's exception must reach the recorded dialogs as one box carrying its message, while
  // the window stays shown.
  QTest::mouseClick(Find<QPushButton>("But_Clear"), Qt::LeftButton);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "'abc' is not a valid integer value");
  EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, ClosingTheWindowRunsFormClose) {
  ASSERT_TRUE(form->MySocket->Active());
  // Closing the window must run FormClose, which closes the socket that set-up left active.
  window->close();
  EXPECT_FALSE(form->MySocket->Active());
}

}  // namespace
}  // namespace tovik
