#include <ctime>

#include "platform/Posix.h"

#include "app/Guard.h"
#include "app/Umain.h"

// The buttons that start queries and chains, and the transmit tick: each starts an operation of the
// window's module session, which sends and moves on by itself (WindowEvents.cpp shows the results).

namespace tovik {

namespace {

void StartSingleQuery(TFrmMain& form, Param param) {
  if (!HasTarget(form)) return;
  form.Session().Query(param);
}

}  // namespace

bool HasTarget(TFrmMain& form) {
  if (form.MyClass.SelectedModule >= 0 || form.MyClass.SerialMode) return true;
  form.Application.MessageBox(Text("box.select_module"), Text("box.notice"), BoxButtons::Ok,
                              BoxIcon::Stop);
  return false;
}

void TFrmMain::LogInfo(const std::string& text) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[128];
  const std::size_t length = std::strftime(stamp, sizeof stamp, "%x %X", &local);
  MemoInfo->Add(std::string(stamp, length) + ": " + text);
}

void TFrmMain::TimerReadTimer() {
  session_->Tick();
}

void TFrmMain::TimerOutTimer() {
  LogInfo(Text("log.module_changed"));
}

void TFrmMain::But_ReadClick() {
  if (!HasTarget(*this)) return;
  session_->ReadAll();
}

// The one-key write starts with the work mode's set button: the first row the chain stores.
static_assert(kFirstOneKey == Param::Model, "the one-key write starts at But_Model");

void TFrmMain::But_OneKeyClick() {
  if (!HasTarget(*this)) return;
  session_->StartWriteAll();
  But_Model->Click();
}

#define TOVIK_QUERY_CLICK(param, button)   \
  void TFrmMain::button##Click() {         \
    StartSingleQuery(*this, Param::param); \
  }
#define TOVIK_ROW_QUERY_CLICK(param, label, kind, value, query, set, content) \
  TOVIK_QUERY_CLICK(param, query)
TOVIK_PARAM_CONTROLS(TOVIK_ROW_QUERY_CLICK, TOVIK_QUERY_CLICK, TOVIK_NO_PARAM_BUTTON)
#undef TOVIK_ROW_QUERY_CLICK
#undef TOVIK_QUERY_CLICK

}  // namespace tovik
