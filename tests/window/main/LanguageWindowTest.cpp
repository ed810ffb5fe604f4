// The window in English: every text fits its control at the designed size (measured with the
// metrics of the font each widget draws with), nothing Chinese shows, and the File menu's language
// item switches both ways without touching the designed items or the operator's values.

#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "app/gui/MainWindow.h"
#include "support/FormFixture.h"
#include "support/qt/QtApp.h"

namespace tovik {
namespace {

// Room the styles take around a text: a button's bevel, a combo box's frame and arrow, a group
// box's title indent.
constexpr int kButtonPadding = 6;
constexpr int kComboPadding = 24;
constexpr int kEditPadding = 6;
constexpr int kTitlePadding = 16;
// A caption's text ends this far before the control beside it, or it reads as touching it.
constexpr int kLabelGap = 4;

bool HasChinese(const QString& text) {
  static const QRegularExpression cjk(QStringLiteral("[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
  return text.contains(cjk);
}

struct LanguageWindowTest : FormFixture {
  std::unique_ptr<MainWindow> window;

  void SetUp() override {
    SetLanguage(Language::English);
    test::QtApp();
    FormFixture::SetUp();
    window = std::make_unique<MainWindow>(*form, loop);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void TearDown() override {
    window.reset();
    FormFixture::TearDown();
    SetLanguage(Language::Chinese);
  }

  // Every text of the window that does not fit, every Chinese one, and every button whose font is
  // not its neighbours' (the window's).
  std::vector<std::string> Misfits() const {
    std::vector<std::string> misfits;
    auto check = [&](const QWidget* w, const QString& text, int room) {
      const QFontMetrics metrics(w->font());
      const std::string where = w->objectName().toStdString() + " '" + text.toStdString() + "'";
      if (metrics.horizontalAdvance(text) > room) {
        misfits.push_back(where + ": " + std::to_string(metrics.horizontalAdvance(text)) + " > " +
                          std::to_string(room));
      }
      if (metrics.height() > w->height()) misfits.push_back(where + ": too low");
      if (HasChinese(text)) misfits.push_back(where + ": Chinese");
    };
    for (auto* w : window->findChildren<QWidget*>()) {
      if (w->objectName().isEmpty() || w->isHidden()) continue;
      if (auto* b = qobject_cast<QPushButton*>(w)) {
        check(b, b->text(), b->width() - kButtonPadding);
        if (QFontInfo(b->font()).pixelSize() != QFontInfo(window->font()).pixelSize()) {
          misfits.push_back(b->objectName().toStdString() + ": a font of its own");
        }
      }
      if (auto* l = qobject_cast<QLabel*>(w)) check(l, l->text(), l->width() - kLabelGap);
      if (auto* e = qobject_cast<QLineEdit*>(w)) check(e, e->text(), e->width() - kEditPadding);
      if (auto* g = qobject_cast<QGroupBox*>(w)) {
        if (!g->title().isEmpty()) check(g, g->title(), g->width() - kTitlePadding);
      }
      if (auto* c = qobject_cast<QComboBox*>(w)) {
        check(c, c->currentText(), c->width() - kComboPadding);
        for (int i = 0; i < c->count(); ++i) check(c, c->itemText(i), c->width() - kComboPadding);
      }
    }
    return misfits;
  }
};

TEST_F(LanguageWindowTest, EveryEnglishTextFitsItsControlAtTheDesignedSize) {
  ASSERT_EQ(window->centralWidget()->size(),
            QSize(TFrmMain::kClientWidth, TFrmMain::kClientHeight));
  EXPECT_EQ(Misfits(), std::vector<std::string>{});

  for (auto* action : window->findChildren<QAction*>()) {
    EXPECT_FALSE(HasChinese(action->text())) << action->text().toStdString();
  }
  const QString memo = window->findChild<QPlainTextEdit*>("MemoInfo")->toPlainText();
  EXPECT_FALSE(HasChinese(memo)) << memo.toStdString();
  EXPECT_TRUE(memo.startsWith("How to use:")) << memo.toStdString();
}

TEST_F(LanguageWindowTest, TheFileMenusLanguageItemSwitchesBothWaysAndIsReported) {
  std::vector<Language> chosen;
  form->OnLanguageChosen = [&](Language l) { chosen.push_back(l); };
  form->DCHP_Model->SetItemIndex(1);
  form->Edt_Name->SetText("line-7");

  auto* file = window->menuBar()->actions()[0]->menu();
  ASSERT_EQ(file->actions().size(), 4);
  EXPECT_EQ(file->actions()[0]->objectName(), "N10");
  EXPECT_EQ(file->actions()[1]->objectName(), "N11");
  EXPECT_EQ(file->actions()[2]->objectName(), "N12");
  EXPECT_EQ(file->actions()[3]->objectName(), "N13");
  EXPECT_EQ(file->actions()[3]->text(), "&Chinese");

  form->N13->Click();
  EXPECT_EQ(CurrentLanguage(), Language::Chinese);
  EXPECT_EQ(window->menuBar()->actions()[0]->text(), "文件");
  EXPECT_EQ(window->findChild<QPushButton*>("But_Read")->text(), "读参数");
  EXPECT_EQ(window->findChild<QComboBox*>("DCHP_Model")->currentText(), "打开");
  EXPECT_EQ(file->actions()[3]->text(), "English");

  QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(CurrentLanguage(), Language::English);
  EXPECT_EQ(window->findChild<QPushButton*>("But_Read")->text(), "Read All");
  EXPECT_EQ(window->findChild<QGroupBox*>("GroupBox5")->title(), "Module UART");
  EXPECT_EQ(form->DCHP_Model->ItemIndex(), 1);
  EXPECT_EQ(form->Edt_Name->Text(), "line-7");
  EXPECT_EQ(chosen, (std::vector<Language>{Language::Chinese, Language::English}));
}

// Alt+F opens File: each English menu and item has an access key, none taken twice in one menu
// (the hidden channel menu's included); the Chinese captions stay as designed, without one.
TEST_F(LanguageWindowTest, EnglishMenusHaveAccessKeysAndChineseOnesStayAsDesigned) {
  const auto accessKeys = [&](bool expectKeys) {
    const QList<QAction*> bar = window->menuBar()->actions();
    std::vector<QList<QAction*>> menus = {bar};
    for (QAction* top : bar) menus.push_back(top->menu()->actions());
    for (const auto& menu : menus) {
      QList<QKeySequence> taken;
      for (QAction* action : menu) {
        const QKeySequence key = QKeySequence::mnemonic(action->text());
        EXPECT_EQ(!key.isEmpty(), expectKeys) << action->text().toStdString();
        if (key.isEmpty()) continue;
        EXPECT_FALSE(taken.contains(key)) << action->text().toStdString() << " takes a key twice";
        taken.push_back(key);
      }
    }
  };
  accessKeys(true);
  EXPECT_EQ(QKeySequence::mnemonic(window->menuBar()->actions()[0]->text()),
            QKeySequence(Qt::ALT | Qt::Key_F));
  form->N13->Click();
  accessKeys(false);
}

TEST_F(LanguageWindowTest, BoxesAndLogLinesSpeakEnglish) {
  form->But_Read->Click();  // no module chosen
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "Select a module first.");
  EXPECT_EQ(dialogs.boxes[0].caption, "Tovik");
}

}  // namespace
}  // namespace tovik
