/* The C interface from a C program: every example in every format and the
 * --fit goldens byte for byte, the exit status and messages of a
 * description with errors and of each bad option, the SVG's title, NUL bytes, the
 * compatibility fields, and the same results from several threads at once.
 * usage: c_api_test SOURCE_DIR */
#include <diagrix.h>
#include <dirent.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Failed checks so far. */
static int failures = 0;

/* Counts and reports a failed check. */
#define CHECK(condition, ...)                                         \
  do {                                                                \
    if (!(condition)) {                                               \
      ++failures;                                                     \
      fprintf(stderr, "%s:%d: %s: ", __FILE__, __LINE__, #condition); \
      fprintf(stderr, __VA_ARGS__);                                   \
      fputc('\n', stderr);                                            \
    }                                                                 \
  } while (0)

/* A file's bytes. */
typedef struct {
  char* data;
  size_t length;
} Bytes;

/* Reads the whole file `path`; data is NULL when it can't be read. */
static Bytes read_file(const char* path) {
  Bytes b = {NULL, 0};
  FILE* f = fopen(path, "rb");
  if (f == NULL) return b;
  size_t room = 4096;
  b.data = malloc(room);
  size_t n;
  while ((n = fread(b.data + b.length, 1, room - b.length, f)) > 0) {
    b.length += n;
    if (b.length == room) b.data = realloc(b.data, room *= 2);
  }
  fclose(f);
  return b;
}

/* True when the result's text equals the file's bytes. */
static int same_bytes(const char* text, size_t length, Bytes expected) {
  return expected.data != NULL && length == expected.length &&
         memcmp(text, expected.data, length) == 0;
}

/* One golden: a description converted with options gives a chart file and,
 * when named, a messages file (the examples' SVG charts come with
 * warnings, which no golden holds). */
typedef struct {
  const char* description;
  int format;
  const char* unit;
  int fit;
  const char* chart;
  const char* messages;
} Golden;

/* Golden cases beside the examples: the --fit pictures and messages. */
static const Golden kFitGoldens[] = {
    {"tests/data/fit/shapes.flow", DIAGRIX_FORMAT_PICTURE, NULL, 1, "tests/data/fit/shapes.fit.tex",
     NULL},
    {"docs/fit/loan.flow", DIAGRIX_FORMAT_PICTURE, "5mm", 1, "tests/data/fit/loan.fit.tex",
     "docs/fit/fit_after.messages"},
    {"docs/fit/loan.flow", DIAGRIX_FORMAT_PICTURE, "5mm", 0, NULL, "docs/fit/fit_before.messages"},
};

/* The golden file of each format beside an example's description. */
static const struct {
  int format;
  const char* extension;
} kExampleFormats[] = {
    {DIAGRIX_FORMAT_PICTURE, ".tex"},
    {DIAGRIX_FORMAT_TIKZ, ".tikz.tex"},
    {DIAGRIX_FORMAT_SVG, ".svg"},
};

enum { kMaxGoldens = 256 };

/* Every golden case, with paths made absolute under the source folder. */
typedef struct {
  Golden cases[kMaxGoldens];
  char paths[kMaxGoldens][3][1024];
  int count;
} GoldenList;

/* Adds a case whose paths are relative to `source`. */
static void add_golden(GoldenList* list, const char* source, Golden g) {
  if (list->count == kMaxGoldens) return;
  const char** fields[3] = {&g.description, &g.chart, &g.messages};
  for (int i = 0; i < 3; ++i) {
    if (*fields[i] == NULL) continue;
    snprintf(list->paths[list->count][i], sizeof list->paths[0][0], "%s/%s", source, *fields[i]);
    *fields[i] = list->paths[list->count][i];
  }
  list->cases[list->count++] = g;
}

/* The examples in every format, then the --fit goldens. */
static void collect_goldens(GoldenList* list, const char* source) {
  char dir_path[1024];
  snprintf(dir_path, sizeof dir_path, "%s/examples", source);
  DIR* dir = opendir(dir_path);
  CHECK(dir != NULL, "can't read %s", dir_path);
  if (dir == NULL) return;
  struct dirent* entry;
  while ((entry = readdir(dir)) != NULL) {
    size_t n = strlen(entry->d_name);
    if (n < 6 || strcmp(entry->d_name + n - 5, ".flow") != 0) continue;
    for (size_t f = 0; f < sizeof kExampleFormats / sizeof kExampleFormats[0]; ++f) {
      char flow[512], chart[512];
      snprintf(flow, sizeof flow, "examples/%s", entry->d_name);
      snprintf(chart, sizeof chart, "examples/%.*s%s", (int)(n - 5), entry->d_name,
               kExampleFormats[f].extension);
      Golden g = {flow, kExampleFormats[f].format, NULL, 0, chart, NULL};
      add_golden(list, source, g);
    }
  }
  closedir(dir);
  for (size_t i = 0; i < sizeof kFitGoldens / sizeof kFitGoldens[0]; ++i) {
    add_golden(list, source, kFitGoldens[i]);
  }
}

/* Converts one golden case; returns the number of mismatches (0 or 1), and
 * reports them when `report` is set. */
static int convert_golden(const Golden* g, int report) {
  Bytes description = read_file(g->description);
  diagrix_options options = DIAGRIX_OPTIONS_INIT;
  options.format = g->format;
  options.unit = g->unit;
  options.fit = g->fit;
  diagrix_result* result = diagrix_convert(description.data, description.length, &options);
  int wrong = 0;
  if (result == NULL || description.data == NULL) {
    wrong = 1;
  } else {
    if (g->chart != NULL) {
      Bytes chart = read_file(g->chart);
      if (!same_bytes(result->output, result->output_length, chart)) wrong = 1;
      free(chart.data);
    }
    if (g->messages != NULL) {
      Bytes messages = read_file(g->messages);
      if (!same_bytes(result->messages, result->messages_length, messages)) wrong = 1;
      free(messages.data);
    } else if (result->status == 1) {
      wrong = 1;
    }
  }
  if (wrong && report) {
    ++failures;
    fprintf(stderr, "%s (format %d, unit %s, fit %d) differs from %s\n", g->description, g->format,
            g->unit ? g->unit : "none", g->fit, g->chart ? g->chart : g->messages);
  }
  diagrix_free(result);
  free(description.data);
  return wrong;
}

/* Every golden converted as it should be. */
static void test_goldens(const GoldenList* list) {
  CHECK(list->count >= 3 * 12 + 3, "only %d golden cases found", list->count);
  for (int i = 0; i < list->count; ++i) convert_golden(&list->cases[i], 1);
}

/* What one description with given options must give. */
typedef struct {
  const char* name;
  const char* description;
  diagrix_options options;
  int status;
  const char* messages;
  int has_output;
} Outcome;

/* The exit status and messages the command line gives, for the description
 * and for each kind of bad option. */
static void test_statuses_and_messages(void) {
  const size_t size = sizeof(diagrix_options);
  const Outcome cases[] = {
      {"a clean chart", "Box\n  a\n", {size, DIAGRIX_FORMAT_PICTURE, NULL, 0, 0, NULL}, 0, "", 1},
      {"ToTag without a Tag",
       "Box\nToTag\n",
       {size, DIAGRIX_FORMAT_TIKZ, NULL, 0, 0, NULL},
       2,
       "diagrix error - Tag stack empty \n"
       "  2 | ToTag\n",
       1},
      {"a line that is no command",
       "Box\nRigth 2\n",
       {size, DIAGRIX_FORMAT_SVG, NULL, 0, 0, NULL},
       2,
       "diagrix error : can't interpret line 2\n"
       "  2 | Rigth 2\n"
       "  did you mean 'Right'?\n"
       "  text lines of a node begin with a blank or a tab\n",
       1},
      {"a bad unit",
       "Box\n",
       {size, DIAGRIX_FORMAT_PICTURE, "8furlong", 0, 0, NULL},
       1,
       "diagrix: bad unit length '8furlong' (a number above 0 with mm, cm, in or pt)\n",
       0},
      {"a unit beyond TeX",
       "Box\n",
       {size, DIAGRIX_FORMAT_PICTURE, "99999in", 0, 0, NULL},
       1,
       "diagrix: unit length '99999in' is longer than TeX's largest length\n",
       0},
      {"a bad font size",
       "Box\n",
       {size, DIAGRIX_FORMAT_PICTURE, NULL, 0, 13, NULL},
       1,
       "diagrix: unknown font size '13' (10, 11, 12)\n",
       0},
      {"a bad format",
       "Box\n",
       {size, 7, NULL, 0, 0, NULL},
       1,
       "diagrix: unknown format number 7 (0 picture, 1 tikz, 2 svg)\n",
       0},
      {"options from another header",
       "Box\n",
       {size + 8, DIAGRIX_FORMAT_PICTURE, NULL, 0, 0, NULL},
       1,
       "",
       0},
      {"options of no size", "Box\n", {0, DIAGRIX_FORMAT_PICTURE, NULL, 0, 0, NULL}, 1, "", 0},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const Outcome* c = &cases[i];
    diagrix_result* r = diagrix_convert(c->description, strlen(c->description), &c->options);
    CHECK(r != NULL, "%s: no result", c->name);
    if (r == NULL) continue;
    CHECK(r->status == c->status, "%s: status %d", c->name, r->status);
    if (c->messages[0] != '\0' || c->status != 1) {
      CHECK(strcmp(r->messages, c->messages) == 0, "%s: messages '%s'", c->name, r->messages);
    } else {
      CHECK(strstr(r->messages, "diagrix: options of ") == r->messages, "%s: messages '%s'",
            c->name, r->messages);
    }
    CHECK(r->messages_length == strlen(r->messages), "%s: messages length", c->name);
    CHECK((r->output_length > 0) == c->has_output, "%s: output of %zu bytes", c->name,
          r->output_length);
    CHECK(r->output[r->output_length] == '\0', "%s: output not ended by NUL", c->name);
    diagrix_free(r);
  }
}

/* The title becomes the SVG's, escaped; the picture ignores it. */
static void test_title(void) {
  static const char kBox[] = "Box\n  a\n";
  diagrix_options svg = DIAGRIX_OPTIONS_INIT, picture = DIAGRIX_OPTIONS_INIT;
  svg.format = DIAGRIX_FORMAT_SVG;
  svg.title = picture.title = "Steps & <loops>";
  diagrix_result* titled = diagrix_convert(kBox, strlen(kBox), &svg);
  diagrix_result* titled_picture = diagrix_convert(kBox, strlen(kBox), &picture);
  diagrix_result* plain_picture = diagrix_convert(kBox, strlen(kBox), NULL);
  CHECK(titled && titled_picture && plain_picture, "no result");
  if (titled && titled_picture && plain_picture) {
    CHECK(strstr(titled->output, "-title\">Steps &amp; &lt;loops&gt;</title>") != NULL,
          "no title in %s", titled->output);
    CHECK(strcmp(titled_picture->output, plain_picture->output) == 0,
          "the title changed the picture");
  }
  diagrix_free(titled);
  diagrix_free(titled_picture);
  diagrix_free(plain_picture);
}

/* NULL options, DIAGRIX_OPTIONS_INIT and diagrix_options_init all mean the
 * defaults; a NULL description of length 0 is an empty one. */
static void test_defaults(void) {
  static const char kBox[] = "Box\n  a\n";
  diagrix_options initialised;
  memset(&initialised, 0x5a, sizeof initialised);
  diagrix_options_init(&initialised);
  const diagrix_options literal = DIAGRIX_OPTIONS_INIT;
  diagrix_result* none = diagrix_convert(kBox, strlen(kBox), NULL);
  diagrix_result* init = diagrix_convert(kBox, strlen(kBox), &initialised);
  diagrix_result* lit = diagrix_convert(kBox, strlen(kBox), &literal);
  CHECK(none && init && lit, "no result");
  if (none && init && lit) {
    CHECK(none->output_length == init->output_length &&
              memcmp(none->output, init->output, none->output_length) == 0,
          "diagrix_options_init differs from NULL options");
    CHECK(none->output_length == lit->output_length &&
              memcmp(none->output, lit->output, none->output_length) == 0,
          "DIAGRIX_OPTIONS_INIT differs from NULL options");
    CHECK(strncmp(none->output, "\\begin{picture}", 15) == 0, "default is not a picture: %s",
          none->output);
  }
  diagrix_free(none);
  diagrix_free(init);
  diagrix_free(lit);
  diagrix_free(NULL);
  diagrix_result* empty = diagrix_convert(NULL, 0, NULL);
  CHECK(empty != NULL && empty->status == 0 && strstr(empty->output, "\\begin{picture}(0.000000,"),
        "an empty description gives no empty picture");
  diagrix_free(empty);
}

/* The version the library reports is the one its charts name, and its
 * interface is the header's; the result says how large it is. */
static void test_compatibility_fields(void) {
  CHECK(diagrix_api_version() == DIAGRIX_API_VERSION, "api version %d", diagrix_api_version());
  diagrix_result* r = diagrix_convert("Box\n", 4, NULL);
  CHECK(r != NULL && r->struct_size == sizeof(diagrix_result), "struct_size");
  char header[128];
  snprintf(header, sizeof header, "generated by diagrix %s\n", diagrix_version());
  CHECK(r != NULL && strstr(r->output, header) != NULL, "no '%s' in the chart", header);
  diagrix_free(r);
}

/* A NUL byte of a text line reaches the chart, which the length counts. */
static void test_nul_bytes(void) {
  static const char kText[] = "Box\n  a\0b\n";
  diagrix_result* r = diagrix_convert(kText, sizeof kText - 1, NULL);
  CHECK(r != NULL, "no result");
  if (r == NULL) return;
  static const char kLine[] = "\na\0b\n";
  int found = 0;
  for (size_t i = 0; i + sizeof kLine - 1 <= r->output_length && !found; ++i) {
    found = memcmp(r->output + i, kLine, sizeof kLine - 1) == 0;
  }
  CHECK(found, "the text line lost its NUL byte: %s", r->output);
  CHECK(strlen(r->output) < r->output_length, "the length does not count past the NUL byte");
  diagrix_free(r);
}

enum { kThreads = 6, kRounds = 3 };

/* Converts every golden case kRounds times; the number of mismatches. */
static void* convert_all(void* list) {
  const GoldenList* goldens = list;
  size_t wrong = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (int i = 0; i < goldens->count; ++i) wrong += convert_golden(&goldens->cases[i], 0);
  }
  return (void*)wrong;
}

/* Several threads converting at once get the very same results. */
static void test_threads(const GoldenList* list) {
  pthread_t threads[kThreads];
  for (int t = 0; t < kThreads; ++t) {
    CHECK(pthread_create(&threads[t], NULL, convert_all, (void*)list) == 0, "no thread %d", t);
  }
  for (int t = 0; t < kThreads; ++t) {
    void* wrong = NULL;
    pthread_join(threads[t], &wrong);
    CHECK(wrong == NULL, "thread %d: %zu results differ", t, (size_t)wrong);
  }
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: c_api_test SOURCE_DIR\n");
    return 2;
  }
  static GoldenList goldens;
  collect_goldens(&goldens, argv[1]);
  test_goldens(&goldens);
  test_statuses_and_messages();
  test_defaults();
  test_title();
  test_compatibility_fields();
  test_nul_bytes();
  test_threads(&goldens);
  if (failures != 0) {
    fprintf(stderr, "%d checks failed\n", failures);
    return 1;
  }
  printf("%d golden cases, statuses, defaults, NUL bytes and %d threads agree\n", goldens.count,
         kThreads);
  return 0;
}
