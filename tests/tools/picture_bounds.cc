// Checks that every \line and \vector of converted pictures stays inside its
// picture's declared area, "\begin{picture}(w,h)(x0,y0)", give or take a
// tolerance. Picture mode measures a sloped line's length along x and only
// a vertical one's along y, so a line's far end is computed that way.
//   diagrix_picture_bounds TOLERANCE PICTURE.tex...
// Prints each statement that leaves its area by more than TOLERANCE and the
// largest overshoot found; exits 1 when any statement was beyond it or a
// picture could not be read.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace {

// The area a picture declares on its opening line.
struct Area {
  double left, bottom, right, top;
};

// One \line or \vector statement.
struct Segment {
  double x, y;
  long dx, dy;
  double length;
};

// Consumes `literal` from the front of `s`.
bool take(std::string_view& s, std::string_view literal) {
  if (s.substr(0, literal.size()) != literal) return false;
  s.remove_prefix(literal.size());
  return true;
}

// Consumes a finite number strtod reads from the front of `s`.
bool take_number(std::string_view& s, double& value) {
  std::string text(s.substr(0, 64));
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(value)) return false;
  s.remove_prefix(static_cast<std::size_t>(end - text.c_str()));
  return true;
}

// Consumes a whole number from the front of `s`.
bool take_integer(std::string_view& s, long& value) {
  std::string text(s.substr(0, 32));
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str()) return false;
  s.remove_prefix(static_cast<std::size_t>(end - text.c_str()));
  return true;
}

// Reads "\begin{picture}(w,h)(x0,y0)".
bool read_area(std::string_view line, Area& area) {
  double w, h, x0, y0;
  if (!take(line, "\\begin{picture}(") || !take_number(line, w) || !take(line, ",") ||
      !take_number(line, h) || !take(line, ")(") || !take_number(line, x0) || !take(line, ",") ||
      !take_number(line, y0) || !take(line, ")")) {
    return false;
  }
  area = {x0, y0, x0 + w, y0 + h};
  return true;
}

// Kind of a picture line for this check.
enum class LineKind { Segment, Other, Unreadable };

// Reads "\put(x,y){\line(dx,dy){length}}" or the same with \vector.
LineKind read_segment(std::string_view line, Segment& seg) {
  if (!take(line, "\\put(")) return LineKind::Other;
  std::string_view rest = line;
  if (!take_number(rest, seg.x) || !take(rest, ",") || !take_number(rest, seg.y) ||
      !take(rest, "){\\")) {
    return LineKind::Unreadable;
  }
  if (!take(rest, "line(") && !take(rest, "vector(")) return LineKind::Other;
  if (!take_integer(rest, seg.dx) || !take(rest, ",") || !take_integer(rest, seg.dy) ||
      !take(rest, "){") || !take_number(rest, seg.length) || !take(rest, "}}")) {
    return LineKind::Unreadable;
  }
  return LineKind::Segment;
}

// How far the point lies outside the area (0 inside it).
double distance_outside(const Area& a, double x, double y) {
  double out_x = std::max({a.left - x, x - a.right, 0.0});
  double out_y = std::max({a.bottom - y, y - a.top, 0.0});
  return std::max(out_x, out_y);
}

// How far a segment leaves the area: both of its ends are checked, the far
// one found as picture mode draws it.
double overshoot(const Area& a, const Segment& s) {
  double end_x = s.x, end_y = s.y;
  if (s.dx == 0) {
    end_y += s.dy > 0 ? s.length : -s.length;
  } else {
    end_x += s.dx > 0 ? s.length : -s.length;
    end_y += s.length * static_cast<double>(s.dy) / static_cast<double>(std::labs(s.dx));
  }
  return std::max(distance_outside(a, s.x, s.y), distance_outside(a, end_x, end_y));
}

// The result of checking one picture file.
struct FileResult {
  bool readable = true;
  int beyond = 0;    // statements beyond the tolerance
  double worst = 0;  // largest overshoot
  int segments = 0;
};

FileResult check_file(const char* path, double tolerance) {
  FileResult result;
  std::ifstream in(path);
  std::string line;
  Area area{};
  if (!std::getline(in, line) || !read_area(line, area)) {
    std::printf("%s: no readable \\begin{picture} line\n", path);
    result.readable = false;
    return result;
  }
  for (int number = 2; std::getline(in, line); ++number) {
    Segment seg{};
    LineKind kind = read_segment(line, seg);
    if (kind == LineKind::Other) continue;
    if (kind == LineKind::Unreadable) {
      std::printf("%s:%d: unreadable statement %s\n", path, number, line.c_str());
      result.readable = false;
      continue;
    }
    ++result.segments;
    double over = overshoot(area, seg);
    result.worst = std::max(result.worst, over);
    if (over > tolerance) {
      std::printf("%s:%d: %.4f units outside the picture: %s\n", path, number, over, line.c_str());
      ++result.beyond;
    }
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: diagrix_picture_bounds TOLERANCE PICTURE.tex...\n", stderr);
    return 2;
  }
  double tolerance = std::strtod(argv[1], nullptr);
  bool ok = true;
  int segments = 0;
  double worst = 0;
  const char* worst_file = "none";
  for (int i = 2; i < argc; ++i) {
    FileResult r = check_file(argv[i], tolerance);
    ok = ok && r.readable && r.beyond == 0;
    segments += r.segments;
    if (r.worst > worst) {
      worst = r.worst;
      worst_file = argv[i];
    }
  }
  std::printf("%d pictures, %d lines and vectors, worst overshoot %.4f units (%s)\n", argc - 2,
              segments, worst, worst_file);
  return ok ? 0 : 1;
}
