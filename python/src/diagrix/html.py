"""diagrix's SVG made into a figure of an HTML page."""

import html
import re
from typing import Optional

_PROLOGUE = re.compile(r"^\s*<\?xml[^>]*\?>\s*")
_ROOT_CLASS = re.compile(r'<svg\b[^>]*\bclass="(diagrix-[0-9a-f]+)"')
_STYLE = re.compile(r"<style\b[^>]*>.*?</style>", re.S)
_ROOT_OPEN = re.compile(r"<svg\b[^>]*>")
_TITLE = re.compile(r"^(\s*)<title>.*?</title>", re.S)


def page_colours(svg: str) -> str:
    """The chart drawn in the page's text colour (currentColor) with no
    media query, for a diagrix that has no --svg-color=current yet: the
    chart's own style sheet is replaced by rules, scoped to the chart's
    class, that override its black strokes and fills."""
    root = _ROOT_CLASS.search(svg)
    if root is None:
        return svg
    scope = "svg." + root.group(1)
    rules = (
        '<style type="text/css">\n'
        "%s { stroke: currentColor }\n"
        "%s .t, %s .h { fill: currentColor }\n"
        "</style>" % (scope, scope, scope)
    )
    return _STYLE.sub(lambda m: rules, svg, count=1)


def with_title(svg: str, title: str) -> str:
    """The SVG with `title` as its <title>, the first child of the root
    (replacing one diagrix wrote), for a diagrix that has no --title yet."""
    opening = _ROOT_OPEN.search(svg)
    if opening is None:
        return svg
    element = "<title>%s</title>" % html.escape(title, quote=False)
    rest = svg[opening.end():]
    replaced, count = _TITLE.subn(lambda m: m.group(1) + element, rest, count=1)
    if count == 0:
        replaced = "\n" + element + rest
    return svg[: opening.end()] + replaced


def inline_svg(svg: str) -> str:
    """The SVG as an element of a page: without its XML declaration and the
    comment after it."""
    svg = _PROLOGUE.sub("", svg)
    return re.sub(r"^\s*<!--.*?-->\s*", "", svg, count=1, flags=re.S)


def figure(svg: str, caption_html: Optional[str] = None, identifier: Optional[str] = None, classes: str = "diagrix") -> str:
    """The chart as <figure>, with <figcaption> when there is a caption."""
    attributes = ' class="%s"' % html.escape(classes)
    if identifier:
        attributes += ' id="%s"' % html.escape(identifier)
    out = "<figure%s>\n%s" % (attributes, inline_svg(svg).rstrip("\n"))
    if caption_html:
        out += "\n<figcaption>%s</figcaption>" % caption_html
    return out + "\n</figure>"


def placeholder(description: str, problem: str, identifier: Optional[str] = None) -> str:
    """What stands in a page for a chart diagrix did not draw: the
    description as code and what went wrong."""
    attributes = ' class="diagrix diagrix-failed"'
    if identifier:
        attributes += ' id="%s"' % html.escape(identifier)
    return '<figure%s>\n<pre><code>%s</code></pre>\n<figcaption>%s</figcaption>\n</figure>' % (
        attributes,
        html.escape(description),
        html.escape(problem),
    )
