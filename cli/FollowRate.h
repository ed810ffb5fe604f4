#pragma once
// The rate the PC's serial port takes after a UART set, when the window asks for the port's setup
// again.

namespace tovik {
class TFrmMain;
}

namespace tovik::cli {

// The rate the window's baud box holds, when it is a number a port can run at. A module may report
// (and so take back) a baud rate that is no number; its line cannot have moved to such a rate, so
// the port stays at its own rate, and the box is set to that rate, which is the rate the line runs
// at: the window then stops asking. The read-back that follows every write puts the module's own
// text back into the box, where it is compared like any other value.
int FollowRate(TFrmMain& form);

}  // namespace tovik::cli
