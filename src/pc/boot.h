// The simulated PC's start-up screens.
#pragma once

namespace kel::pc {

// The firmware line, the memory count and the start of the system (rows 1-4).
void ColdStart();
// The memory driver, the echoed batch lines and the help text (rows 6-20).
void RunAutoexec();

}  // namespace kel::pc
