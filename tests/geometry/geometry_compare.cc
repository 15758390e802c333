// Checks that two renders of the same chart draw the same lines: every ink
// pixel of each image lies within the tolerance of the other's ink, except
// around the diamonds picture mode cannot draw exactly, when asked to. Both images show the chart
// at the same unit with a margin around its extent, as the render scripts make them.
//   diagrix_geometry_compare --chart FLOW --resolution DPI [--unit-mm 8]
//       [--margin 2.5] [--mask inexact-diamonds]
//       [--tolerance PX] [--overlay OUT.ppm] REFERENCE CANDIDATE
// Exit status: 0 when the lines agree, 1 when they do not, 2 on bad use or
// unreadable files.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chart_geometry.h"
#include "gray_image.h"
#include "ink_distance.h"

namespace diagrix {
namespace {

// The tool's settings, from its arguments.
struct CompareOptions {
  std::string chart;
  double resolution = 0;
  double unit_mm = 8;
  double margin = 2.5;
  bool mask_inexact_diamonds = false;
  InkRules rules;
  std::string overlay;
  std::string reference;
  std::string candidate;
};

// Where picture units land in the image: the extent's top-left corner
// stands `margin` units from the image's top-left corner.
struct PixelFrame {
  double pixels_per_unit;
  double left;  // unit x at the image's left edge
  double top;   // unit y at the image's top edge

  double x(double ux) const { return (ux - left) * pixels_per_unit; }
  double y(double uy) const { return (top - uy) * pixels_per_unit; }
};

// Sets the mask for every pixel whose centre lies within `pad` pixels of
// the region.
void mask_region(std::vector<bool>& masked, int width, int height, const PixelFrame& frame,
                 const UnitBox& region, double pad) {
  int x0 = std::max(0, static_cast<int>(std::floor(frame.x(region.left) - pad)));
  int x1 = std::min(width - 1, static_cast<int>(std::ceil(frame.x(region.right) + pad)));
  int y0 = std::max(0, static_cast<int>(std::floor(frame.y(region.top) - pad)));
  int y1 = std::min(height - 1, static_cast<int>(std::ceil(frame.y(region.bottom) + pad)));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      masked[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
             static_cast<std::size_t>(x)] = true;
    }
  }
}

// Paints both images' ink and the masks into one colour image for review:
// black where both have ink, red for the reference's alone, blue for the
// candidate's alone, masked regions tinted yellow.
std::string write_overlay(const std::string& path, const GrayImage& reference,
                          const GrayImage& candidate, const std::vector<bool>& masked,
                          int threshold) {
  std::vector<std::uint8_t> rgb(reference.pixels.size() * 3);
  for (std::size_t i = 0; i < reference.pixels.size(); ++i) {
    bool a = reference.pixels[i] < threshold, b = candidate.pixels[i] < threshold;
    std::uint8_t r = 255, g = 255, bl = masked[i] ? 200 : 255;
    if (a && b) r = g = bl = 0;
    if (a && !b) g = bl = 0;
    if (b && !a) r = g = 0, bl = 255;
    rgb[3 * i] = r;
    rgb[3 * i + 1] = g;
    rgb[3 * i + 2] = bl;
  }
  return write_ppm(path, reference.width, reference.height, rgb);
}

// Prints the problem and the usage; returns the exit status of bad use.
int usage(const char* problem) {
  std::fprintf(stderr,
               "diagrix_geometry_compare: %s\nusage: diagrix_geometry_compare --chart FLOW "
               "--resolution DPI [--unit-mm MM] [--margin UNITS] [--mask inexact-diamonds] "
               "[--tolerance PX] [--overlay OUT.ppm] REFERENCE CANDIDATE\n",
               problem);
  return 2;
}

// Reads the arguments; returns "" or what is wrong with them.
std::string parse_options(int argc, char** argv, CompareOptions& o) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool has_value = i + 1 < argc;
    if (arg.rfind("--", 0) == 0 && !has_value) return arg + " needs a value";
    if (arg == "--chart") {
      o.chart = argv[++i];
    } else if (arg == "--resolution") {
      o.resolution = std::atof(argv[++i]);
    } else if (arg == "--unit-mm") {
      o.unit_mm = std::atof(argv[++i]);
    } else if (arg == "--margin") {
      o.margin = std::atof(argv[++i]);
    } else if (arg == "--tolerance") {
      o.rules.tolerance = std::atof(argv[++i]);
    } else if (arg == "--overlay") {
      o.overlay = argv[++i];
    } else if (arg == "--mask") {
      std::string what = argv[++i];
      if (what == "inexact-diamonds") {
        o.mask_inexact_diamonds = true;
      } else {
        return "unknown mask " + what;
      }
    } else if (arg.rfind("--", 0) == 0) {
      return "unknown option " + arg;
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 2) return "two images are needed";
  if (o.chart.empty()) return "--chart is needed";
  if (!(o.resolution > 0) || !(o.unit_mm > 0)) return "resolution and unit must be positive";
  o.reference = files[0];
  o.candidate = files[1];
  return "";
}

// Prints one direction's figures.
void report(const char* what, const InkDistance& d) {
  std::printf("%s: max %.2f px at (%d,%d), %lld of %lld ink pixels beyond tolerance\n", what,
              d.max_distance, d.worst_x, d.worst_y, static_cast<long long>(d.beyond_tolerance),
              static_cast<long long>(d.measured));
}

// The whole comparison; returns the exit status.
int run(int argc, char** argv) {
  CompareOptions o;
  std::string problem = parse_options(argc, argv, o);
  if (!problem.empty()) return usage(problem.c_str());

  std::ifstream in(o.chart, std::ios::binary);
  if (!in) return usage(("cannot read " + o.chart).c_str());
  std::ostringstream description;
  description << in.rdbuf();
  ChartGeometry g = chart_geometry(description.str());

  GrayImage reference, candidate;
  problem = read_netpbm(o.reference, reference);
  if (problem.empty()) problem = read_netpbm(o.candidate, candidate);
  if (!problem.empty()) return usage(problem.c_str());

  PixelFrame frame{o.unit_mm / 25.4 * o.resolution, g.box.min_x - o.margin, g.box.max_y + o.margin};
  double expected_w = (g.box.max_x - g.box.min_x + 2 * o.margin) * frame.pixels_per_unit;
  double expected_h = (g.box.max_y - g.box.min_y + 2 * o.margin) * frame.pixels_per_unit;
  for (const GrayImage* image : {&reference, &candidate}) {
    if (std::abs(image->width - expected_w) > 1.5 || std::abs(image->height - expected_h) > 1.5) {
      std::printf("image is %dx%d, the chart needs %.1fx%.1f pixels\n", image->width, image->height,
                  expected_w, expected_h);
      return 1;
    }
  }
  if (reference.width != candidate.width || reference.height != candidate.height) {
    std::printf("the images differ in size\n");
    return 1;
  }

  std::vector<bool> masked(reference.pixels.size(), false);
  if (o.mask_inexact_diamonds) {
    for (const UnitBox& region : g.inexact_diamonds) {
      mask_region(masked, reference.width, reference.height, frame, region, 3);
    }
  }

  InkDistance forward = ink_distance(candidate, reference, masked, o.rules);
  InkDistance backward = ink_distance(reference, candidate, masked, o.rules);
  report("candidate on reference", forward);
  report("reference on candidate", backward);
  if (!o.overlay.empty()) {
    problem = write_overlay(o.overlay, reference, candidate, masked, o.rules.threshold);
    if (!problem.empty()) return usage(problem.c_str());
  }
  bool agree = forward.max_distance <= o.rules.tolerance &&
               backward.max_distance <= o.rules.tolerance && forward.measured > 0 &&
               backward.measured > 0;
  return agree ? 0 : 1;
}

}  // namespace
}  // namespace diagrix

int main(int argc, char** argv) {
  return diagrix::run(argc, argv);
}
