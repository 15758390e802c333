// Compares two renders of the same chart: reads two binary greyscale PGM
// images (P5, as netpbm's ppmtopgm writes them), takes every pixel darker
// than a threshold as ink, and measures how much of each image's ink lies
// within 2 pixels of the other's. Both images are read from their top-left
// corner over the size they share; ink outside it counts as unmatched.
//   ink_agreement A.pgm B.pgm [MIN_PERCENT]
// Prints both shares and exits 0 when each reaches MIN_PERCENT (default
// 95), 1 when one does not or an image has no ink, 2 when one is unreadable.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kInkBelow = 200;  // grey levels of 0..255 darker than this are ink
constexpr int kReach = 2;       // pixels

// A greyscale image, one byte a pixel, rows top to bottom.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
  bool ink(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * width + x] < kInkBelow;
  }
};

// Reads the next header number of a PGM file, skipping blanks and comments.
bool read_number(std::istream& in, int& value) {
  for (;;) {
    int c = in.peek();
    if (c == '#') {
      std::string comment;
      std::getline(in, comment);
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      in.get();
    } else {
      break;
    }
  }
  return static_cast<bool>(in >> value);
}

// Reads a P5 file with a maximum value of at most 255.
bool read_pgm(const char* path, Image& image) {
  std::ifstream in(path, std::ios::binary);
  char magic[2];
  int maxval = 0;
  if (!in.read(magic, 2) || magic[0] != 'P' || magic[1] != '5') return false;
  if (!read_number(in, image.width) || !read_number(in, image.height) || !read_number(in, maxval) ||
      image.width <= 0 || image.height <= 0 || maxval <= 0 || maxval > 255) {
    return false;
  }
  in.get();  // the single blank after the header
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  if (!in.read(reinterpret_cast<char*>(image.pixels.data()),
               static_cast<std::streamsize>(image.pixels.size()))) {
    return false;
  }
  if (maxval != 255) {
    for (unsigned char& p : image.pixels) p = static_cast<unsigned char>(p * 255 / maxval);
  }
  return true;
}

// Ink pixels of `a` and how many of them have ink of `b` within reach.
struct Share {
  long ink = 0;
  long matched = 0;
};

Share share_of(const Image& a, const Image& b) {
  Share s;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (!a.ink(x, y)) continue;
      ++s.ink;
      bool found = false;
      for (int dy = -kReach; dy <= kReach && !found; ++dy) {
        for (int dx = -kReach; dx <= kReach && !found; ++dx) {
          int bx = x + dx, by = y + dy;
          if (dx * dx + dy * dy > kReach * kReach) continue;
          if (bx < 0 || by < 0 || bx >= b.width || by >= b.height) continue;
          found = b.ink(bx, by);
        }
      }
      if (found) ++s.matched;
    }
  }
  return s;
}

double percent(const Share& s) {
  return s.ink == 0 ? 0 : 100.0 * static_cast<double>(s.matched) / static_cast<double>(s.ink);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: ink_agreement A.pgm B.pgm [MIN_PERCENT]\n");
    return 2;
  }
  double min_percent = argc > 3 ? std::atof(argv[3]) : 95;
  Image a, b;
  if (!read_pgm(argv[1], a) || !read_pgm(argv[2], b)) {
    std::fprintf(stderr, "cannot read %s or %s as a binary PGM image\n", argv[1], argv[2]);
    return 2;
  }
  Share ab = share_of(a, b), ba = share_of(b, a);
  std::printf("ink of A within %d px of B: %.2f%% of %ld px; of B within A: %.2f%% of %ld px\n",
              kReach, percent(ab), ab.ink, percent(ba), ba.ink);
  if (ab.ink == 0 || ba.ink == 0) {
    std::printf("an image has no ink\n");
    return 1;
  }
  return percent(ab) >= min_percent && percent(ba) >= min_percent ? 0 : 1;
}
