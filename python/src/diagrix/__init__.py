"""diagrix flowcharts in documentation tools: runs the diagrix executable,
caches each chart and reports its messages at the document's lines.

The core (`Converter`, `ChartOptions`, the message mapping) needs only the
standard library; `diagrix.sphinx`, `diagrix.markdown` and `diagrix.mkdocs`
need Sphinx, Python-Markdown and MkDocs."""

from .chart import Drawn, draw
from .convert import Converter, DiagrixFailure, Result, find_executable
from .messages import Message, Place, in_document, located, parse_messages
from .options import ChartOptions, OptionError, check_flag, check_format, check_unit

__all__ = [
    "ChartOptions",
    "Converter",
    "DiagrixFailure",
    "Drawn",
    "Message",
    "OptionError",
    "Place",
    "Result",
    "check_flag",
    "check_format",
    "check_unit",
    "draw",
    "find_executable",
    "in_document",
    "located",
    "parse_messages",
]

__version__ = "0.99"
