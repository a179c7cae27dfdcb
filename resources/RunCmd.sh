#!/bin/sh
# Starts the XFoil solver for Velmora, in the current folder (the run's private folder).
#   RunCmd.sh XFOIL          interactive session: the streams are the console Velmora gives
#   RunCmd.sh XFOIL SCRIPT   script run: SCRIPT is the solver's input, its output goes to XFoil.out there
# Velmora runs this file with an argument vector; nothing here is a command line built from data.
if [ "$#" -ge 2 ]; then
    exec "$1" < "$2" > XFoil.out 2>&1
fi
exec "$1"
