"""The Python-Markdown extension: fenced ```diagrix blocks become inline SVG
figures in the page's colours.

On its own:

    markdown.markdown(text, extensions=["diagrix.markdown"])

or as a custom fence of pymdownx.superfences (as MkDocs Material sets it
up), with `fence_format` and `fence_validator`. Messages go to the logger
named by `logger` ("diagrix" unless configured), each as FILE:LINE: TEXT."""

import html
import logging
from typing import Dict, List

import markdown as python_markdown
from markdown.extensions import Extension
from markdown.preprocessors import Preprocessor

from . import html as html_parts
from .chart import draw
from .convert import Converter
from .fences import KNOWN, FenceAttributes, closes, opening_attributes
from .messages import Place
from .options import ChartOptions, OptionError, check_flag, check_unit


class Charts:
    """The charts of one Markdown document: how they are converted, where
    their messages go, and the document's lines to find a chart's place."""

    def __init__(self, converter: Converter, source: str, line_offset: int, logger_name: str):
        self.converter = converter
        self.source = source
        self.line_offset = line_offset
        self.logger = logging.getLogger(logger_name)
        self.lines: List[str] = []
        # Where the search for the next chart's place starts.
        self.cursor = 0
        # True when the extension draws the fences at the start of a line
        # itself, so that superfences sees only the others.
        self.draws_top_level = False

    def start(self, lines: List[str]) -> None:
        """Begins a document with these lines."""
        self.lines = list(lines)
        self.cursor = 0

    def place_of(self, description: str) -> Place:
        """Where a chart that superfences found stands: the first diagrix
        fence at or after the cursor whose lines are the description's (the
        fences at the margin left out when the extension draws those)."""
        wanted = [line.strip() for line in description.rstrip("\n").split("\n")]
        for index in range(self.cursor, len(self.lines)):
            raw = self.lines[index]
            if self.draws_top_level and not raw[:1].isspace() and opening_attributes(raw) is not None:
                continue
            if opening_attributes(raw.lstrip(" \t>")) is None:
                continue
            body = [text.lstrip(" \t>").strip() for text in self.lines[index + 1 : index + 1 + len(wanted)]]
            if body == wanted:
                self.cursor = index + 1
                return Place(self.source, self.line_offset + index + 2)
        # Not found (another extension changed the text first): the lines
        # are the chart's own, and the message says so.
        return Place("%s, a chart at an unknown line" % self.source, 1)

    def render(self, description: str, attributes: FenceAttributes, place: Place, md) -> str:
        """The HTML of one chart."""

        def warn(text: str, line: int) -> None:
            self.logger.warning("%s:%d: %s", place.source, line, text)

        for word in attributes.stray:
            warn("diagrix: '%s' is no attribute (key=value, #id or .class)" % word, place.first_line - 1)
        for key in attributes.values:
            if key not in KNOWN:
                warn("diagrix: unknown attribute '%s' (%s)" % (key, ", ".join(KNOWN[:4])), place.first_line - 1)
        values = attributes.values
        try:
            unit = check_unit(values["unit"]) if "unit" in values else None
            fit = check_flag(values["fit"]) if "fit" in values else False
        except OptionError as problem:
            self.logger.error("%s:%d: diagrix: %s", place.source, place.first_line - 1, problem)
            self.converter.failures += 1
            return html_parts.placeholder(description, str(problem), attributes.identifier)
        caption = values.get("caption")
        title = values.get("title") or (_plain(caption) if caption else None)
        options = ChartOptions(format="svg", unit=unit, fit=fit, title=title)

        def report(severity: str, text: str, line: int) -> None:
            if severity == "error":
                self.logger.error("%s:%d: %s", place.source, line, text)
            else:
                warn(text, line)

        drawn = draw(self.converter, description, options, place, report)
        if drawn is None:
            return html_parts.placeholder(description, "diagrix drew nothing", attributes.identifier)
        svg = drawn.output
        features = self.converter.features()
        if not features["svg_color"]:
            svg = html_parts.page_colours(svg)
        if not features["title"] and title:
            svg = html_parts.with_title(svg, title)
        classes = " ".join(["diagrix"] + attributes.classes)
        return html_parts.figure(svg, _caption_html(caption) if caption else None, attributes.identifier, classes)


def _caption_html(caption: str) -> str:
    """The caption read as inline Markdown; HTML in it is shown as text."""
    text = python_markdown.markdown(html.escape(caption, quote=False))
    if text.startswith("<p>") and text.endswith("</p>"):
        text = text[3:-4]
    return text


def _plain(caption: str) -> str:
    """The caption's words without Markdown's emphasis marks, for a title."""
    return caption.replace("*", "").replace("_", " ").replace("`", "").strip()


class RecordLines(Preprocessor):
    """Keeps the document's lines, before any other step changes them, to
    find the place of each chart."""

    def __init__(self, md, charts: Charts):
        super().__init__(md)
        self.charts = charts

    def run(self, lines: List[str]) -> List[str]:
        """Records the lines and returns them unchanged."""
        self.charts.start(lines)
        return lines


class DrawFences(Preprocessor):
    """Draws the diagrix fences that stand at the start of a line, before
    any code-fence extension sees them."""

    def __init__(self, md, charts: Charts):
        super().__init__(md)
        self.charts = charts

    def run(self, lines: List[str]) -> List[str]:
        """Replaces each diagrix fence by its figure."""
        out: List[str] = []
        index = 0
        while index < len(lines):
            line = lines[index]
            attributes = opening_attributes(line) if not line[:1].isspace() else None
            if attributes is None:
                out.append(line)
                index += 1
                continue
            end = index + 1
            while end < len(lines) and not closes(lines[end], attributes.fence):
                end += 1
            description = "\n".join(lines[index + 1 : end]) + "\n"
            place = Place(self.charts.source, self.charts.line_offset + index + 2)
            figure = self.charts.render(description, attributes, place, self.md)
            out += ["", self.md.htmlStash.store(figure), ""]
            index = end + 1
        return out


class DiagrixExtension(Extension):
    """Registers the fence drawing; its settings name the executable, the
    cache and where messages go."""

    def __init__(self, **kwargs):
        self.config = {
            "executable": ["", "the diagrix executable (found on the PATH when not given)"],
            "cache_dir": ["", "directory of the cache of converted charts (none when not given)"],
            "new_svg_options": ["auto", "pass --svg-color and --title: auto, on or off"],
            "source": ["<markdown>", "the document's name in messages"],
            "line_offset": [0, "lines of the file before the Markdown text (a page's front matter)"],
            "logger": ["diagrix", "the logger messages go to"],
            "converter": ["", "a Converter shared by several documents (then executable and cache_dir are its own)"],
        }
        super().__init__(**kwargs)

    def extendMarkdown(self, md) -> None:
        """Adds the two steps and the charts' state to `md`."""
        # (Python-Markdown reads a setting whose default is None as a yes or
        # no, so the defaults are empty strings.)
        converter = self.getConfig("converter") or Converter(
            self.getConfig("executable") or None, self.getConfig("cache_dir") or None, self.getConfig("new_svg_options")
        )
        charts = Charts(converter, self.getConfig("source"), int(self.getConfig("line_offset")), self.getConfig("logger"))
        charts.draws_top_level = True
        md.diagrix = charts
        md.preprocessors.register(RecordLines(md, charts), "diagrix_lines", 1000)
        # After whitespace is normalised (30), before fenced code (25).
        md.preprocessors.register(DrawFences(md, charts), "diagrix_fences", 28)
        md.registerExtension(self)


def _charts(md) -> Charts:
    """The document's charts; a default set (diagrix on the PATH, no cache)
    when the extension itself is not loaded."""
    charts = getattr(md, "diagrix", None)
    if charts is None:
        charts = Charts(Converter(), "<markdown>", 0, "diagrix")
        md.diagrix = charts
    return charts


def fence_validator(language: str, inputs: Dict[str, str], options: Dict, attrs: Dict, md) -> bool:
    """superfences' validator: every attribute is the chart's, checked when
    it is drawn (so a mistake is reported, never silently made code)."""
    options.update(inputs)
    return True


def fence_format(source: str, language: str, class_name: str, options: Dict, md, **kwargs) -> str:
    """superfences' formatter: the chart's figure."""
    charts = _charts(md)
    attributes = FenceAttributes(language="diagrix", values={k: str(v) for k, v in options.items()})
    attributes.identifier = kwargs.get("id_value") or None
    attributes.classes = [c for c in kwargs.get("classes", []) if c != class_name]
    return charts.render(source, attributes, charts.place_of(source), md)


def makeExtension(**kwargs) -> DiagrixExtension:
    """Python-Markdown's entry point."""
    return DiagrixExtension(**kwargs)
