#pragma once
// Setting the computer's clock from GPS time. On Linux this needs the
// CAP_SYS_TIME capability (root, or `setcap cap_sys_time+ep` on the
// program); without it the kernel refuses and the reason is returned, so the
// caller can tell the operator once and carry on.

#include <string>

#include "core/util/clock.h"

namespace kavrel {

// Sets the system clock to `utc` (a UTC calendar time). Returns false with
// the system's reason when the time is not valid or the clock cannot be set.
bool SetSystemClockUtc(const WallTime& utc, std::string& reason);

}  // namespace kavrel
