// Cantrel, the console launcher of XFoil: runs the solver with its standard streams on pipes,
// copies everything it prints to this console and to "xfoil.out" (appended chunk by chunk, the
// file closed after each, so another program can poll it), and forwards what is typed here to
// the solver. No arguments; every file is in the current folder.
#include "launcher/cantrel_launcher.h"
#include "platform/fault_report.h"

int main()
{
    velmora::InstallFaultHandlers("cantrel");
    return velmora::RunCantrel();
}
