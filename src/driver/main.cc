// Entry point of the diagrix executable.
#include "driver/file_driver.h"

int main(int argc, char** argv) {
  return diagrix::run_program(argc, argv);
}
