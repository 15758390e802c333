"""The options of one chart, as the documentation tools take them from
directive options or fence attributes, checked before they reach diagrix."""

import re
from dataclasses import dataclass
from typing import List, Optional

# A unit length both diagrix and LaTeX read.
_LENGTH = re.compile(r"^(?:\d+\.?\d*|\.\d+)(?:mm|cm|in|pt)$")

FORMATS = ("picture", "tikz", "svg")


class OptionError(ValueError):
    """An option value that would be refused or misread; its text says which
    and what is allowed."""


@dataclass(frozen=True)
class ChartOptions:
    """What a chart asks of diagrix."""

    format: str = "svg"
    unit: Optional[str] = None
    fit: bool = False
    title: Optional[str] = None

    def arguments(self, svg_color: bool, title: bool) -> List[str]:
        """diagrix's command-line arguments for these options; `svg_color`
        and `title` say whether this diagrix has --svg-color and --title."""
        args = []
        if self.format != "picture":
            args += ["-T", self.format]
        if self.unit is not None:
            args.append("--unit=" + self.unit)
        if self.fit:
            args.append("--fit")
        if self.format == "svg" and svg_color:
            args.append("--svg-color=current")
        if self.format == "svg" and title and self.title is not None:
            args.append("--title=" + self.title)
        return args


def check_format(value: str, allowed=FORMATS) -> str:
    """The format named, or OptionError."""
    value = value.strip()
    if value not in allowed:
        raise OptionError("unknown format '%s' (%s)" % (value, ", ".join(allowed)))
    return value


def check_unit(value: str) -> str:
    """The unit length, or OptionError when it is no positive length in mm,
    cm, in or pt."""
    value = value.strip()
    if not _LENGTH.match(value) or float(re.sub(r"[a-z]+$", "", value)) <= 0:
        raise OptionError("unit '%s' is not a length in mm, cm, in or pt" % value)
    return value


def check_flag(value) -> bool:
    """A yes/no attribute: absent or empty means yes, as for a flag."""
    if value is None or value is True:
        return True
    text = str(value).strip().lower()
    if text in ("", "true", "yes", "1", "on", "fit"):
        return True
    if text in ("false", "no", "0", "off"):
        return False
    raise OptionError("fit '%s' is neither true nor false" % value)
