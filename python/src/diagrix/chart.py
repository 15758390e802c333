"""One chart of a document converted, with every message reported at the
document's line: the step the Sphinx and Markdown extensions share."""

from dataclasses import dataclass
from typing import Callable, Optional

from .convert import Converter, DiagrixFailure, Result
from .messages import Place, in_document
from .options import ChartOptions

# Receives (severity, text, line): severity is "warning" for what diagrix
# says about the description and "error" when it drew nothing; line is the
# document's line the message is about.
Report = Callable[[str, str, int], None]


@dataclass
class Drawn:
    """A converted chart: diagrix's output and its exit status."""

    output: str
    status: int
    from_cache: bool


def draw(converter: Converter, description: str, options: ChartOptions, place: Place, report: Report) -> Optional[Drawn]:
    """Converts the chart; reports every message of diagrix (again for a
    chart from the cache, so they are seen until mended). None when diagrix
    drew nothing."""
    try:
        result: Result = converter.convert(description, options)
    except DiagrixFailure as failure:
        report("error", "diagrix failed: %s" % failure, place.first_line)
        return None
    for message in result.messages:
        report("warning", in_document(message, place), place.line_of(message.chart_line))
    return Drawn(result.output, result.status, result.from_cache)
