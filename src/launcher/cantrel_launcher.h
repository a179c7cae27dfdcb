// The work of the Cantrel program (see cantrel_main.cpp).
#pragma once

namespace velmora {

// Runs the solver ("xfoil" on PATH, with the preload library beside this program) until its
// output ends; the result is its exit status. A failing system call ends the program at once
// with "ERROR: API = <call>..." on the console and the system error code as exit status.
int RunCantrel();

}  // namespace velmora
