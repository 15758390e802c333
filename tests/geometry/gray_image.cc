/*
 * Loads binary PGM and PPM files as one grey byte a pixel, and writes RGB bytes out as PPM.
 * Reading takes the magic, three header numbers and then the samples in one block; each step
 * leaves the stream where the next begins, so their order is fixed. Failures come back as text
 * naming the path, and the image's width and height may already be set by then.
 */
#include "gray_image.h"

#include <fstream>

namespace diagrix {

namespace {

// Reads one header number, skipping white space and comments.
bool read_header_number(std::istream& in, int& value) {
  int c = in.get();
  while (c != EOF) {
    // The comment loop stops on the newline, which the next pass skips as white space.
    if (c == '#') {
      while (c != EOF && c != '\n') c = in.get();
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      c = in.get();
    } else {
      break;
    }
  }
  if (c < '0' || c > '9') return false;
  long v = 0;
  while (c >= '0' && c <= '9') {
    v = v * 10 + (c - '0');
    // Checking after each digit keeps v from overflowing on a long run of digits; 1048576 passes
    // and 1048577 does not.
    if (v > 1 << 20) return false;
    c = in.get();
  }
  // Exactly one white-space byte ends the header's last number.
  value = static_cast<int>(v);
  // That byte is already consumed, so the samples start next even if the first one has the value
  // of a space.
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::string read_netpbm(const std::string& path, GrayImage& image) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot open " + path;
  char magic[2] = {0, 0};
  in.read(magic, 2);
  if (magic[0] != 'P' || (magic[1] != '5' && magic[1] != '6')) {
    return path + " is not a binary PGM or PPM";
  }
  int channels = magic[1] == '5' ? 1 : 3;
  int maxval = 0;
  if (!read_header_number(in, image.width) || !read_header_number(in, image.height) ||
      !read_header_number(in, maxval) || image.width <= 0 || image.height <= 0) {
    return path + " has a bad header";
  }
  if (maxval != 255) return path + " does not have 8-bit samples";
  std::size_t count =
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  std::vector<std::uint8_t> raw(count * static_cast<std::size_t>(channels));
  in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
  // Only a shortage fails; bytes after the last sample are ignored.
  if (static_cast<std::size_t>(in.gcount()) != raw.size()) return path + " is cut short";
  if (channels == 1) {
    image.pixels = std::move(raw);
  } else {
    image.pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      // The sum is taken as int, so it cannot wrap: 255, 0, 0 gives 85.
      image.pixels[i] =
          static_cast<std::uint8_t>((raw[3 * i] + raw[3 * i + 1] + raw[3 * i + 2]) / 3);
    }
  }
  return "";
}

std::string write_ppm(const std::string& path, int width, int height,
                      const std::vector<std::uint8_t>& rgb) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return "cannot create " + path;
  out << "P6\n" << width << ' ' << height << "\n255\n";
  out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  return out ? "" : "cannot write " + path;
}

}  // namespace diagrix
