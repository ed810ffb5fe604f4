#pragma once
// The guard every module operation passes first.

namespace tovik {

class TFrmMain;

// Module operations need a target: a module chosen in the list, or the serial line. Without one,
// the operator is told to select one and false is returned.
bool HasTarget(TFrmMain& form);

}  // namespace tovik
