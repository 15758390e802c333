"""The converter runs the real diagrix once per chart and keeps results in
its cache."""

import os
import time
import unittest

from diagrix.convert import Converter, DiagrixFailure
from diagrix.options import ChartOptions

from helpers import ScratchTest, StandIn, diagrix_under_test

SVG = ChartOptions(format="svg")


class Convert(ScratchTest):
    def setUp(self):
        super().setUp()
        self.stand_in = StandIn(self.work, diagrix_under_test())
        self.cache = os.path.join(self.work, "cache")
        self.converter = Converter(self.stand_in.path, self.cache, "off")

    def test_writes_the_chart_and_reads_the_messages(self):
        good = self.converter.convert("Box\n  Start\n", SVG)
        broken = self.converter.convert("Box\nRigth 2\n", ChartOptions(format="tikz"))
        self.assertEqual((good.status, good.messages), (0, []))
        self.assertTrue(good.output.startswith("<?xml"))
        self.assertEqual(broken.status, 2)
        self.assertEqual(broken.messages[0].text, "diagrix error : can't interpret line 2\n  2 | Rigth 2\n  did you mean 'Right'?\n  text lines of a node begin with a blank or a tab")
        self.assertIn("tikzpicture", broken.output)

    def test_converts_an_unchanged_chart_once(self):
        first = self.converter.convert("Box\nRigth 2\n", SVG)
        again = Converter(self.stand_in.path, self.cache, "off").convert("Box\nRigth 2", SVG)
        self.assertEqual(self.stand_in.runs(), ["-T svg"])
        self.assertTrue(again.from_cache)
        self.assertEqual((again.output, again.status, [m.text for m in again.messages]), (first.output, first.status, [m.text for m in first.messages]))

    def test_converts_again_when_options_description_or_executable_change(self):
        self.converter.convert("Box\n", SVG)
        self.converter.convert("Box\n", ChartOptions(format="svg", unit="6mm"))
        self.converter.convert("Oval\n", SVG)
        later = time.time() + 5
        os.utime(self.stand_in.path, (later, later))
        Converter(self.stand_in.path, self.cache, "off").convert("Box\n", SVG)
        self.assertEqual(self.stand_in.runs(), ["-T svg", "-T svg --unit=6mm", "-T svg", "-T svg"])

    def test_converts_again_past_a_damaged_cache_entry(self):
        self.converter.convert("Box\n", SVG)
        for name in os.listdir(self.cache):
            with open(os.path.join(self.cache, name), "w") as file:
                file.write("{not json")
        result = Converter(self.stand_in.path, self.cache, "off").convert("Box\n", SVG)
        self.assertFalse(result.from_cache)
        self.assertEqual(len(self.stand_in.runs()), 2)

    def test_reports_a_failure_and_keeps_nothing_of_it(self):
        for _ in range(2):
            with self.assertRaisesRegex(DiagrixFailure, "unit length '99999cm' is longer than TeX's largest length"):
                self.converter.convert("Box\n", ChartOptions(format="svg", unit="99999cm"))
        self.assertEqual(len(self.stand_in.runs()), 2)
        self.assertEqual(self.converter.failures, 2)
        self.assertEqual([n for n in os.listdir(self.cache) if not n.startswith(".")] if os.path.isdir(self.cache) else [], [])


class Executable(ScratchTest):
    def test_names_a_missing_executable(self):
        for name, text in (("no-such-diagrix", "no executable 'no-such-diagrix' on the PATH"),
                           (os.path.join(self.work, "missing"), "is not an executable file")):
            with self.subTest(name=name), self.assertRaisesRegex(DiagrixFailure, text):
                Converter(name).convert("Box\n", SVG)

    def test_passes_svg_colour_and_title_only_where_diagrix_has_them(self):
        real = diagrix_under_test()
        plain = StandIn(self.work, real, help_text="  -T, --format=FORMAT")
        os.makedirs(os.path.join(self.work, "new"))
        newer = StandIn(os.path.join(self.work, "new"), real, help_text="  --svg-color=current  --title=TEXT")
        options = ChartOptions(format="svg", title="Order")
        self.assertEqual(Converter(plain.path).arguments(options), ["-T", "svg"])
        self.assertEqual(Converter(newer.path).arguments(options), ["-T", "svg", "--svg-color=current", "--title=Order"])
        self.assertEqual(Converter(newer.path, new_svg_options="off").arguments(options), ["-T", "svg"])
        self.assertEqual(Converter(plain.path, new_svg_options="on").arguments(options), ["-T", "svg", "--svg-color=current", "--title=Order"])


if __name__ == "__main__":
    unittest.main()
