"""Chart options checked before they reach diagrix, and the arguments they
become."""

import unittest

from diagrix.options import ChartOptions, OptionError, check_flag, check_format, check_unit


class CheckOptions(unittest.TestCase):
    def test_takes_lengths_diagrix_reads_and_refuses_the_rest(self):
        for good in ("8mm", "0.5in", "22.76pt", ".5cm", "3cm"):
            with self.subTest(unit=good):
                self.assertEqual(check_unit(good), good)
        for bad in ("8", "8em", "-1mm", "0mm", "1mm; touch x", "mm", "1e2mm", ""):
            with self.subTest(unit=bad), self.assertRaises(OptionError):
                check_unit(bad)

    def test_reads_flags_and_formats(self):
        self.assertEqual([check_flag(v) for v in (None, "", "true", "yes", "false", "no", "0")], [True, True, True, True, False, False, False])
        with self.assertRaises(OptionError):
            check_flag("maybe")
        self.assertEqual(check_format("tikz", ("picture", "tikz")), "tikz")
        with self.assertRaisesRegex(OptionError, r"unknown format 'svg' \(picture, tikz\)"):
            check_format("svg", ("picture", "tikz"))


class Arguments(unittest.TestCase):
    def test_passes_each_option_as_one_argument(self):
        options = ChartOptions(format="svg", unit="6mm", fit=True, title="A $x$ 'chart'")
        self.assertEqual(
            options.arguments(svg_color=True, title=True),
            ["-T", "svg", "--unit=6mm", "--fit", "--svg-color=current", "--title=A $x$ 'chart'"],
        )
        self.assertEqual(options.arguments(svg_color=False, title=False), ["-T", "svg", "--unit=6mm", "--fit"])

    def test_gives_latex_formats_no_svg_options(self):
        self.assertEqual(ChartOptions(format="picture", title="t").arguments(True, True), [])
        self.assertEqual(ChartOptions(format="tikz").arguments(True, True), ["-T", "tikz"])


if __name__ == "__main__":
    unittest.main()
