PLOP
G

LOAD old1.dat
GDES
CAMB
WRTC camber.dat


LOAD old.dat
GDES
CAMB
TFAC 1 0
RDAC
camber.dat
ADD

EXEC

PANE
SAVE new.dat

QUIT
