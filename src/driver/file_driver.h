// The command-line program: files, the intermediate file and exit status.
#pragma once

namespace diagrix {

// Runs the program on its command line: converts the description (a file or
// standard input) into the chart (a file or standard output). Returns the
// exit status: 0 when the chart was written, 1 on a failure or a usage
// error, 2 when the chart was written but the description has errors.
int run_program(int argc, char** argv);

}  // namespace diagrix
