// Velmora, the main program.
//
// Test hooks, read once at start (window tests set them; a user never needs them):
//   VELMORA_TEST_ANSWERS=<answers>  message boxes become lines on stderr
//                                   ("velmora-message <id> <kind>: <text>") and questions take
//                                   the comma-separated answers in turn (yes, no, ok, cancel,
//                                   retry; then the first button); the start-up steps, the locale,
//                                   the tips shown and the end are traced on stderr as well.
//   VELMORA_AUTOCLOSE_MS=<ms>       closes the main frame after that time through the usual
//                                   close (exit question included), ending a shown tip first.
//   VELMORA_TEST_OPEN=<k>[:file],.. opens a window of each listed document kind after start-up.
//   VELMORA_TEST_COMMANDS=<id>,..   then runs each command as a menu choice would
//                                   ("velmora-command <id>[ disabled]", "velmora-command-done
//                                   <id>"); a toolkit dialog that comes up meanwhile (print, page
//                                   setup, file chooser, About ...) is traced ("velmora-dialog
//                                   <title> [<its Cancel button>]") and answered with Cancel, a
//                                   print preview traced
//                                   ("velmora-preview <title> pages=<n>").
//   VELMORA_TEST_DIALOG_MS=<ms>     how long such a dialog stays up before the Cancel (300).
//   VELMORA_TEST_DIALOG_SET=<steps> the program's own dialogs answered in turn, steps apart by
//                                   "#": "<title>|<id>=<value>;...|<button id>" fills the
//                                   controls of the next dialog of that title (text, check box
//                                   0/1, list index) and presses the button (OK when omitted).
//   VELMORA_TEST_OPEN_FILE=<path>   "Apri DXF" opens that file in place of asking for one.
//   VELMORA_TEST_PRINT_PAPER=<p>    the paper of a print: "A3", "A4" or "Letter", "L" after it for
//                                   landscape (the zone boxes of the DXF and raster windows too).
//   VELMORA_TEST_CANVAS_FILE=<path> the document window's canvas on the screen, written there at
//                                   each paint that moves it ("x y width height scrollx scrolly
//                                   pagewidth pageheight"), for a driver of the mouse.
//   VELMORA_TEST_PANEL_STOP=1       the progress window of a panel sheet build has its STOP
//                                   pressed as the first part is done ("velmora-panel-stop").
//   VELMORA_TEST_PANEL_COMMANDS=..  the panel archive (33061), once up, selects ("select:<name>")
//                                   and runs the listed commands of its menus, traces its rows
//                                   ("velmora-panel-archive rows=<a>|<b> selected=<name>") and ends.
//   VELMORA_TEST_WIZARD_STEPS=..    every panel wizard the archive opens plays these steps
//                                   ("<control id>=<text>;next;...;finish", see ParseWizardScript)
//                                   on its active page, each through the control's own change
//                                   event: a text typed, a check box 0/1, a radio button chosen,
//                                   a list's entry (text or index), a button pressed (any value),
//                                   a row list's rows selected ("1000=2,0"). The DXF-to-section
//                                   wizard of "Esporta .DAT" plays them too ("1490=<contour>"
//                                   Ctrl+clicks that contour in its preview) and traces each step
//                                   ("velmora-dxf-wizard step=... page=...").
#include "app/ui/velmora_app.h"

wxIMPLEMENT_APP(velmora::CVelmoraApp);
