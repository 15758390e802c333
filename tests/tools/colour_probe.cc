// Checks the colours of a render at given places.
//   diagrix_colour_probe IMAGE.ppm < PROBES
// IMAGE is a binary PPM (P6, maxval 255) of a chart on white. Each line of
// PROBES is
//   NAME X Y RADIUS RRGGBB TOLERANCE
// with X and Y in pixels from the top-left corner, RADIUS in pixels and
// TOLERANCE a distance in RGB space (0 to 441). A thin line or a glyph
// covers a pixel only in part, so a pixel of colour C over white is a mix
// of white and C: each pixel within the radius is taken as white plus a
// share of the probe's colour, and holds when it lies within the tolerance
// of that mix. The probe passes when such a pixel covers at least
// kLeastCover of its pixel and none of them is darker along the mix than
// the colour itself by more than kMostCover (a black line is no grey one).
// Prints each probe with its strongest mix; exits 1 when a probe fails, 2
// on bad input.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// An RGB image.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
};

// Reads a binary PPM; false when it is not one.
bool read_ppm(const char* path, Image& image) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> image.width >> image.height >> maxval;
  if (!in || magic != "P6" || maxval != 255 || image.width <= 0 || image.height <= 0) return false;
  in.get();
  image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  in.read(reinterpret_cast<char*>(image.rgb.data()),
          static_cast<std::streamsize>(image.rgb.size()));
  return static_cast<std::size_t>(in.gcount()) == image.rgb.size();
}

// The least and most share of the colour a matching pixel shows.
constexpr double kLeastCover = 0.35;
constexpr double kMostCover = 1.25;

// A pixel seen as white plus `cover` times (colour - white), and how far
// it lies from that mix.
struct Mix {
  double cover;
  double distance;
};

// The pixel at (x, y) as a mix of white and 0xRRGGBB.
Mix mix_at(const Image& image, int x, int y, unsigned colour) {
  const unsigned char* p = &image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3];
  double d[3], c[3];
  for (int i = 0; i < 3; ++i) {
    d[i] = p[i] - 255.0;
    c[i] = static_cast<double>((colour >> (16 - 8 * i)) & 0xff) - 255.0;
  }
  double cc = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
  double cover = cc > 0 ? (d[0] * c[0] + d[1] * c[1] + d[2] * c[2]) / cc : 0;
  double along = cover < 0 ? 0 : cover;
  double r0 = d[0] - along * c[0], r1 = d[1] - along * c[1], r2 = d[2] - along * c[2];
  return {cover, std::sqrt(r0 * r0 + r1 * r1 + r2 * r2)};
}

}  // namespace

int main(int argc, char** argv) {
  Image image;
  if (argc != 2 || !read_ppm(argv[1], image)) {
    std::cerr << "usage: diagrix_colour_probe IMAGE.ppm < PROBES (a binary PPM)\n";
    return 2;
  }
  int failed = 0;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, hex;
    double x = 0, y = 0, radius = 0, tolerance = 0;
    if (!(fields >> name >> x >> y >> radius >> hex >> tolerance)) {
      std::cerr << "bad probe: " << line << "\n";
      return 2;
    }
    unsigned colour = static_cast<unsigned>(std::stoul(hex, nullptr, 16));
    double best = 0, best_distance = 0;
    int best_x = -1, best_y = -1;
    for (int py = static_cast<int>(std::floor(y - radius)); py <= std::ceil(y + radius); ++py) {
      for (int px = static_cast<int>(std::floor(x - radius)); px <= std::ceil(x + radius); ++px) {
        if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
        if ((px - x) * (px - x) + (py - y) * (py - y) > radius * radius) continue;
        Mix m = mix_at(image, px, py, colour);
        if (m.distance <= tolerance && m.cover > best) {
          best = m.cover, best_distance = m.distance, best_x = px, best_y = py;
        }
      }
    }
    bool ok = best >= kLeastCover && best <= kMostCover;
    if (!ok) ++failed;
    std::printf("%s %s: #%s covers %.2f (off by %.0f) at (%d,%d)\n", ok ? "ok  " : "FAIL",
                name.c_str(), hex.c_str(), best, best_distance, best_x, best_y);
  }
  return failed > 0 ? 1 : 0;
}
