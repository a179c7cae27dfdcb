// The pressure-distribution job: Cp against x of one archive section at every angle of a range,
// and on request nine boundary-layer quantities, computed by the outside solver and kept in a
// tree under the program folder (Cp/I<id>/R<Re/1000>/A<trunc(2a+20)>/<kind>/<modifications><ext>)
// so that a later request of the same case reuses them.
//
// The range is run in two halves from a start angle near the section's camber: down to the
// first angle, then up to the last; a half in which one result is missing is computed again
// whole. Each half runs the solver through the supplied xf.sh in a private run folder
// (CXFoilRunFolder) on XFoil.cmd, built in or filled from ScriptCp.cmd of the program folder.
// The files the solver wrote enter the tree only when its run ended well (by itself, status 0,
// no STOP): each is renamed into place, so the tree never holds a file cut short, and a later
// request never trusts one.
//
// The section is normalised in memory only; the archive is never written. User-interface
// thread only; the wait keeps the windows alive through the installed CCpRunUi.
#pragma once

#include "shared/section/polar_conditions.h"
#include "xfoil/cp/cp_rules.h"

#include <array>
#include <string>
#include <vector>
#include <sys/types.h>

class CProfilo;

namespace velmora {

class CDialImpostazioniXFoil;
class CXFoilRunFolder;

// The progress window of a Cp job (with STOP, which sets *stopFlag to 1).
class CCpRunUi {
public:
    virtual ~CCpRunUi() = default;
    virtual void ShowProgress(int* stopFlag) = 0;
    virtual void CloseProgress() = 0;
    virtual void SetProgress(int position, int total) = 0;
    // Keeps the windows alive; false once the program is quitting.
    virtual bool Pump() = 0;
};
CCpRunUi* CurrentCpRunUi();
// Installs the windows (not owned); returns the previous ones.
CCpRunUi* SetCpRunUi(CCpRunUi* ui);

class CGenerazioneCp {
public:
    CGenerazioneCp() = default;
    virtual ~CGenerazioneCp();
    CGenerazioneCp(const CGenerazioneCp&) = delete;
    CGenerazioneCp& operator=(const CGenerazioneCp&) = delete;

    // True when the section was found and every solver run needed ended well; the final lists
    // then hold the whole range in ascending order. The caller has put the angles on the grid
    // and set the dump flags.
    bool Run(const std::string& sectionName, double first, double last, double step, int re,
             const CPolarConditions& conditions, bool recompute);

    CpDumpFlags m_dump{};
    int m_stop = 0;

    // The final lists, aligned by index: angle texts ("%.1f") and per kind the result paths
    // relative to the program folder (empty lists for the kinds not asked for).
    std::vector<std::string> m_angles;
    std::array<std::vector<std::string>, kCpKindCount> m_paths;
    // The modified section the solver saved (relative to the program folder).
    std::string m_sectionFile;
    // Solver runs started by the last Run (0 when every result came from the tree).
    int m_runs = 0;

private:
    struct Entry {
        double alpha = 0.0;
        std::array<std::string, kCpKindCount> paths;  // empty for kinds not asked for
    };
    // The entries of one half; *missing tells whether it has to be computed.
    bool BuildHalf(const std::vector<double>& angles, long sectionId, int re, bool recompute,
                   std::vector<Entry>* entries, bool* missing) const;
    bool ComputeHalf(CProfilo& section, const std::vector<Entry>& entries, int re);
    bool RunXFoil(CDialImpostazioniXFoil& settings, const CXFoilRunFolder& folder, const std::vector<Entry>& entries);
    void Append(const Entry& e);
    void ShowProgress();
    void CloseProgress();
    void SetProgress();

    CPolarConditions m_conditions;
    bool m_progressShown = false;
    int m_progressTotal = 0;
    int m_progressPosition = 0;
};

}  // namespace velmora
