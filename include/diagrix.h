/* diagrix as a library: converts a flowchart description held in memory
 * into a LaTeX picture, a TikZ picture or an SVG chart, with the messages
 * and the exit status the diagrix command line would give for it.
 *
 * Plain C. The library keeps no state between calls and starts no thread:
 * calls from several threads at once are safe, each with its own options
 * and result. */
#ifndef DIAGRIX_H
#define DIAGRIX_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The version of this interface. It grows when a field is added to
 * diagrix_options or diagrix_result (always at the end) or a function is
 * added; what a program built against an older one uses keeps working. */
#define DIAGRIX_API_VERSION 1

/* The output formats (the command line's --format). */
enum diagrix_format {
  DIAGRIX_FORMAT_PICTURE = 0, /* LaTeX picture environment (the default) */
  DIAGRIX_FORMAT_TIKZ = 1,    /* tikzpicture */
  DIAGRIX_FORMAT_SVG = 2      /* SVG chart */
};

/* What one conversion is asked for besides the description. Fill it with
 * diagrix_options_init (or DIAGRIX_OPTIONS_INIT), then set what differs. */
typedef struct diagrix_options {
  /* sizeof(diagrix_options) as the caller's header declares it: the
   * library reads only the fields the caller knows of. */
  size_t struct_size;
  /* One of enum diagrix_format. */
  int format;
  /* Length of one picture unit, as --unit takes it ("8mm", "0.5in",
   * "22.76pt"); NULL for none. Turns on the text checks. */
  const char* unit;
  /* Nonzero: grow every node whose text does not fit (--fit). */
  int fit;
  /* The document's font size in points, 10, 11 or 12 (--font-size); 0 for
   * the default, 10. */
  int font_size;
  /* The SVG chart's title (--title); NULL for the one made from the
   * chart. The picture and TikZ ignore it. */
  const char* title;
} diagrix_options;

/* Options with every field at its default. */
#define DIAGRIX_OPTIONS_INIT \
  { sizeof(diagrix_options), DIAGRIX_FORMAT_PICTURE, NULL, 0, 0, NULL }

/* What one conversion gave. Owned by the library until diagrix_free. */
typedef struct diagrix_result {
  /* sizeof(diagrix_result) as the library declares it: a caller reads a
   * field only when it lies within this size. */
  size_t struct_size;
  /* The exit status the command line gives for the same description and
   * options: 0 converted, 1 a failure (a bad option, no chart), 2 the
   * chart was written but the description has errors. */
  int status;
  /* The chart, output_length bytes followed by a NUL byte (the chart
   * itself may hold NUL bytes copied from the description); empty when
   * status is 1. */
  const char* output;
  size_t output_length;
  /* Every message, as the command line writes them to standard error, one
   * per line; messages_length bytes followed by a NUL byte. */
  const char* messages;
  size_t messages_length;
} diagrix_result;

/* Sets every field of *options to its default. */
void diagrix_options_init(diagrix_options* options);

/* Converts the description, `length` bytes at `description` (NUL bytes
 * included; NULL is taken for an empty description when length is 0).
 * `options` may be NULL for the defaults. Returns the result, to be given
 * back with diagrix_free; NULL only when memory ran out. */
diagrix_result* diagrix_convert(const char* description, size_t length,
                                const diagrix_options* options);

/* Gives back a result of diagrix_convert; NULL is ignored. */
void diagrix_free(diagrix_result* result);

/* The library's version, such as "0.99": the one its charts' header line
 * names and `diagrix --version` prints. */
const char* diagrix_version(void);

/* DIAGRIX_API_VERSION of the library itself, which may be newer than the
 * header a program was built with. */
int diagrix_api_version(void);

#ifdef __cplusplus
}
#endif

#endif /* DIAGRIX_H */
