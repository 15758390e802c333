"""The Python-Markdown extension on its own and as a superfences fence, with
the real diagrix."""

import importlib.util
import logging
import os
import unittest

from helpers import ScratchTest, StandIn, diagrix_under_test

try:
    import markdown
except ImportError:  # the shell test fails in CI when it is missing
    markdown = None

from diagrix.fences import opening_attributes

DOCUMENT = """# Charts

```{.diagrix #fig-order caption="Handling an *order* <b>" unit=6mm}
Box
  Start
```

~~~~ diagrix title="Broken one" colour=red stray
Box
Rigth 2
~~~~

```python
print("kept")
```
"""


class OpeningLine(unittest.TestCase):
    def test_reads_the_attributes_the_pandoc_filter_reads(self):
        cases = [
            ('```{.diagrix #fig-a caption="A b" unit=6mm fit=true}', "fig-a", {"caption": "A b", "unit": "6mm", "fit": "true"}, []),
            ("~~~~ diagrix title='T' fit big", None, {"title": "T", "fit": "fit"}, ["big"]),
            ("```diagrix", None, {}, []),
        ]
        for line, identifier, values, stray in cases:
            with self.subTest(line=line):
                found = opening_attributes(line)
                self.assertEqual((found.identifier, found.values, found.stray), (identifier, values, stray))

    def test_leaves_other_fences(self):
        for line in ("```python", "```{.python}", "``` diagrixx", "text ```diagrix"):
            with self.subTest(line=line):
                self.assertIsNone(opening_attributes(line))


@unittest.skipIf(markdown is None, "Python-Markdown is not installed")
class Standalone(ScratchTest):
    def setUp(self):
        super().setUp()
        self.stand_in = StandIn(self.work, diagrix_under_test())

    def convert(self, text, **settings):
        stand_in = self.stand_in
        settings.setdefault("executable", stand_in.path)
        settings.setdefault("new_svg_options", "off")
        with self.assertLogs("diagrix", logging.WARNING) as logs:
            logging.getLogger("diagrix").warning("start")
            html = markdown.markdown(text, extensions=["diagrix.markdown"], extension_configs={"diagrix.markdown": settings})
        return html, logs.output[1:], stand_in

    def test_draws_each_fence_and_names_each_message_by_its_line(self):
        html, logs, _ = self.convert(DOCUMENT, source="charts.md", line_offset=3)
        self.assertEqual(html.count("<svg "), 2)
        self.assertIn('<figure class="diagrix" id="fig-order">', html)
        self.assertIn("<figcaption>Handling an <em>order</em> &lt;b&gt;</figcaption>", html)
        self.assertIn("<title>Handling an order &lt;b&gt;</title>", html)
        self.assertIn("<title>Broken one</title>", html)
        self.assertIn('print("kept")', html.replace("&quot;", '"'))
        self.assertEqual(
            logs,
            [
                "WARNING:diagrix:charts.md:11: diagrix: 'stray' is no attribute (key=value, #id or .class)",
                "WARNING:diagrix:charts.md:11: diagrix: unknown attribute 'colour' (caption, unit, fit, title)",
                "WARNING:diagrix:charts.md:13: diagrix error : can't interpret line 13\n  13 | Rigth 2\n  did you mean 'Right'?\n  text lines of a node begin with a blank or a tab",
            ],
        )

    def test_draws_a_chart_in_the_page_colour(self):
        html, _, _ = self.convert("```diagrix\nBox\n```\n")
        self.assertIn("{ stroke: currentColor }", html)
        self.assertNotIn("@media", html)

    def test_keeps_a_chart_with_a_bad_unit_as_code_and_says_so(self):
        stand_in = self.stand_in
        with self.assertLogs("diagrix", logging.ERROR) as logs:
            html = markdown.markdown(
                "```diagrix unit=3em\nBox\n```\n",
                extensions=["diagrix.markdown"],
                extension_configs={"diagrix.markdown": {"executable": stand_in.path}},
            )
        self.assertIn('class="diagrix diagrix-failed"', html)
        self.assertEqual(logs.output, ["ERROR:diagrix:<markdown>:1: diagrix: unit '3em' is not a length in mm, cm, in or pt"])
        self.assertEqual(stand_in.runs(), [])

    def test_caches_charts_between_documents(self):
        cache = os.path.join(self.work, "cache")
        _, _, stand_in = self.convert(DOCUMENT, cache_dir=cache)
        _, logs, _ = self.convert(DOCUMENT, cache_dir=cache)
        self.assertEqual(len(stand_in.runs()), 2)
        self.assertEqual(len(logs), 3)


@unittest.skipIf(markdown is None, "Python-Markdown is not installed")
class Superfences(ScratchTest):
    def test_draws_a_chart_nested_in_a_list_at_its_line_before_one_at_the_margin(self):
        if importlib.util.find_spec("pymdownx") is None:
            self.skipTest("pymdownx is not installed")
        from diagrix.markdown import fence_format, fence_validator

        stand_in = StandIn(self.work, diagrix_under_test())
        text = (
            "Intro\n\n```diagrix\nBox\nRigth 1\n```\n\n- item\n\n    ```diagrix caption=\"In a list\"\n    Box\n    Rigth 1\n    ```\n"
            "\n```diagrix\nBox\nRigth 1\n```\n"
        )
        fences = [{"name": "diagrix", "class": "diagrix", "format": fence_format, "validator": fence_validator}]
        with self.assertLogs("diagrix", logging.WARNING) as logs:
            html = markdown.markdown(
                text,
                extensions=["diagrix.markdown", "pymdownx.superfences"],
                extension_configs={
                    "diagrix.markdown": {"executable": stand_in.path, "source": "list.md", "new_svg_options": "off"},
                    "pymdownx.superfences": {"custom_fences": fences},
                },
            )
        self.assertIn("<figcaption>In a list</figcaption>", html)
        self.assertEqual(html.count("<svg "), 3)
        self.assertEqual(
            [entry.split(": diagrix")[0] for entry in logs.output],
            ["WARNING:diagrix:list.md:5", "WARNING:diagrix:list.md:17", "WARNING:diagrix:list.md:12"],
        )


if __name__ == "__main__":
    unittest.main()
