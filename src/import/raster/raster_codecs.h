// The decoders and encoders behind CRasterImage::Decode and Encode, one pair per file type.
// Each returns false with a message on a damaged or unsupported file, leaving `out` unspecified
// (the caller keeps its own picture).
#pragma once

#include "import/raster/raster_image.h"

namespace velmora {

bool DecodePng(const std::uint8_t* data, std::size_t size, CRasterImage& out, std::string& error);
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, CRasterImage& out, std::string& error);
bool DecodeTiff(const std::uint8_t* data, std::size_t size, CRasterImage& out, std::string& error);
bool DecodeBmp(const std::uint8_t* data, std::size_t size, CRasterImage& out, std::string& error);
bool DecodePcx(const std::uint8_t* data, std::size_t size, CRasterImage& out, std::string& error);
bool DecodeTga(const std::uint8_t* data, std::size_t size, CRasterImage& out, std::string& error);

bool EncodePng(const CRasterImage& image, std::vector<std::uint8_t>& out, std::string& error);
// Quality 90 without chroma subsampling; a palette picture is written in its colours (greyscale when its entries are grey).
bool EncodeJpeg(const CRasterImage& image, std::vector<std::uint8_t>& out, std::string& error);
bool EncodeTiff(const CRasterImage& image, std::vector<std::uint8_t>& out, std::string& error);
bool EncodeBmp(const CRasterImage& image, std::vector<std::uint8_t>& out, std::string& error);
bool EncodePcx(const CRasterImage& image, std::vector<std::uint8_t>& out, std::string& error);
bool EncodeTga(const CRasterImage& image, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace velmora
