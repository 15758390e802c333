"""diagrix's messages, read from its standard error and placed at the lines
of the document that holds the description."""

import re
from dataclasses import dataclass, field
from typing import List, Optional

# "line N" wherever a message names a line of the description.
_LINE = re.compile(r"\bline (\d+)\b")
# The quoted line under "can't interpret line N": "  N | text".
_QUOTE = re.compile(r"^(\s+)(\d+)( \| )")


@dataclass
class Message:
    """One message of diagrix with its continuation lines."""

    kind: str  # "error", "warning" or "other" (usage errors and failures)
    lines: List[str] = field(default_factory=list)
    # The first line of the description the message names, or None.
    chart_line: Optional[int] = None

    @property
    def text(self) -> str:
        """The message as diagrix wrote it, its lines joined."""
        return "\n".join(self.lines)


def _kind(first_line: str) -> str:
    """The kind of message a first line begins."""
    head = first_line.lower()
    if head.startswith("diagrix error"):
        return "error"
    if head.startswith("diagrix warning"):
        return "warning"
    return "other"


def parse_messages(stderr: str) -> List[Message]:
    """Splits diagrix's standard error into messages; an indented line
    continues the message before it."""
    messages: List[Message] = []
    for line in stderr.splitlines():
        if not line.strip():
            continue
        if line[0] in " \t" and messages:
            messages[-1].lines.append(line)
            continue
        found = _LINE.search(line)
        messages.append(Message(_kind(line), [line], int(found.group(1)) if found else None))
    return messages


@dataclass
class Place:
    """Where a description stands: its file and the file's line that holds
    the description's line 1."""

    source: str
    first_line: int

    def line_of(self, chart_line: Optional[int]) -> int:
        """The file's line for a line of the description (the first line
        when the message names none)."""
        return self.first_line + (chart_line - 1 if chart_line else 0)


def in_document(message: Message, place: Place) -> str:
    """The message's text with each line number of the description turned
    into the line of the file that holds it."""
    out = []
    for line in message.lines:
        quoted = _QUOTE.match(line)
        if quoted:
            number = place.line_of(int(quoted.group(2)))
            line = quoted.group(1) + str(number) + quoted.group(3) + line[quoted.end():]
        else:
            line = _LINE.sub(lambda m: "line %d" % place.line_of(int(m.group(1))), line)
        out.append(line)
    return "\n".join(out)


def located(message: Message, place: Place) -> str:
    """The message as "FILE:LINE: MESSAGE", as compilers write theirs."""
    return "%s:%d: %s" % (place.source, place.line_of(message.chart_line), in_document(message, place))
