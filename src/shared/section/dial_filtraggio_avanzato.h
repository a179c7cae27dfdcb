// The advanced archive filter's criteria, as the section list search reads them: a name that
// the sections' names begin with or contain, four ranges (centre and tolerance, percent; a
// centre of -1 or less switches the range off) on max thickness, its chord position, max camber
// and its chord position, and the library choice (0 all, 1 the user's sections, 2 the base
// library, from 3 on the imported libraries).
//
// An imported library is chosen by its entry in the dialog's list (one entry per library, in
// code order), and the filter tests the code that entry carries: after a library was deleted the
// codes no longer follow the entry positions, so the position alone would name another library.
//
// The dialog that edits these criteria and keeps them in the settings section
// "FiltraggioAvanzato" builds on this record; the defaults here are those of a new installation.
#pragma once

#include <string>

struct CDialFiltraggioAvanzato {
    int m_nameTest = 0;  // 0: the name begins with the text; 1: it contains the text
    std::string m_nameText;
    int m_libraryChoice = 0;
    // The code of the imported library the choice names (choices from 3 on); 0 while the choice
    // names no library that exists, and then the filter shows every library's sections.
    int m_libraryCode = 0;
    double m_thickness = -1.0;
    double m_thicknessTolerance = 0.1;
    double m_thicknessPosition = -1.0;
    double m_thicknessPositionTolerance = 0.1;
    double m_camber = -1.0;
    double m_camberTolerance = 0.1;
    double m_camberPosition = -1.0;
    double m_camberPositionTolerance = 0.1;
};
