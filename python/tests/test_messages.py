"""diagrix's messages read and placed at the document's lines."""

import unittest

from diagrix.messages import Place, in_document, located, parse_messages


class ParseMessages(unittest.TestCase):
    def test_groups_indented_lines_with_the_message_before_them(self):
        messages = parse_messages(
            "diagrix error : can't interpret line 7\n  7 | Rigth 2 *\n  did you mean 'Right'?\n"
            "diagrix warning : line 3: Box takes a width and a height; '6' alone changes nothing\n"
        )
        self.assertEqual([m.kind for m in messages], ["error", "warning"])
        self.assertEqual([m.chart_line for m in messages], [7, 3])
        self.assertEqual(len(messages[0].lines), 3)

    def test_tells_each_kind_and_line_by_its_first_line(self):
        cases = [
            ("diagrix error - Tag stack empty ", "error", None),
            ("Diagrix warning - illegal Choice aspect ratio", "warning", None),
            ("diagrix warning : line 4, column 9: '%' starts a LaTeX comment", "warning", 4),
            ("diagrix warning : the description ends at the empty line 5; the 2 lines after it are not drawn", "warning", 5),
            ("diagrix warning : line 9: this Box overlaps the Box of line 2", "warning", 9),
            ("diagrix: unknown option '--bogus'", "other", None),
            ("Couldn't open input file x: No such file or directory", "other", None),
        ]
        for text, kind, line in cases:
            with self.subTest(text=text):
                (message,) = parse_messages(text + "\n")
                self.assertEqual((message.kind, message.chart_line), (kind, line))


class InDocument(unittest.TestCase):
    def test_turns_every_line_number_into_the_documents(self):
        (message,) = parse_messages("diagrix error : can't interpret line 3\n  3 | Rigth 2\n  did you mean 'Right'?\n")
        place = Place("index.rst", 31)
        self.assertEqual(in_document(message, place), "diagrix error : can't interpret line 33\n  33 | Rigth 2\n  did you mean 'Right'?")
        self.assertEqual(located(message, place).split("\n")[0], "index.rst:33: diagrix error : can't interpret line 33")

    def test_moves_both_lines_of_an_overlap_and_not_a_count_of_lines(self):
        (overlap,) = parse_messages("diagrix warning : line 9: this Box overlaps the Box of line 2\n")
        (ending,) = parse_messages("diagrix warning : the description ends at the empty line 5; the 2 lines after it are not drawn\n")
        place = Place("page.md", 11)
        self.assertEqual(in_document(overlap, place), "diagrix warning : line 19: this Box overlaps the Box of line 12")
        self.assertEqual(in_document(ending, place), "diagrix warning : the description ends at the empty line 15; the 2 lines after it are not drawn")

    def test_places_a_message_without_a_line_at_the_first_line(self):
        (message,) = parse_messages("diagrix error - Tag stack empty \n")
        self.assertEqual(located(message, Place("a.md", 8)), "a.md:8: diagrix error - Tag stack empty ")


if __name__ == "__main__":
    unittest.main()
