#include "app/gui/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "app/ViewPolicy.h"

namespace tovik {

namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// clBtnFace of the classic Windows scheme the window was drawn in.
const QColor kFaceColour(240, 240, 240);

QColor ToQt(Rgb colour) {
  return {colour.red, colour.green, colour.blue};
}

QStringList ToQt(const std::vector<std::string>& items) {
  QStringList list;
  for (const auto& item : items) list << Q(item);
  return list;
}

QStringList ItemsOf(const QComboBox* box) {
  QStringList list;
  for (int i = 0; i < box->count(); ++i) list << box->itemText(i);
  return list;
}

QStringList ItemsOf(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

void ScrollToEnd(QPlainTextEdit* memo) {
  memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
}

// A list's clicks and keyboard moves, picked as every view picks them (ViewPolicy.h).
class ListClickFilter : public QObject {
 public:
  ListClickFilter(QListWidget* list, const TListBox& model, std::function<void(int)> picked)
      : QObject(list), list_(list), model_(model), picked_(std::move(picked)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      const QModelIndex index =
          list_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
      picked_(index.isValid() ? index.row() : kNoLine);
    } else if (watched == list_ && event->type() == QEvent::KeyRelease) {
      if (const auto line = KeyboardPick(model_, list_->currentRow())) picked_(*line);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QListWidget* list_;
  const TListBox& model_;
  std::function<void(int)> picked_;
};

// Enter in a combo box's text chooses nothing: only a pick from the list runs the box's click.
class SwallowEnter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

void SyncCombo(const TComboBox& model, QComboBox* box) {
  const QStringList items = ToQt(model.Items());
  if (ItemsOf(box) != items) {
    box->clear();
    box->addItems(items);
  }
  if (box->currentIndex() != model.ItemIndex()) box->setCurrentIndex(model.ItemIndex());
  // Only a real difference is written back, so the operator's cursor stays where it is while
  // typing.
  if (box->isEditable() && box->currentText() != Q(model.Text())) box->setEditText(Q(model.Text()));
}

void SyncList(const TListBox& model, QListWidget* list) {
  const QStringList items = ToQt(model.Items());
  if (ItemsOf(list) != items) {
    list->clear();
    list->addItems(items);
  }
  if (list->currentRow() != model.ItemIndex()) list->setCurrentRow(model.ItemIndex());
}

}  // namespace

QFont MainWindow::DesignFont() {
  QFont font;
  // MS Sans Serif 8 pt at 96 dpi; Linux desktops rarely have it, so a sans serif stands in, and the
  // Chinese texts come from WenQuanYi Micro Hei (installed by scripts/setup).
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                    QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei"),
                    QStringLiteral("Noto Sans CJK SC")});
  font.setPixelSize(12);
  return font;
}

MainWindow::MainWindow(TFrmMain& form, EventLoop& loop) : form_(form), loop_(loop) {
  setObjectName(QStringLiteral("FrmMain"));
  // A fixed single border: system menu, minimise and close, no maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(Q(form_.Caption));
  setFont(DesignFont());
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kFaceColour);
  palette.setColor(QPalette::Button, kFaceColour);
  setPalette(palette);

  // The client area keeps its designed size; it is seen through a view of the same size, smaller
  // only where a scaled screen has no room for it (MoveToDesignedPosition), and the frame follows
  // the view: the window cannot be resized.
  auto* client = new QWidget;
  client->setObjectName(QStringLiteral("ClientArea"));
  client->setFixedSize(TFrmMain::kClientWidth, TFrmMain::kClientHeight);
  view_ = new QScrollArea(this);
  view_->setObjectName(QStringLiteral("ClientView"));
  view_->setFrameShape(QFrame::NoFrame);
  view_->setFocusPolicy(Qt::NoFocus);  // the tab order is the controls' alone
  view_->setFixedSize(client->size());
  view_->setWidget(client);
  setCentralWidget(view_);
  BuildControls(client);
  BuildMenu();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  // Where the view scrolls, the control the keyboard goes to is scrolled into sight.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && view_->widget()->isAncestorOf(now)) view_->ensureWidgetVisible(now);
  });

  MoveToDesignedPosition();
  form_.PositionChanged.Connect(WhileAlive([this] { MoveToDesignedPosition(); }));
  form_.BusyChanged.Connect(WhileAlive([this] { ShowBusy(); }));
  form_.FocusChanged.Connect(WhileAlive([this] {
    if (QWidget* w = WidgetOf(form_.ActiveControl)) w->setFocus();
  }));
}

MainWindow::~MainWindow() {
  if (busyCursor_) QApplication::restoreOverrideCursor();
}

void MainWindow::MoveToDesignedPosition() {
  const QPoint designed(form_.Left, form_.Top);
  QScreen* screen = QGuiApplication::screenAt(designed);
  if (!screen) screen = QGuiApplication::primaryScreen();
  // The frame once the window manager has framed the window; before that the window's own size.
  adjustSize();
  if (!screen) return move(designed);
  const QSize around = frameGeometry().size().expandedTo(size()) - view_->size();
  const QRect room = screen->availableGeometry();
  const ScreenSize view = FittedView(
      {TFrmMain::kClientWidth, TFrmMain::kClientHeight}, {around.width(), around.height()},
      {room.x(), room.y(), room.width(), room.height()}, screen->devicePixelRatio());
  // A scroll bar takes room from the other direction; where the screen has it, the view grows by
  // the bar rather than scroll that way too.
  const QSize designedView(TFrmMain::kClientWidth, TFrmMain::kClientHeight);
  const int bar = view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_);
  QSize fitted(view.width, view.height);
  if (fitted.height() < designedView.height()) {
    fitted.setWidth(std::max(fitted.width(),
                             std::min(designedView.width() + bar, room.width() - around.width())));
  }
  if (fitted.width() < designedView.width()) {
    fitted.setHeight(std::max(
        fitted.height(), std::min(designedView.height() + bar, room.height() - around.height())));
  }
  if (view_->size() != fitted) {
    view_->setFixedSize(fitted);
    adjustSize();
  }
  const QSize size = frameGeometry().size().expandedTo(this->size());
  const QRect free = screen->availableGeometry();
  const ScreenPoint at = FittedPosition({form_.Left, form_.Top}, {size.width(), size.height()},
                                        {free.x(), free.y(), free.width(), free.height()});
  move(at.x, at.y);
}

void MainWindow::ShowBusy() {
  if (form_.Busy == busyCursor_) return;
  busyCursor_ = form_.Busy;
  // The pause blocks the loop, so the cursor is changed at once, not through an event; the
  // platform sends it to the display server straight away.
  if (busyCursor_) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

Signal::Slot MainWindow::WhileAlive(std::function<void()> fn) const {
  std::weak_ptr<int> alive = alive_;
  return [alive, fn = std::move(fn)] {
    if (alive.lock()) fn();
  };
}

void MainWindow::Run(std::function<void()> fn) {
  loop_.Dispatch(fn);
}

QWidget* MainWindow::WidgetOf(const TControl* control) const {
  auto it = widgets_.find(control);
  return it == widgets_.end() ? nullptr : it->second;
}

void MainWindow::BuildControls(QWidget* client) {
  // Components come in creation order, so a parent's widget exists before its children's.
  for (const auto& component : form_.Components()) {
    auto* control = dynamic_cast<TControl*>(component.get());
    if (!control || dynamic_cast<TMenuItem*>(control) || control == form_.MainMenu1) continue;
    QWidget* parent = control->Parent() ? WidgetOf(control->Parent()) : client;
    if (!parent) parent = client;
    if (QWidget* widget = CreateWidget(*control, parent)) {
      widget->setObjectName(Q(control->Name()));
      widgets_[control] = widget;
      BindCommon(*control, widget);
    }
  }
}

QWidget* MainWindow::CreateWidget(TControl& control, QWidget* parent) {
  if (auto* model = dynamic_cast<TGroupBox*>(&control)) {
    auto* box = new QGroupBox(parent);
    auto sync = [model, box] { box->setTitle(Q(model->Caption())); };
    sync();
    model->Changed.Connect(WhileAlive(sync));
    return box;
  }
  if (auto* model = dynamic_cast<TLabel*>(&control)) {
    auto* label = new QLabel(parent);
    auto sync = [model, label] { label->setText(Q(model->Caption())); };
    sync();
    model->Changed.Connect(WhileAlive(sync));
    return label;
  }
  if (auto* model = dynamic_cast<TButton*>(&control)) {
    auto* button = new QPushButton(parent);
    auto sync = [model, button] { button->setText(Q(model->Caption())); };
    sync();
    model->Changed.Connect(WhileAlive(sync));
    connect(button, &QPushButton::clicked, this,
            [this, model] { Run([model] { model->Click(); }); });
    return button;
  }
  if (auto* model = dynamic_cast<TEdit*>(&control)) {
    auto* edit = new QLineEdit(parent);
    auto sync = [model, edit] {
      if (edit->text() != Q(model->Text())) edit->setText(Q(model->Text()));
    };
    sync();
    model->Changed.Connect(WhileAlive(sync));
    connect(edit, &QLineEdit::textEdited, this,
            [model](const QString& text) { model->SetText(text.toStdString()); });
    return edit;
  }
  if (auto* model = dynamic_cast<TComboBox*>(&control)) {
    auto* box = new QComboBox(parent);
    // Every combo box of the window can be typed into, except the port's hidden baud selector.
    box->setEditable(model != form_.Cmb_ComBaud);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(16);
    auto sync = [model, box] { SyncCombo(*model, box); };
    sync();
    model->Changed.Connect(WhileAlive(sync));
    if (box->lineEdit()) {
      auto* swallow = new SwallowEnter(box);
      box->installEventFilter(swallow);
      box->lineEdit()->installEventFilter(swallow);
      connect(box->lineEdit(), &QLineEdit::textEdited, this,
              [model](const QString& text) { model->SetText(text.toStdString()); });
    }
    connect(box, &QComboBox::activated, this,
            [this, model](int index) { Run([model, index] { model->Pick(index); }); });
    return box;
  }
  if (auto* model = dynamic_cast<TListBox*>(&control)) {
    auto* list = new QListWidget(parent);
    auto sync = [model, list] { SyncList(*model, list); };
    sync();
    model->Changed.Connect(WhileAlive(sync));
    model->Appended.Connect(WhileAlive([model, list] {
      list->addItem(Q(model->Items().back()));
      if (list->count() != static_cast<int>(model->Items().size())) SyncList(*model, list);
    }));
    auto* clicks = new ListClickFilter(
        list, *model, [this, model](int row) { Run([model, row] { model->Pick(row); }); });
    list->viewport()->installEventFilter(clicks);
    list->installEventFilter(clicks);
    return list;
  }
  if (auto* model = dynamic_cast<TMemo*>(&control)) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Base, ToQt(kMemoColour));
    memo->setPalette(palette);
    // Set while the model's text is written into the widget, so that it is not echoed back.
    auto applying = std::make_shared<bool>(false);
    auto sync = [model, memo, applying] {
      const QString text = Q(model->Text());
      if (memo->toPlainText() == text) return;
      *applying = true;
      memo->setPlainText(text);
      *applying = false;
      ScrollToEnd(memo);
    };
    sync();
    model->Changed.Connect(WhileAlive(sync));
    model->Appended.Connect(WhileAlive([model, memo, applying] {
      *applying = true;
      // One model line is one text block.
      if (IsFirstLogLine(*model)) {
        memo->setPlainText(Q(model->Lines().back()));
      } else {
        QTextCursor cursor(memo->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
        cursor.insertText(Q(model->Lines().back()));
      }
      *applying = false;
      ScrollToEnd(memo);
    }));
    connect(memo, &QPlainTextEdit::textChanged, this, [model, memo, applying] {
      if (!*applying) model->SetText(memo->toPlainText().toStdString());
    });
    return memo;
  }
  return nullptr;
}

void MainWindow::BindCommon(TControl& control, QWidget* widget) {
  auto sync = [&control, widget] {
    const Bounds& b = control.GetBounds();
    widget->setGeometry(b.left, b.top, b.width, b.height);
    widget->setEnabled(control.Enabled());
    widget->setHidden(!control.Visible());
  };
  if (control.FontHeight() != 0) {
    QFont font = DesignFont();
    font.setPixelSize(OwnFontPixels(control.FontHeight()));
    widget->setFont(font);
  }
  sync();
  control.Changed.Connect(WhileAlive(sync));
}

void MainWindow::BuildMenu() {
  auto* bar = menuBar();
  for (const auto& component : form_.Components()) {
    auto* top = dynamic_cast<TMenuItem*>(component.get());
    if (!top || top->Parent() != form_.MainMenu1) continue;
    QMenu* menu = bar->addMenu(Q(top->Caption()));
    menu->setObjectName(Q(top->Name()));
    menu->menuAction()->setObjectName(Q(top->Name()));
    auto syncTop = [top, menu] {
      menu->setTitle(Q(top->Caption()));
      menu->menuAction()->setVisible(top->Visible());
      menu->menuAction()->setEnabled(top->Enabled());
    };
    syncTop();
    top->Changed.Connect(WhileAlive(syncTop));
    connect(menu, &QMenu::aboutToShow, this, [this, top] { Run([top] { top->Click(); }); });

    for (const auto& child : form_.Components()) {
      auto* item = dynamic_cast<TMenuItem*>(child.get());
      if (!item || item->Parent() != top) continue;
      QAction* action = menu->addAction(Q(item->Caption()));
      action->setObjectName(Q(item->Name()));
      action->setShortcut(QKeySequence(Q(item->ShortCut())));
      auto syncItem = [item, action] {
        action->setText(Q(item->Caption()));
        action->setVisible(item->Visible());
        action->setEnabled(item->Enabled());
      };
      syncItem();
      item->Changed.Connect(WhileAlive(syncItem));
      connect(action, &QAction::triggered, this, [this, item] { Run([item] { item->Click(); }); });
      // Also on the window itself: the items of a hidden menu are reached by their shortcuts only.
      addAction(action);
    }
  }
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  // Once shown the window has its frame (title bar, borders), which may no longer fit.
  MoveToDesignedPosition();
  Run([this] { form_.FormShow(); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  Run([this] { form_.FormClose(); });
  event->accept();
}

}  // namespace tovik
