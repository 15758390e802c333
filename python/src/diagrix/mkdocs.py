"""The MkDocs plugin `diagrix`: draws ```diagrix fences with one converter
and one cache for the whole site, names each page and line in messages
(so `mkdocs build --strict` stops on them), and fails the build when a
chart could not be drawn.

    plugins:
      - diagrix
    markdown_extensions:
      - pymdownx.superfences:
          custom_fences:
            - name: diagrix
              class: diagrix
              format: !!python/name:diagrix.markdown.fence_format
              validator: !!python/name:diagrix.markdown.fence_validator

The custom fence is needed only for charts inside other blocks (lists,
admonitions, tabs); the plugin loads `diagrix.markdown`, which draws the
others."""

import logging
import os

from mkdocs.config import config_options
from mkdocs.exceptions import PluginError
from mkdocs.plugins import BasePlugin

from .convert import Converter

EXTENSION = "diagrix.markdown"
LOGGER = "mkdocs.plugins.diagrix"


def front_matter_lines(path: str, markdown: str) -> int:
    """The lines of the page's file before its Markdown text (the front
    matter MkDocs took off); 0 when the text is not found in the file."""
    try:
        with open(path, encoding="utf-8-sig") as file:
            raw = file.read().replace("\r\n", "\n")
    except OSError:
        return 0
    start = raw.find(markdown[:200]) if markdown else -1
    return raw.count("\n", 0, start) if start > 0 else 0


class DiagrixPlugin(BasePlugin):
    """Gives the Markdown extension the site's converter and each page's
    name and first line."""

    config_scheme = (
        ("executable", config_options.Type(str, default="")),
        ("cache_dir", config_options.Type(str, default=".cache/diagrix")),
        ("new_svg_options", config_options.Choice(("auto", "on", "off"), default="auto")),
    )

    def on_config(self, config):
        """Makes the converter and loads the extension with it."""
        base = os.path.dirname(os.path.abspath(config.config_file_path or "mkdocs.yml"))
        cache = os.path.join(base, self.config["cache_dir"]) if self.config["cache_dir"] else None
        self.converter = Converter(self.config["executable"] or None, cache, self.config["new_svg_options"])
        if EXTENSION not in config["markdown_extensions"]:
            config["markdown_extensions"].append(EXTENSION)
        settings = config["mdx_configs"].setdefault(EXTENSION, {})
        settings.update(converter=self.converter, logger=LOGGER)
        return config

    def on_page_markdown(self, markdown, page, config, files):
        """Tells the extension which page comes and where its text starts."""
        settings = config["mdx_configs"][EXTENSION]
        settings["source"] = page.file.src_path
        settings["line_offset"] = front_matter_lines(page.file.abs_src_path, markdown)
        return markdown

    def on_post_build(self, config):
        """Says how many charts were converted; fails when one was not drawn."""
        logging.getLogger(LOGGER).info(
            "diagrix: %d chart(s) converted, %d from the cache", self.converter.runs, self.converter.hits
        )
        if self.converter.failures:
            raise PluginError("diagrix drew %d chart(s) not at all; see the errors above" % self.converter.failures)
