PLOP
G

LOAD  a.dat
@~@ppar@~@
GDES
CADD



@~@gdes_more@~@
PANE
@~@filt@~@
PANE
OPER
VPAR
@~@vpar@~@
TYPE @~@type@~@
VISC @~@visc@~@
MACH @~@mach@~@
ITER
@~@iter@~@
ALFA @~@alfa_init@~@
INIT
ALFA @~@alfa_init@~@
@~@cmd@~@
SAVE @~@profilo_mod@~@
QUIT
