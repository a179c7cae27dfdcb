/*
 * Runs ImageMagick through the shell and turns what it prints into pixel lists and facts that
 * tests can compare with a CRasterImage. Quote makes a path one shell word, Shell runs the line
 * and collects its output, and MagickPixels and Identify parse that output. TopDownPixels puts a
 * picture into the same order, so the two difference functions can compare entry by entry. No
 * state is kept between calls. A command that fails is recorded as a test failure, but the caller
 * still goes on with whatever output there was.
 */
#include "raster_test_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>

namespace velmora::test {

std::string Quote(const std::filesystem::path& p)
{
    std::string out = "'";
    // Nothing can be escaped inside single quotes, so a quote in the path closes the string, adds
    // an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : p.string())
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string Shell(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr) << command;
    if (!pipe)
        return out;
    char buffer[65536];
    std::size_t n;
    // Appended by count and not as a C string, because raw pixel output can hold zero bytes.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return out;
}

std::vector<std::uint32_t> MagickPixels(const std::filesystem::path& file, int& width, int& height)
{
    // The [0] picks the first picture of a file with several, so that the size and the pixels
    // belong to the same one.
    const std::string size = Shell("identify -format '%w %h' " + Quote(file.string() + "[0]"));
    std::sscanf(size.c_str(), "%d %d", &width, &height);
    const std::string raw = Shell("convert " + Quote(file.string() + "[0]") + " -depth 8 rgb:-");
    std::vector<std::uint32_t> pixels;
    EXPECT_EQ(raw.size(), std::size_t(width) * std::size_t(height) * 3) << file;
    // The cast to uint8_t comes before the widening: where char is signed, a byte of 0xFF would
    // otherwise turn into -1 and fill the higher channels too. An incomplete triple at the end is
    // left out.
    for (std::size_t i = 0; i + 2 < raw.size(); i += 3)
        pixels.push_back((std::uint32_t(std::uint8_t(raw[i])) << 16) | (std::uint32_t(std::uint8_t(raw[i + 1])) << 8) |
                         std::uint8_t(raw[i + 2]));
    return pixels;
}

std::vector<std::uint32_t> TopDownPixels(const CRasterImage& image)
{
    std::vector<std::uint32_t> pixels;
    // Rows of a CRasterImage count from the bottom, so the top row is the last one.
    for (int y = image.GetHeight() - 1; y >= 0; --y)
        for (int x = 0; x < image.GetWidth(); ++x)
            pixels.push_back(image.GetPixelColor(x, y));
    return pixels;
}

int LargestChannelDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    // 256 is one more than two channels can differ, so lists of unequal length exceed every limit
    // up to 255.
    if (a.size() != b.size())
        return 256;
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int shift : { 0, 8, 16 })
            most = std::max(most, std::abs(int((a[i] >> shift) & 255) - int((b[i] >> shift) & 255)));
    return most;
}

double MeanChannelDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    // Empty lists are caught here as well, which keeps the division below from having a zero
    // divisor.
    if (a.size() != b.size() || a.empty())
        return 256;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int shift : { 0, 8, 16 })
            sum += std::abs(int((a[i] >> shift) & 255) - int((b[i] >> shift) & 255));
    return sum / (3.0 * double(a.size()));
}

MagickFacts Identify(const std::filesystem::path& file)
{
    const std::string text = Shell("identify -verbose " + Quote(file.string() + "[0]"));
    MagickFacts facts;
    std::smatch m;
    if (std::regex_search(text, m, std::regex(R"(Geometry: (\d+)x(\d+))"))) {
        facts.width = std::stoi(m[1]);
        facts.height = std::stoi(m[2]);
    }
    if (std::regex_search(text, m, std::regex(R"(Colormap entries: (\d+))")))
        facts.colormapEntries = std::stoi(m[1]);
    if (std::regex_search(text, m, std::regex(R"(Resolution: ([0-9.]+)x)"))) {
        double r = std::stod(m[1]);
        // 300 dpi is stored per centimetre as about 118.11; times 2.54 that is 299.9994, which the
        // rounding below brings back to 300.
        if (text.find("Units: PixelsPerCentimeter") != std::string::npos)
            r *= 2.54;
        if (text.find("Units: Undefined") == std::string::npos)
            facts.dpi = int(std::lround(r));
    }
    return facts;
}

}  // namespace velmora::test
