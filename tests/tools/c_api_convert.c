/* The command line's conversion again, through the C interface: reads
 * DESCRIPTION, writes the chart to standard output and the messages to
 * standard error, and exits with the result's status, so that
 * compare_executables.sh can hold it against the executable.
 * usage: c_api_convert [-T FORMAT] [--unit=LENGTH] [--fit] [--font-size=PT] [--title=TEXT]
 *        DESCRIPTION */
#include <diagrix.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The format numbers by the names the command line takes. */
static int format_number(const char* name) {
  if (strcmp(name, "tikz") == 0) return DIAGRIX_FORMAT_TIKZ;
  if (strcmp(name, "svg") == 0) return DIAGRIX_FORMAT_SVG;
  if (strcmp(name, "picture") == 0) return DIAGRIX_FORMAT_PICTURE;
  return -1;
}

int main(int argc, char** argv) {
  diagrix_options options = DIAGRIX_OPTIONS_INIT;
  const char* path = NULL;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "-T") == 0 && i + 1 < argc) {
      options.format = format_number(argv[++i]);
    } else if (strncmp(argv[i], "--format=", 9) == 0) {
      options.format = format_number(argv[i] + 9);
    } else if (strncmp(argv[i], "--unit=", 7) == 0) {
      options.unit = argv[i] + 7;
    } else if (strcmp(argv[i], "--fit") == 0) {
      options.fit = 1;
    } else if (strncmp(argv[i], "--title=", 8) == 0) {
      options.title = argv[i] + 8;
    } else if (strncmp(argv[i], "--font-size=", 12) == 0) {
      options.font_size = atoi(argv[i] + 12);
    } else {
      path = argv[i];
    }
  }
  FILE* f = path != NULL ? fopen(path, "rb") : NULL;
  if (f == NULL) {
    fprintf(stderr, "c_api_convert: can't read %s\n", path ? path : "(none)");
    return 1;
  }
  size_t length = 0, room = 1 << 16;
  char* text = malloc(room);
  size_t n;
  while ((n = fread(text + length, 1, room - length, f)) > 0) {
    length += n;
    if (length == room) text = realloc(text, room *= 2);
  }
  fclose(f);
  diagrix_result* result = diagrix_convert(text, length, &options);
  free(text);
  if (result == NULL) {
    fprintf(stderr, "c_api_convert: out of memory\n");
    return 1;
  }
  fwrite(result->output, 1, result->output_length, stdout);
  fwrite(result->messages, 1, result->messages_length, stderr);
  const int status = result->status;
  diagrix_free(result);
  return status;
}
