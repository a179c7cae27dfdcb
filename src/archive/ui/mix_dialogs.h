// The six dialogs of the archive's menu "E&labora" that make a new section from two sections:
// - CDialGeneraMix (150): one share of B along the whole chord;
// - CDialGeneraMixAntPost (227): B's share at the leading and at the trailing edge;
// - CDialGeneraMixFormaCamber (229): a share of B's thickness and one of B's mean line;
// - CDialGeneraMixSopraSotto (228): shares of chosen surfaces for the new upper and lower ones;
// - CDialGeneraFormaCamber (184): A's thickness on B's camber line, made by the outside solver;
// - CDialGeneraSopraSotto (183): the upper surface from A, the lower one from B.
// Each is constructed with its parent, gets its two presets, runs modally (OK: the section was
// stored) and gives back the stored name and "Genera polari dopo Conferma ->".
#pragma once

#include "archive/mix_sections.h"
#include "archive/ui/mix_dialog_base.h"

#include <array>

class wxChoice;
class wxRadioButton;

namespace velmora {

class CDialGeneraMix : public CMixDialogBase {
public:
    enum : int { kIdSlider = 1154, kIdLabelA = 1155, kIdLabelB = 1156 };
    explicit CDialGeneraMix(wxWindow* parent);

protected:
    void Recompute() override;
};

class CDialGeneraMixAntPost : public CMixDialogBase {
public:
    enum : int {
        kIdFrontLabelA = 1464,
        kIdFront = 1465,
        kIdFrontLabelB = 1466,
        kIdRear = 1467,
        kIdRearLabelA = 1468,
        kIdRearLabelB = 1469,
    };
    explicit CDialGeneraMixAntPost(wxWindow* parent);

protected:
    void Recompute() override;
};

class CDialGeneraMixFormaCamber : public CMixDialogBase {
public:
    enum : int {
        kIdShapeLabelA = 1477,
        kIdShape = 1478,
        kIdShapeLabelB = 1479,
        kIdCamberLabelA = 1480,
        kIdCamber = 1481,
        kIdCamberLabelB = 1482,
    };
    explicit CDialGeneraMixFormaCamber(wxWindow* parent);
    // How many times a source was split (the cache is rebuilt only after a new load).
    int Splits() const { return m_splits; }

protected:
    void Recompute() override;
    void SectionLoaded(int which) override;

private:
    ThicknessCamber m_cacheA;
    ThicknessCamber m_cacheB;
    int m_splits = 0;
};

class CDialGeneraMixSopraSotto : public CMixDialogBase {
public:
    enum : int {
        kIdUpperLabelA = 1470,
        kIdUpperLabelB = 1471,
        kIdUpper = 1472,
        kIdLowerLabelA = 1473,
        kIdLower = 1474,
        kIdLowerLabelB = 1475,
        kIdPartAUpper = 1476,
        kIdPartBUpper = 1477,
        kIdPartALower = 1478,
        kIdPartBLower = 1479,
    };
    explicit CDialGeneraMixSopraSotto(wxWindow* parent);
    const SurfaceChoices& Choices() const { return m_choices; }

protected:
    void Recompute() override;
    void LoadOwnSettings() override;
    void SaveOwnSettings() override;

private:
    void ReadChoices();
    SurfaceChoices m_choices;
    std::array<wxChoice*, 4> m_parts{};
};

class CDialGeneraFormaCamber : public CMixDialogBase {
public:
    explicit CDialGeneraFormaCamber(wxWindow* parent);

protected:
    void Recompute() override;
    // The solver makes the section to store; after a failed run nothing is stored and the
    // dialog stays open.
    bool FinishResult() override;
};

class CDialGeneraSopraSotto : public CMixDialogBase {
public:
    enum : int { kIdUpperFromUpper = 1296, kIdUpperFromLower = 1297, kIdLowerFromUpper = 1298, kIdLowerFromLower = 1299 };
    explicit CDialGeneraSopraSotto(wxWindow* parent);

    // The radio choices: upper 0 "Usa parte sopra", 1 "Usa parte sotto"; lower likewise.
    int m_upperChoice = 0;
    int m_lowerChoice = 1;

protected:
    void Recompute() override;
    bool TransferDataToWindow() override;

private:
    std::array<wxRadioButton*, 4> m_radios{};
};

}  // namespace velmora
