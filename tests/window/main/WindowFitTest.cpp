// The main window on the screen it is given: at a ratio of 1 it keeps its designed size wherever it
// stands; on a scaled screen too small for it (ctest also runs this on a 1366x768 screen at scale
// factors 1.25, 1.5 and 2) it stays inside the work area and every control can be scrolled into
// sight.

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "app/gui/MainWindow.h"
#include "support/FormFixture.h"
#include "support/qt/QtApp.h"

namespace tovik {
namespace {

struct WindowFitTest : FormFixture {
  std::unique_ptr<MainWindow> window;

  void SetUp() override {
    test::QtApp();
    FormFixture::SetUp();
    window = std::make_unique<MainWindow>(*form, loop);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    window.reset();
    FormFixture::TearDown();
  }
  static QRect OnScreen(const QWidget* widget) {
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
  }
};

TEST_F(WindowFitTest, WindowFitsTheWorkAreaOrKeepsItsDesignAndEveryControlCanBeSeen) {
  const QScreen* screen = window->screen();
  const QRect room = screen->availableGeometry();
  const double ratio = screen->devicePixelRatio();
  auto* view = window->findChild<QScrollArea*>(QStringLiteral("ClientView"));
  ASSERT_NE(view, nullptr);
  QWidget* client = view->widget();
  const QSize design(TFrmMain::kClientWidth, TFrmMain::kClientHeight);
  ASSERT_EQ(client->size(), design);
  SCOPED_TRACE(QStringLiteral("%1x%2 at %3, view %4x%5")
                   .arg(room.width())
                   .arg(room.height())
                   .arg(ratio)
                   .arg(view->width())
                   .arg(view->height())
                   .toStdString());
  // Never smaller on the screen than the design.
  EXPECT_GE(view->width() * ratio, design.width() - 1);
  EXPECT_GE(view->height() * ratio, design.height() - 1);
  const QSize around = window->frameGeometry().size() - view->size();
  if (ratio <= 1 || room.size().expandedTo(client->size() + around) == room.size()) {
    EXPECT_EQ(view->size(), client->size())
        << "where it fits, or unscaled, the window is as designed";
    return;
  }
  EXPECT_TRUE(room.contains(window->frameGeometry()))
      << "the window leaves the work area: " << window->frameGeometry().x() << ","
      << window->frameGeometry().y() << " " << window->frameGeometry().width() << "x"
      << window->frameGeometry().height();
  const QRect seen = OnScreen(view->viewport());
  ASSERT_TRUE(room.contains(seen));
  int controls = 0;
  for (QWidget* widget : client->findChildren<QWidget*>()) {
    if (widget->objectName().isEmpty() || !widget->isVisibleTo(client) ||
        form->FindComponent(widget->objectName().toStdString()) == nullptr) {
      continue;
    }
    ++controls;
    // Scrolled to its top-left corner (or as far as the view scrolls).
    const QPoint corner = widget->mapTo(client, QPoint(0, 0));
    view->horizontalScrollBar()->setValue(corner.x());
    view->verticalScrollBar()->setValue(corner.y());
    const QRect at = OnScreen(widget);
    // All of it in sight where the view is large enough, else as much as the view holds.
    const QRect shown = at.intersected(seen);
    EXPECT_EQ(shown.size(), at.size().boundedTo(seen.size())) << widget->objectName().toStdString();
  }
  EXPECT_GT(controls, 60);

  // The keyboard's way there: the control that takes the focus is scrolled into sight.
  view->horizontalScrollBar()->setValue(0);
  view->verticalScrollBar()->setValue(0);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  auto* last = client->findChild<QWidget*>(QStringLiteral("But_SetUART"));
  ASSERT_NE(last, nullptr);
  last->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(seen.contains(OnScreen(last)));
}

}  // namespace
}  // namespace tovik
