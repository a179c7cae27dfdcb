PLOP
G

LOAD old.dat
GDES
FLAP
@~@x_hinge@~@
@~@y_hinge@~@
@~@angle@~@
EXEC

SAVE new.dat

QUIT
