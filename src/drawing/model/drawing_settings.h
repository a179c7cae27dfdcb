// The program-wide preferences of the drawing layer. The one that counts is m_dResolution, the
// drawing tolerance of every entity and curve comparison of the drawing model (millimetres,
// 0.02 at start-up). Colours are COLORREF values (0x00BBGGRR); sizes in pixels. The fields
// described as kept have their defaults and places for the user interface; no drawing code
// reads them. Used from the user-interface thread only.
#pragma once

#include "shared/geometry/point_array.h"

#include <cstdint>
#include <string>

namespace velmora {

using COLORREF = std::uint32_t;

class CDrawingSettings {
public:
    CDrawingSettings() = default;
    virtual ~CDrawingSettings() = default;

    int m_nValueA = 0;
    double m_dValueA = 10.0, m_dValueB = 10.0;
    double m_adZero[4] = { 0.0, 0.0, 0.0, 0.0 };
    double m_dAngleA = 0.7853981633974483;
    double m_dAngleB = 0.20943951023931953;
    int m_nValueC = 0;
    CPointArray m_aPoints;
    int m_nValueD = 0, m_nValueE = 0;
    double m_dValueF = 10.0;
    int m_nValueG = 6;
    int m_nGripHalfSize = 6;
    int m_anValuesH[8] = { 4, 10, 10, 1, 2000, 6, 6, 0 };
    double m_dValueI = 1.0;
    int m_anValuesJ[6] = { 0, 0, 2, 4, 1, 1 };
    int m_nPointCross = 3;
    int m_nValueK = 100;
    int m_nHitPixels = 100;
    int m_anValuesL[3] = { 1, 1, 0 };
    double m_dResolution = 0.02;
    int m_nFillValue = 200;
    int m_nValueM = 0;
    double m_dDefaultTextHeight = 10.0;
    int m_bMirrorOption = 0;
    int m_nValueN = 50;
    double m_dSheetMargin = 0.002;
    int m_anValuesO[5] = { 1, 120, 200, 0, 0 };
    COLORREF m_crBackground = 0xFFFFFF;
    COLORREF m_crConstructionLine = 0xFF0000;
    COLORREF m_crValueP = 0xFFFF00;
    int m_nValueQ = 0;
    std::string m_strFace = "Courier";
    int m_nValueR = 0, m_nValueS = 16;
    COLORREF m_crGrip = 0xFF0000;
    COLORREF m_crControlGrip = 0x00FF00;
    COLORREF m_crDirection = 0xFF0000;
    COLORREF m_acrOther[3] = { 0x0000FF, 0x00FFFF, 0x0000FF };
    int m_bGripNumbers = 1;
    COLORREF m_acrMore[3] = { 0x7FBFFF, 0xFF0000, 0xFFFF00 };
    int m_anValuesT[2] = { 0, 0 };
    int m_nStartupFlag = 1;
    int m_anValuesU[3] = { 0, 1, 120 };
    COLORREF m_crAltBackground = 0xFFFFFF;
    int m_anValuesV[8] = { 2, 90, 0, 0, 1, 1, 1, 1 };
    int m_nMarkerSize = 3;
    COLORREF m_crMarker = 0xFF0000;
    COLORREF m_crSelectPoint = 0x00FF00;
    COLORREF m_crSelectArrow = 0x00FF00;
    COLORREF m_crExtraPoint = 0x00FFFF;
    COLORREF m_crExtraPointFlagged = 0x0000FF;
    int m_anValuesW[13] = { 2, 1, 1, 1, 1, 1, 0, 0x8000, 0x0000FF, 0xFFFF00, 0xFF0000, 0xA4FFA4, 0x0080FF };
};

// The one record of the program.
CDrawingSettings& DrawingSettings();
// Its drawing tolerance (m_dResolution).
double DrawingTolerance();

}  // namespace velmora
