// The command-line program: files, the intermediate file and exit status.
#pragma once

namespace diagrix {

// Converts the description named by argv[1] (else standard input) into the
// picture file named by argv[2] (else standard output). Returns the exit
// status: 0 when the picture was written, 1 otherwise.
int run_program(int argc, char** argv);

}  // namespace diagrix
