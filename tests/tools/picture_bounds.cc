// Checks that every \line and \vector of converted pictures stays inside its
// picture's declared area, "\begin{picture}(w,h)(x0,y0)", give or take a
// tolerance. Picture mode measures a sloped line's length along x and only
// a vertical one's along y, so a line's far end is computed that way.
//
// A decision node's diamond is drawn with the drawable slope nearest its
// shape, which can miss the rectangle's top and bottom: a wide one's corner
// by up to 1/24 of its width, a tall one's by up to 1/12 of its height
// (half the widest gap between slopes with components up to 6, measured
// along the edge's length). Its four edges, recognised with the text box
// that follows them, may leave the area by that much when it exceeds the
// tolerance.
//   diagrix_picture_bounds TOLERANCE PICTURE.tex...
// Prints each statement beyond its allowance or with the slope (0,0), the
// largest overshoot of other lines and of diamond edges; exits 1 when there
// was any such statement or a picture could not be read.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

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

// Reads the size of "\put(x,y){\makebox(w,h)...": a node's text box.
bool read_text_box(std::string_view line, double& x, double& width, double& height) {
  double y;
  return take(line, "\\put(") && take_number(line, x) && take(line, ",") && take_number(line, y) &&
         take(line, "){\\makebox(") && take_number(line, width) && take(line, ",") &&
         take_number(line, height) && take(line, ")");
}

// True when lines[at..at+3] are the four edges of a diamond followed by its
// text box: from the left corner with slopes (a,b) and (a,-b), from the
// right corner with (-a,-b) and (-a,b), all of one length. Sets `miss` to
// how far its corners may lie beyond its rectangle.
bool read_diamond(const std::vector<std::string>& lines, std::size_t at, double& miss) {
  if (at + 4 >= lines.size()) return false;
  Segment e[4];
  for (int k = 0; k < 4; ++k) {
    if (read_segment(lines[at + k], e[k]) != LineKind::Segment) return false;
  }
  double box_x, width, height;
  if (!read_text_box(lines[at + 4], box_x, width, height)) return false;
  long a = e[0].dx, b = e[0].dy;
  bool pattern = e[1].dx == a && e[1].dy == -b && e[2].dx == -a && e[2].dy == -b && e[3].dx == -a &&
                 e[3].dy == b && e[0].x == box_x && e[1].x == box_x && e[2].x == e[3].x &&
                 e[0].y == e[1].y && e[2].y == e[0].y;
  for (int k = 1; k < 4; ++k) pattern = pattern && e[k].length == e[0].length;
  if (!pattern) return false;
  // The statements' four decimals may add half a unit of the last place.
  miss = (height <= width ? width / 24 : height / 12) + 0.0001;
  return true;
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
  int beyond = 0;            // statements beyond their allowance
  double worst_line = 0;     // largest overshoot of a line that is no diamond edge
  double worst_diamond = 0;  // largest overshoot of a diamond edge
  int segments = 0;
};

// Checks one line of a picture against its allowance.
void check_line(const char* path, std::size_t number, const std::string& line, const Area& area,
                double allowance, double& worst, FileResult& result) {
  Segment seg{};
  LineKind kind = read_segment(line, seg);
  if (kind == LineKind::Other) return;
  if (kind == LineKind::Unreadable) {
    std::printf("%s:%zu: unreadable statement %s\n", path, number, line.c_str());
    result.readable = false;
    return;
  }
  ++result.segments;
  if (seg.dx == 0 && seg.dy == 0) {
    // Plain picture mode draws a short downward stroke, pict2e refuses it.
    std::printf("%s:%zu: a line without direction: %s\n", path, number, line.c_str());
    ++result.beyond;
    return;
  }
  double over = overshoot(area, seg);
  worst = std::max(worst, over);
  if (over > allowance) {
    std::printf("%s:%zu: %.4f units outside the picture (allowed %.4f): %s\n", path, number, over,
                allowance, line.c_str());
    ++result.beyond;
  }
}

FileResult check_file(const char* path, double tolerance) {
  FileResult result;
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  Area area{};
  if (lines.empty() || !read_area(lines[0], area)) {
    std::printf("%s: no readable \\begin{picture} line\n", path);
    result.readable = false;
    return result;
  }
  std::size_t i = 1;
  while (i < lines.size()) {
    double miss = 0;
    if (read_diamond(lines, i, miss)) {
      for (std::size_t k = 0; k < 4; ++k, ++i) {
        check_line(path, i + 1, lines[i], area, std::max(tolerance, miss), result.worst_diamond,
                   result);
      }
    } else {
      check_line(path, i + 1, lines[i], area, tolerance, result.worst_line, result);
      ++i;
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
  double worst_line = 0, worst_diamond = 0;
  const char* worst_line_file = "none";
  const char* worst_diamond_file = "none";
  for (int i = 2; i < argc; ++i) {
    FileResult r = check_file(argv[i], tolerance);
    ok = ok && r.readable && r.beyond == 0;
    segments += r.segments;
    if (r.worst_line > worst_line) {
      worst_line = r.worst_line;
      worst_line_file = argv[i];
    }
    if (r.worst_diamond > worst_diamond) {
      worst_diamond = r.worst_diamond;
      worst_diamond_file = argv[i];
    }
  }
  std::printf(
      "%d pictures, %d lines and vectors; worst overshoot %.4f units (%s), of a diamond "
      "edge %.4f units (%s)\n",
      argc - 2, segments, worst_line, worst_line_file, worst_diamond, worst_diamond_file);
  return ok ? 0 : 1;
}
