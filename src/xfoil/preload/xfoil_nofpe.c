/* Preloaded into the outside XFoil solver.
 *
 * Debian's xfoil is built to trap floating-point exceptions: the Fortran runtime switches the
 * traps on at start through _gfortran_set_fpe, and the solver then dies with SIGFPE on the first
 * invalid operation, which its viscous iteration meets routinely once the graphics are off.
 * Taking the call here leaves the traps off, as other builds of the solver run. */

void _gfortran_set_fpe(int flags)
{
    (void)flags;
}
