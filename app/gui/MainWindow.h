#pragma once
// The main window on Qt Widgets: one widget per control model of TFrmMain, placed by the model's
// bounds inside the widget of its parent, kept in step with the model through its signals; the
// operator's input goes back to the models (typing sets the text, a click or a pick runs the
// handler through the loop's guarded dispatch). Every widget and menu action carries its model's
// name as object name.

#include <QMainWindow>
#include <QScrollArea>
#include <map>
#include <memory>
#include <string>

#include "app/Umain.h"

namespace tovik {

class MainWindow : public QMainWindow {
 public:
  MainWindow(TFrmMain& form, EventLoop& loop);
  ~MainWindow() override;

  // The widget showing a control model, nullptr for none.
  QWidget* WidgetOf(const TControl* control) const;

  // The font of the window: the designed 8-point sans serif, with a CJK face for the Chinese texts.
  static QFont DesignFont();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls(QWidget* client);
  void BuildMenu();
  QWidget* CreateWidget(TControl& control, QWidget* parent);
  void BindCommon(TControl& control, QWidget* widget);
  // Moves the window to the form's position, or onto the screen where it would not fit there; on a
  // scaled screen too small for it, its view shows what fits and scrolls to the rest.
  void MoveToDesignedPosition();
  // The wait cursor for as long as the form is busy in a blocking pause.
  void ShowBusy();
  // Runs `fn` on the loop's guarded dispatch: an exception becomes a box, never a Qt unwind.
  void Run(std::function<void()> fn);
  // Wraps a slot for a model signal so that it does nothing once this window is gone (the form may
  // outlive its view).
  Signal::Slot WhileAlive(std::function<void()> fn) const;

  TFrmMain& form_;
  EventLoop& loop_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  bool busyCursor_ = false;
  std::map<const TControl*, QWidget*> widgets_;
  bool shown_ = false;
  QScrollArea* view_ = nullptr;  // the client area's view (the window's central widget)
};

}  // namespace tovik
