// A small XML 1.0 well-formedness checker, for the documents diagrix
// writes: it reads them as a strict parser would and names the first fault.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace diagrix {

// One element start tag as the checker read it.
struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;  // values as written
};

// What the checker found besides the first fault.
struct XmlReport {
  std::string problem;  // "" when the document is well-formed
  std::vector<XmlElement> elements;
  // Character data of each element, in the order of `elements`, with
  // references left as written.
  std::vector<std::string> texts;
};

// Reads `document`: an optional XML declaration, comments, processing
// instructions and white space around exactly one root element; balanced
// tags with matching names; unique attribute names with quoted values free
// of '<'; entity and character references that XML predefines or that
// name allowed characters; no "]]>" in character data; no "--" inside a
// comment; valid UTF-8 of allowed characters throughout. A document type
// declaration is reported as a fault: diagrix never writes one.
XmlReport check_xml(std::string_view document);

// check_xml's problem alone.
std::string xml_problem(std::string_view document);

}  // namespace diagrix
