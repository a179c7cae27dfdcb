PLOP
G

LOAD old.dat
GDES
TSET
@~@thickness@~@
@~@camber@~@
HIGH
@~@thickness_x@~@
@~@camber_x@~@
EXEC

SAVE new.dat

QUIT
