"""The Sphinx extension: the directive ``.. diagrix::`` draws a chart, as
inline SVG in HTML and as a picture or TikZ chart ``\\input`` by LaTeX.

    extensions = ["diagrix.sphinx"]
    diagrix_executable = None        # the diagrix on the PATH
    diagrix_latex_format = "tikz"    # or "picture"

Messages about a description are Sphinx warnings at the document's line
(so ``sphinx-build -W`` fails on them); a chart diagrix could not draw is an
error, and the build then ends with exit status 1."""

import hashlib
import os
from typing import Any, Dict, List, Optional

from docutils import nodes
from docutils.parsers.rst import directives
from sphinx.application import Sphinx
from sphinx.errors import ConfigError
from sphinx.util import logging
from sphinx.util.docutils import SphinxDirective

from . import html as html_parts
from .chart import draw
from .convert import Converter
from .messages import Place
from .options import ChartOptions, OptionError, check_format, check_unit

logger = logging.getLogger(__name__)


class diagrix_chart(nodes.General, nodes.Element):
    """A chart waiting for its builder: the description, its options and
    where it stands."""


class BuildState:
    """What one build of the extension keeps: the converter and whether a
    chart failed."""

    def __init__(self, converter: Converter):
        self.converter = converter
        self.failed = 0


def _latex_format(value: str) -> str:
    """The :format: option: picture or tikz."""
    try:
        return check_format(value, ("picture", "tikz"))
    except OptionError as problem:
        raise ValueError(str(problem)) from problem


def _unit(value: str) -> str:
    """The :unit: option: a length in mm, cm, in or pt."""
    try:
        return check_unit(value)
    except OptionError as problem:
        raise ValueError(str(problem)) from problem


class DiagrixDirective(SphinxDirective):
    """``.. diagrix:: [FILE]`` with the description as content (or in FILE)."""

    has_content = True
    optional_arguments = 1
    final_argument_whitespace = True
    option_spec = {
        "format": _latex_format,
        "unit": _unit,
        "fit": directives.flag,
        "caption": directives.unchanged,
        "alt": directives.unchanged,
        "name": directives.unchanged,
        "class": directives.class_option,
    }

    def run(self) -> List[nodes.Node]:
        """Makes the figure holding the chart and its caption."""
        if self.arguments and self.content:
            raise self.error("diagrix: give the description as content or as a file, not both")
        if self.arguments:
            relative, path = self.env.relfn2path(self.arguments[0])
            self.env.note_dependency(relative)
            try:
                with open(path, encoding="utf-8") as file:
                    description = file.read()
            except OSError as problem:
                raise self.error("diagrix: can't read %s: %s" % (path, problem.strerror)) from problem
            place = Place(path, 1)
        elif self.content:
            description = "\n".join(self.content) + "\n"
            source, line = self.state_machine.get_source_and_line(self.content_offset + 1)
            place = Place(source or self.env.doc2path(self.env.docname), line or self.lineno + 1)
        else:
            raise self.error("diagrix: no description (give it as content or as a file)")

        chart = diagrix_chart()
        chart["description"] = description
        chart["source"], chart["first_line"] = place.source, place.first_line
        chart["unit"] = self.options.get("unit")
        chart["fit"] = "fit" in self.options
        chart["latex_format"] = self.options.get("format")
        chart["alt"] = self.options.get("alt")
        self.set_source_info(chart)

        figure = nodes.figure(classes=["diagrix"] + self.options.get("class", []))
        self.set_source_info(figure)
        figure += chart
        caption = self.options.get("caption")
        if caption:
            text_nodes, messages = self.state.inline_text(caption, self.lineno)
            caption_node = nodes.caption(caption, "", *text_nodes)
            self.set_source_info(caption_node)
            figure += caption_node
            chart["caption_text"] = caption_node.astext()
        else:
            messages = []
            chart["caption_text"] = None
        self.add_name(figure)
        return [figure] + messages


def _state(app: Sphinx) -> BuildState:
    """The build's state, made when the first chart is drawn."""
    state = getattr(app, "_diagrix_state", None)
    if state is None:
        config = app.config
        cache = config.diagrix_cache_dir or os.path.join(app.doctreedir, "diagrix-cache")
        converter = Converter(config.diagrix_executable, cache, config.diagrix_new_svg_options)
        state = BuildState(converter)
        app._diagrix_state = state
    return state


def _convert(translator, node: diagrix_chart, options: ChartOptions) -> Optional[str]:
    """Converts the node's chart, reporting each message at its line; None
    when diagrix drew nothing."""
    state = _state(translator.builder.app)
    place = Place(node["source"], node["first_line"])

    def report(severity: str, text: str, line: int) -> None:
        location = "%s:%d" % (place.source, line)
        if severity == "error":
            state.failed += 1
            logger.error(text, location=location, type="diagrix", subtype="failure")
        else:
            logger.warning(text, location=location, type="diagrix", subtype="description")

    drawn = draw(state.converter, node["description"], options, place, report)
    return None if drawn is None else drawn.output


def _options(node: diagrix_chart, config, format: str) -> ChartOptions:
    """The chart's options for `format`, its own or the configuration's."""
    return ChartOptions(
        format=format,
        unit=node["unit"] or config.diagrix_unit,
        fit=node["fit"],
        title=node["alt"] or node["caption_text"],
    )


def visit_html(translator, node: diagrix_chart) -> None:
    """Writes the chart as inline SVG in the page's colours."""
    options = _options(node, translator.builder.config, "svg")
    svg = _convert(translator, node, options)
    if svg is None:
        translator.body.append(html_parts.placeholder(node["description"], "diagrix drew nothing: see the build's messages"))
        raise nodes.SkipNode
    features = _state(translator.builder.app).converter.features()
    if not features["svg_color"]:
        svg = html_parts.page_colours(svg)
    if not features["title"] and options.title:
        svg = html_parts.with_title(svg, options.title)
    translator.body.append(html_parts.inline_svg(svg))
    raise nodes.SkipNode


def visit_latex(translator, node: diagrix_chart) -> None:
    """Writes the chart to a file beside the document and inputs it."""
    config = translator.builder.config
    format = node["latex_format"] or config.diagrix_latex_format
    options = _options(node, config, format)
    picture = _convert(translator, node, options)
    if picture is None:
        translator.body.append("\n\\fbox{diagrix drew nothing: see the build's messages}\n")
        raise nodes.SkipNode
    name = "diagrix-%s.tex" % hashlib.sha256(picture.encode("utf-8")).hexdigest()[:16]
    path = os.path.join(translator.builder.outdir, name)
    if not _holds(path, picture):
        with open(path, "w", encoding="utf-8") as file:
            file.write(picture)
    unit = options.unit or "8mm"
    translator.body.append("\n{\\setlength{\\unitlength}{%s}%%\n\\input{%s}}\n" % (unit, name[:-4]))
    raise nodes.SkipNode


def _holds(path: str, text: str) -> bool:
    """True when the file at `path` holds exactly `text`."""
    try:
        with open(path, encoding="utf-8") as file:
            return file.read() == text
    except OSError:
        return False


def visit_other(translator, node: diagrix_chart) -> None:
    """Other builders show the chart's text alternative, if any."""
    text = node["alt"] or node["caption_text"]
    if text and hasattr(translator, "add_text"):
        translator.add_text("[%s]\n" % text)
    raise nodes.SkipNode


def _check_config(app: Sphinx, config) -> None:
    """Refuses a configured unit, LaTeX format or option setting diagrix
    would refuse or misread."""
    try:
        if config.diagrix_unit is not None:
            check_unit(config.diagrix_unit)
        check_format(config.diagrix_latex_format, ("picture", "tikz"))
        if config.diagrix_new_svg_options not in ("auto", "on", "off"):
            raise OptionError("diagrix_new_svg_options '%s' is none of auto, on, off" % config.diagrix_new_svg_options)
    except OptionError as problem:
        raise ConfigError("diagrix: %s" % problem) from problem


def _finish(app: Sphinx, exception: Optional[Exception]) -> None:
    """Ends the build with exit status 1 when a chart was not drawn."""
    state = getattr(app, "_diagrix_state", None)
    if exception is None and state is not None and state.failed:
        logger.error("diagrix drew %d chart(s) not at all; see the errors above", state.failed)
        app.statuscode = 1


def setup(app: Sphinx) -> Dict[str, Any]:
    """Registers the directive, its node, the configuration and the LaTeX
    packages charts need."""
    app.add_config_value("diagrix_executable", None, "env")
    app.add_config_value("diagrix_cache_dir", None, "")
    app.add_config_value("diagrix_latex_format", "tikz", "env")
    app.add_config_value("diagrix_unit", None, "env")
    app.add_config_value("diagrix_new_svg_options", "auto", "env")
    app.add_node(
        diagrix_chart,
        html=(visit_html, None),
        latex=(visit_latex, None),
        text=(visit_other, None),
        man=(visit_other, None),
        texinfo=(visit_other, None),
    )
    app.add_directive("diagrix", DiagrixDirective)
    app.add_latex_package("pict2e")
    app.add_latex_package("tikz")
    app.connect("config-inited", _check_config)
    app.connect("build-finished", _finish)
    return {"version": "0.99", "parallel_read_safe": True, "parallel_write_safe": False}
