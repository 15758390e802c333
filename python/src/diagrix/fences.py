"""Fenced diagrix blocks in Markdown: the opening line's attributes, as the
pandoc filter reads them (`caption`, `unit`, `fit`, `title`, `#id`)."""

import re
from dataclasses import dataclass, field
from typing import Dict, List, Optional

# The opening line of a fence: ```diagrix key=value ... or ```{.diagrix ...}.
OPENING = re.compile(
    r"^(?P<indent>[ \t]*)(?P<fence>`{3,}|~{3,})[ \t]*"
    r"(?:\{(?P<braced>[^}\n]*)\}|(?P<lang>[^\s`{]+)(?P<rest>[^`\n]*))[ \t]*$"
)

_TOKEN = re.compile(
    r"""(?P<key>[\w:-]+)=(?:"(?P<dq>[^"]*)"|'(?P<sq>[^']*)'|(?P<bare>[^\s"']+))"""
    r"""|\#(?P<id>[^\s"'#.]+)|\.(?P<cls>[\w-]+)|(?P<word>\S+)"""
)

# The attributes a diagrix fence takes; `format` is the pandoc filter's
# LaTeX format, which HTML does not use.
KNOWN = ("caption", "unit", "fit", "title", "format")


@dataclass
class FenceAttributes:
    """What the opening line of a fence says."""

    language: str = ""
    # The fence's backticks or tildes.
    fence: str = "```"
    identifier: Optional[str] = None
    classes: List[str] = field(default_factory=list)
    values: Dict[str, str] = field(default_factory=dict)
    # Words that are no key=value pair, #id or .class.
    stray: List[str] = field(default_factory=list)


def parse_attributes(text: str, braced: bool) -> FenceAttributes:
    """Reads `key=value`, `#id` and `.class` words; in braces the first
    class is the language."""
    found = FenceAttributes()
    for token in _TOKEN.finditer(text):
        if token.group("key"):
            value = token.group("dq")
            if value is None:
                value = token.group("sq")
            if value is None:
                value = token.group("bare")
            found.values[token.group("key")] = value
        elif token.group("id"):
            found.identifier = token.group("id")
        elif token.group("cls"):
            found.classes.append(token.group("cls"))
        elif token.group("word") == "fit":
            # A bare flag, as superfences reads one: fit=fit.
            found.values["fit"] = "fit"
        else:
            found.stray.append(token.group("word"))
    if braced and found.classes:
        found.language = found.classes.pop(0)
    return found


def opening_attributes(line: str) -> Optional[FenceAttributes]:
    """The attributes of a diagrix fence's opening line, or None when the
    line opens no diagrix fence."""
    match = OPENING.match(line)
    if match is None:
        return None
    if match.group("braced") is not None:
        found = parse_attributes(match.group("braced"), True)
    else:
        found = parse_attributes(match.group("rest") or "", False)
        found.language = match.group("lang")
    found.fence = match.group("fence")
    return found if found.language == "diagrix" else None


def closes(line: str, fence: str) -> bool:
    """True when `line` closes a fence opened by `fence`."""
    stripped = line.strip()
    return len(stripped) >= len(fence) and set(stripped) == {fence[0]}
