PLOP
G

LOAD old.dat
GDES
TGAP
@~@gap@~@
@~@x_blending@~@
EXEC

SAVE new.dat

QUIT
