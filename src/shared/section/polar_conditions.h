// The conditions of an XFoil run besides section and Reynolds number: Mach, NCrit, forced
// transition and the geometry modifications applied before the run. They key the stored polars
// (with their byte encodings, see database/polar_encoding.h), name the result files of Cp runs,
// word the conditions for titles and write the XFoil commands of the modifications.
//
// Positions, gaps, thickness and camber are fractions of chord; the flap angle is in degrees.
// A value is meaningful only while its flag is set; no flag set means the plain section.
#pragma once

#include <string>

class CPolarConditions {
public:
    // Mach and NCrit are the XFoil settings' values ("Mach", default 0; "NCrit", default 9).
    explicit CPolarConditions(double mach = 0.0, double nCrit = 9.0);
    virtual ~CPolarConditions() = default;

    // Takes Mach and NCrit, switches the nine flags off and sets the values to 0.
    void LoadDefaults(double mach, double nCrit);

    bool AnyModification() const;

    // " - Mach=%.4f - NCrit=%.2f" and one phrase per applied modification.
    std::string Describe() const;

    // The twelve archive bytes in the order of the [PolariHeader] key.
    struct EncodedBytes {
        int xtrSup, xtrInf, flapAngle, flapHinge, noseRadiusR, noseBlending, teSpess, teBlending, spessMax,
            spessMaxP, curvMax, curvMaxP;
    };
    // False, after telling the user which value, when a set value does not fit its byte.
    bool Encode(EncodedBytes& bytes) const;

    // 26 lower-case hexadecimal digits; empty (reported) when a set value does not fit its byte.
    std::string EncodeModifications() const;

    // <base>/I<id>/R<Re/1000>/A<trunc(2 alpha + 20)>/<ext without its dot>/<modifications><ext>;
    // empty when the modifications cannot be encoded.
    std::string BuildResultFolder(const std::string& baseFolder, long sectionId, int re, double alpha,
                                  const std::string& extension) const;
    // <base>/I<id>/<modifications><ext>.
    std::string BuildSectionFolder(const std::string& baseFolder, long sectionId,
                                   const std::string& extension) const;

    // Replaces the transition text by the XTR commands when a transition is forced, and extends
    // the geometry text with the FLAP, LERA, TGAP, TSET and HIGH commands ("exec" at the end).
    // The flap's hinge height is read from the stored section `sectionId` (program archive).
    void WriteModificationScript(std::string& transition, std::string& geometry, long sectionId) const;

    double m_mach = 0.0;
    double m_nCrit = 9.0;
    int m_topTransitionFlag = 0;
    double m_topTransition = 0.0;
    int m_bottomTransitionFlag = 0;
    double m_bottomTransition = 0.0;
    int m_flapFlag = 0;
    double m_flapAngle = 0.0;
    double m_flapHinge = 0.0;
    int m_noseFlag = 0;
    double m_noseRadiusRatio = 0.0;
    double m_noseBlending = 0.0;
    int m_teFlag = 0;
    double m_teGap = 0.0;
    double m_teBlending = 0.0;
    int m_thicknessFlag = 0;
    double m_maxThickness = 0.0;
    int m_thicknessPosFlag = 0;
    double m_thicknessPos = 0.0;
    int m_camberFlag = 0;
    double m_maxCamber = 0.0;
    int m_camberPosFlag = 0;
    double m_camberPos = 0.0;
};
