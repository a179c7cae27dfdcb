PLOP
G

LOAD old.dat
GDES
LERA
@~@r_ratio@~@
@~@x_blending@~@
EXEC

SAVE new.dat

QUIT
