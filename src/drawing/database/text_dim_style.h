// Text styles and dimension styles, and their tables (both always hold a style named
// "Standard").
//
// Text style stored form: tag, face, font style byte, height float, backwards byte, upside-down
// byte, width factor float, oblique float (radians), the name last when written with name.
// Dimension style: tag, every stored field in the order of VisitStored with its own width (the
// embedded line styles and text style in their forms with name), the name last with name. The
// two symbol strings live only in memory. Sizes in drawing units.
#pragma once

#include "drawing/database/line_style.h"

#include <cstdint>
#include <string>

namespace velmora {

// A text's look, held by value: each text entity and dimension style has its own copy, so fitting
// one text changes no other.
class CTextStyle {
public:
    CTextStyle() = default;
    explicit CTextStyle(std::string name) : m_strName(std::move(name)) {}
    virtual ~CTextStyle() = default;
    CTextStyle(const CTextStyle&) = default;
    CTextStyle& operator=(const CTextStyle&) = default;

    // Plain assignment is enough, as all members are values. CDimStyle cannot be assigned and has
    // to go through its stored form.
    void CopyFrom(const CTextStyle& other) { *this = other; }
    bool Write(CRecordStream& s, bool withName) const;
    // False for a newer tag (64033) or damaged data; the fields are then left as they were.
    bool Read(CRecordStream& s, bool withName);

    // The one list of stored fields, in file order. Self is const when writing and not const when
    // reading, so the same list serves both. Moving, adding or retyping a field here changes the
    // file format, and styles already stored would then be read wrongly.
    template <typename V, typename Self>
    static void VisitStored(Self& t, V& v)
    {
        v(t.m_strFace);
        v(t.m_nFontStyle);
        v(t.m_fHeight);
        v(t.m_bBackwards);
        v(t.m_bUpsideDown);
        v(t.m_fWidthFactor);
        v(t.m_fOblique);
    }

    // Not part of VisitStored: it is written and read only when the caller asks for the name, and
    // a read without it keeps the present one.
    std::string m_strName;
    std::string m_strFace = "Arial";
    // Measuring uses a heavy weight for the values 1 and 3 and the default weight for the others.
    std::uint8_t m_nFontStyle = 0;
    // In world units: the drawing code multiplies it by the view's scale to get pixels. For
    // justification 0 the fit replaces it with the height that fills the given width.
    float m_fHeight = 5.0f;
    // Mirrors the text left to right about its insertion point; the next flag mirrors it top to
    // bottom. Both also turn the outline over.
    std::uint8_t m_bBackwards = 0;
    std::uint8_t m_bUpsideDown = 0;
    // Stretches the text along its line, 1 being the font's own width. For justification 1 the fit
    // computes it, and values within 1e-7 of 0 are never divided by.
    float m_fWidthFactor = 1.0f;
    float m_fOblique = 0.0f;
};

// A dimension style owns its three line styles and its text style as full records, so it needs no
// style table to be read back. The members are declared in another order than they are stored;
// only VisitStored sets the file order.
class CDimStyle {
public:
    CDimStyle();
    virtual ~CDimStyle() = default;
    // Without a copy constructor or assignment, CopyFrom is the way to duplicate a style, and
    // tables hold the styles by pointer.
    CDimStyle(const CDimStyle&) = delete;
    CDimStyle& operator=(const CDimStyle&) = delete;

    // Every field, the symbol strings and the name included.
    void CopyFrom(const CDimStyle& other);
    // The name flag concerns this style's own name only; the embedded styles carry theirs in
    // either case.
    bool Write(CRecordStream& s, bool withName) const;
    bool Read(CRecordStream& s, bool withName);

    // The stored fields after the tag, in file order (the name excepted).
    template <typename V, typename Self>
    static void VisitStored(Self& d, V& v)
    {
        // The visitor picks the stored width from the type of the member, so changing a member
        // from int16 to int32, say, shifts everything behind it in the file.
        v(d.m_strAux0);
        v(d.m_nDimLineColor);
        v(d.m_nDimLineStyle);
        // Record is for members that are styles themselves: they are stored as nested records with
        // a tag of their own, not as single values. The number before it is a separate field, and
        // both are always stored.
        v.Record(d.m_DimLineStyle);
        v(d.m_nDimLineWeight);
        v(d.m_fDimLineExtension);
        v(d.m_fAux1);
        v(d.m_bSuppressDimLine1);
        v(d.m_bSuppressDimLine2);
        v(d.m_nExtLineColor);
        v(d.m_nExtLine1Style);
        v.Record(d.m_ExtLine1Style);
        v(d.m_nExtLine2Style);
        v.Record(d.m_ExtLine2Style);
        v(d.m_nExtLineWeight);
        v(d.m_bSuppressExtLine1);
        v(d.m_bSuppressExtLine2);
        v(d.m_fExtBeyond);
        v(d.m_fExtOffset);
        v(d.m_bFixedExtLength);
        v(d.m_fFixedExtLength);
        v(d.m_nTerminator1);
        v(d.m_nTerminator2);
        v(d.m_nAux2);
        v(d.m_fArrowSize);
        v(d.m_nCentreMark);
        v(d.m_fCentreMarkSize);
        v(d.m_nArcSymbol);
        v(d.m_dAux3);
        // The text style brings its own height, and m_fTextHeight follows as a separate field.
        // Neither is derived from the other here.
        v.Record(d.m_TextStyle);
        v(d.m_nTextColor);
        v(d.m_nTextBackground);
        v(d.m_fTextHeight);
        v(d.m_fAux4);
        v(d.m_bFrameText);
        v(d.m_nTextVertPlacement);
        v(d.m_nTextJustification);
        v(d.m_fTextGap);
        v(d.m_nTextAlignment);
        v(d.m_nFitMode);
        v(d.m_bSuppressOuterDimLine);
        v(d.m_nTextOutside);
        v(d.m_nAux5);
        v(d.m_fOverallScale);
        v(d.m_bKeepTextLocation);
        v(d.m_bAux6);
        v(d.m_nUnitFormat);
        v(d.m_nDecimals);
        v(d.m_nAux7);
        v(d.m_cDecimalSeparator);
        v(d.m_dRoundOff);
        v(d.m_strPrefix);
        v(d.m_strSuffix);
        v(d.m_dLinearScale);
        v(d.m_bAux8);
        v(d.m_bZeroLeading);
        v(d.m_bZeroTrailing);
        v(d.m_bZeroFeet);
        v(d.m_bZeroInches);
        v(d.m_nAngleFormat);
        v(d.m_nAngleDecimals);
        v(d.m_bAngleZeroLeading);
        v(d.m_bAngleZeroTrailing);
        v(d.m_bAltUnits);
        v(d.m_nAltUnitFormat);
        v(d.m_nAltDecimals);
        v(d.m_dAltFactor);
        v(d.m_dAltRoundOff);
        v(d.m_strAltPrefix);
        v(d.m_strAltSuffix);
        v(d.m_bAltZeroLeading);
        v(d.m_bAltZeroTrailing);
        v(d.m_bAltZeroFeet);
        v(d.m_bAltZeroInches);
        v(d.m_nAltPlacement);
        v(d.m_nToleranceMode);
        v(d.m_nTolDecimals);
        v(d.m_dTolUpper);
        v(d.m_dTolLower);
        v(d.m_fTolHeightFactor);
        v(d.m_nTolVertJust);
        v(d.m_bTolZeroLeading);
        v(d.m_bTolZeroTrailing);
        v(d.m_bTolZeroFeet);
        v(d.m_bTolZeroInches);
        v(d.m_nAltTolDecimals);
        v(d.m_bAltTolZeroLeading);
        v(d.m_bAltTolZeroTrailing);
        v(d.m_bAltTolZeroFeet);
        v(d.m_bAltTolZeroInches);
    }

    // Neither of these two strings is visited by VisitStored, so a save and reload loses them.
    // CopyFrom copies them separately, and so must be extended for another member of this sort.
    std::string m_strSymbolBefore;
    std::string m_strSymbolAfter;
    std::string m_strName;
    std::string m_strAux0;
    std::int16_t m_nDimLineColor = -2;
    std::int16_t m_nDimLineStyle = -2;
    CLineStyle m_DimLineStyle;
    std::int16_t m_nDimLineWeight = -2;
    float m_fDimLineExtension = 0.0f;
    float m_fAux1 = 5.0f;
    std::uint8_t m_bSuppressDimLine1 = 0;
    std::uint8_t m_bSuppressDimLine2 = 0;
    std::int16_t m_nExtLineColor = -2;
    std::int16_t m_nExtLine1Style = -2;
    CLineStyle m_ExtLine1Style;
    std::int16_t m_nExtLine2Style = -2;
    CLineStyle m_ExtLine2Style;
    std::int16_t m_nExtLineWeight = -2;
    std::uint8_t m_bSuppressExtLine1 = 0;
    std::uint8_t m_bSuppressExtLine2 = 0;
    float m_fExtBeyond = 2.0f;
    float m_fExtOffset = 1.0f;
    std::uint8_t m_bFixedExtLength = 0;
    float m_fFixedExtLength = 2.0f;
    std::int16_t m_nTerminator1 = 0;
    std::int16_t m_nTerminator2 = 0;
    std::int16_t m_nAux2 = 0;
    float m_fArrowSize = 2.0f;
    std::int16_t m_nCentreMark = 1;
    float m_fCentreMarkSize = 2.0f;
    std::int16_t m_nArcSymbol = 0;
    double m_dAux3 = 0.7853981633974483;
    // Starts with the name that the text style table always holds, but it is an independent copy:
    // a change to the table's style does not reach it.
    CTextStyle m_TextStyle { "Standard" };
    std::int16_t m_nTextColor = -2;
    std::int16_t m_nTextBackground = -10;
    float m_fTextHeight = 5.0f;
    float m_fAux4 = 1.0f;
    std::uint8_t m_bFrameText = 0;
    std::int16_t m_nTextVertPlacement = 0;
    std::int16_t m_nTextJustification = 0;
    float m_fTextGap = 2.0f;
    std::int16_t m_nTextAlignment = 0;
    std::int16_t m_nFitMode = 0;
    std::uint8_t m_bSuppressOuterDimLine = 0;
    std::int16_t m_nTextOutside = 0;
    std::int16_t m_nAux5 = 0;
    float m_fOverallScale = 1.0f;
    std::uint8_t m_bKeepTextLocation = 0;
    std::uint8_t m_bAux6 = 0;
    std::int16_t m_nUnitFormat = 1;
    std::int16_t m_nDecimals = 4;
    std::int16_t m_nAux7 = 0;
    char m_cDecimalSeparator = '.';
    double m_dRoundOff = 0.0;
    std::string m_strPrefix;
    std::string m_strSuffix;
    double m_dLinearScale = 1.0;
    std::uint8_t m_bAux8 = 0;
    std::uint8_t m_bZeroLeading = 0;
    std::uint8_t m_bZeroTrailing = 0;
    std::uint8_t m_bZeroFeet = 1;
    std::uint8_t m_bZeroInches = 1;
    std::int16_t m_nAngleFormat = 0;
    std::int16_t m_nAngleDecimals = 2;
    std::uint8_t m_bAngleZeroLeading = 0;
    std::uint8_t m_bAngleZeroTrailing = 0;
    std::uint8_t m_bAltUnits = 0;
    std::int16_t m_nAltUnitFormat = 1;
    std::int16_t m_nAltDecimals = 4;
    double m_dAltFactor = 25.4;
    double m_dAltRoundOff = 0.0;
    std::string m_strAltPrefix;
    std::string m_strAltSuffix;
    std::uint8_t m_bAltZeroLeading = 0;
    std::uint8_t m_bAltZeroTrailing = 0;
    std::uint8_t m_bAltZeroFeet = 1;
    std::uint8_t m_bAltZeroInches = 1;
    std::int16_t m_nAltPlacement = 0;
    std::int16_t m_nToleranceMode = 0;
    std::int16_t m_nTolDecimals = 4;
    double m_dTolUpper = 0.0;
    double m_dTolLower = 0.0;
    float m_fTolHeightFactor = 1.0f;
    std::int16_t m_nTolVertJust = 1;
    std::uint8_t m_bTolZeroLeading = 0;
    std::uint8_t m_bTolZeroTrailing = 0;
    std::uint8_t m_bTolZeroFeet = 1;
    std::uint8_t m_bTolZeroInches = 1;
    std::int16_t m_nAltTolDecimals = 4;
    std::uint8_t m_bAltTolZeroLeading = 0;
    std::uint8_t m_bAltTolZeroTrailing = 0;
    std::uint8_t m_bAltTolZeroFeet = 1;
    std::uint8_t m_bAltTolZeroInches = 1;
};

// A table that holds a style named "Standard" after construction and after every read.
template <typename T>
class CStandardStyleTable : public CNamedStyleTable<T> {
public:
    // A new table is never empty, so a lookup of "Standard" succeeds before anything has been
    // read.
    CStandardStyleTable() { EnsureStandard(); }
    void EnsureStandard()
    {
        // A negative index means not found. An existing "Standard" is kept with its present
        // values, so repeated calls add nothing.
        if (this->Find("Standard") < 0) {
            auto style = std::make_unique<T>();
            // A default style has an empty name, so the name must be set before the style is
            // added; otherwise the next lookup would miss it.
            style->m_strName = "Standard";
            this->Add(std::move(style));
        }
    }
    bool Read(CRecordStream& s)
    {
        const bool ok = CNamedStyleTable<T>::Read(s);
        // Runs after a failed read too, so the table still has its standard style when the result
        // is false.
        EnsureStandard();
        return ok;
    }
};

class CTextStyleTable : public CStandardStyleTable<CTextStyle> {
};

class CDimStyleTable : public CStandardStyleTable<CDimStyle> {
};

}  // namespace velmora
