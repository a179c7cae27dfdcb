#!/bin/sh
# Runs the XFoil solver on the command script XFoil.cmd of the current folder (the run's private
# folder), its output going to XFoil.out there (the batch runs of polars and pressure
# distributions).
#   xf.sh XFOIL
# Velmora runs this file with an argument vector; nothing here is a command line built from data.
exec "$1" < XFoil.cmd > XFoil.out 2>&1
