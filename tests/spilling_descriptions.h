// Descriptions whose stores outgrow memory and go to nameless files: a
// node of many lines, a deep Tag stack, many distinct Tag names, many
// names Joins wait for.
#pragma once

#include <cstddef>
#include <string>

namespace diagrix {

// A Box of `lines` text lines of `bytes` bytes each, then a last Box.
inline std::string node_of_lines(int lines, std::size_t bytes) {
  std::string description = "Box\n";
  const std::string line = "  " + std::string(bytes, 'w') + "\n";
  description.reserve(static_cast<std::size_t>(lines) * line.size() + 20);
  for (int i = 0; i < lines; ++i) description += line;
  description += "Box\n  last\n";
  return description;
}

// A Box, `depth` Tags each a step further right, `depth` ToTags back,
// and a last Box where the first Tag was.
inline std::string deep_tag_stack(int depth) {
  std::string description = "Box\n  a\n";
  description.reserve(static_cast<std::size_t>(depth) * 18 + 40);
  for (int i = 0; i < depth; ++i) description += "Tag\nRight 1\n";
  for (int i = 0; i < depth; ++i) description += "ToTag\n";
  description += "Down 1\nBox\n  last\n";
  return description;
}

// Tag name `i` of many_tag_names: distinct, 50 bytes.
inline std::string tag_name(int i) {
  std::string n = "tagname_" + std::to_string(i) + "_";
  n.resize(50, 'x');
  return n;
}

// A Box, `count` Tags of distinct names on it, a Box below and Joins up
// to every thousandth name, and two to misspelt names.
inline std::string many_tag_names(int count) {
  std::string description = "Box\n  a\n";
  for (int i = 0; i < count; ++i) description += "Tag " + tag_name(i) + "\n";
  description += "Down 3\nBox\n  b\nUp\n";
  for (int i = 0; i < count; i += 1000) description += "Join " + tag_name(i) + "\n";
  description += "Join " + tag_name(7) + "x\nJoin " + tag_name(7).substr(0, 49) + "\n";
  return description;
}

// A Box, then `count` Joins to distinct names, two of them misspelt, a
// Box to the right and a Tag on it of every name but the misspelt ones.
inline std::string many_waiting_names(int count) {
  std::string description = "Box\n  a\nRight\n";
  for (int i = 0; i < count; ++i) {
    std::string name = tag_name(i);
    if (i == 7) name += "x";
    if (i == count - 3) name.pop_back();
    description += "Join " + name + "\n";
  }
  description += "Right 3\nBox\n  end\n";
  for (int i = 0; i < count; ++i) description += "Tag " + tag_name(i) + "\n";
  return description;
}

}  // namespace diagrix
