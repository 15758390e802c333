// Grey images read from the binary Netpbm files that pdftoppm and the
// netpbm tools write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace diagrix {

// A grey image, one byte a pixel (0 black, 255 white), rows top down.
struct GrayImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  // The pixel in column x of row y.
  std::uint8_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// Reads a binary PGM (P5) or PPM (P6) file with 8-bit samples; a colour
// pixel becomes the mean of its three samples. Returns what went wrong, or
// "" on success.
std::string read_netpbm(const std::string& path, GrayImage& image);

// Writes an RGB PPM (P6); `rgb` holds three bytes a pixel. Returns what
// went wrong, or "".
std::string write_ppm(const std::string& path, int width, int height,
                      const std::vector<std::uint8_t>& rgb);

}  // namespace diagrix
