"""Self-test of the evidence tool's alignment and classification:
python3 -m unittest discover -s tools/vfp_evidence"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import evidence_align as align  # noqa: E402
import evidence_codes as codes  # noqa: E402
import evidence_sources as sources  # noqa: E402


def pair(source, output):
    return [(m, w) for m, _, w, _ in align.pair_markers(align.normalise(source),
                                                         align.normalise(output))]


class PairMarkers(unittest.TestCase):
    CASES = [
        # (source line, output line, expected source words per marker)
        ('IF GETWORDCOUNT(m.laFuncs[m.xj]) = 1',
         'IF !_err=0xEAED_?(M.LAFUNCS(M.XJ))=1', ['GETWORDCOUNT']),
        ('TEXT TO lcHeader TEXTMERGE NOSHOW PRETEXT 2',
         'TEXT TO LCHEADER !_err=0x60_?-[4D 28 28 60]  !_err=0xCE_?-[4D 28 60 CE]  '
         '!_err=0xC3_?-[4D 28 CE C3] 2', ['TEXTMERGE', 'NOSHOW', 'PRETEXT']),
        # The compiled order differs from the source's: the words left over
        # on the whole line pair up in order.
        ('TEXT TO lcHeader ADDITIVE TEXTMERGE NOSHOW PRETEXT 2',
         'TEXT TO LCHEADER !_err=0x60_?-[4D 28 28 60]  !_err=0xCE_?-[4D 28 60 CE]  ADDITIVE '
         '!_err=0xC3_?-[4D 28 01 C3] 2', ['TEXTMERGE', 'NOSHOW', 'PRETEXT']),
        # An output word the source lacks (a wrong word) leaves the markers
        # unpaired rather than paired wrongly.
        ('TEXT TO tcValue TEXTMERGE NOSHOW FLAGS 1 PRETEXT 1+2',
         'TEXT TO TCVALUE !_err=0x60_?-[4D 28 28 60]  !_err=0xCE_?-[4D 28 60 CE]  '
         '!_err=0xC3_?-[4D 28 CE C3] 03 RECYCLE 1', [None, None, None]),
        # A name the output quotes still meets the bare source name.
        ("LOCAL loCnv AS c_foxbin2prg OF 'FOXBIN2PRG.PRG'",
         "LOCAL LOCNV AS 'C_FOXBIN2PRG' !_err=0xC3_?-[AE 51 51 C3] 'FOXBIN2PRG.PRG'", ['OF']),
        ('CATCH TO loEx', '!_err=0xBB_? TO LOEX 745', ['CATCH']),
    ]

    def test_cases(self):
        for source, output, words in self.CASES:
            with self.subTest(source=source):
                self.assertEqual([w for _, w in pair(source, output)], words)


class AlignLines(unittest.TestCase):
    def test_a_bare_marker_is_paired_only_at_its_own_place(self):
        src = [align.normalise(x) for x in ['X = 1', 'TRY', 'Y = 2', 'ENDTRY', 'Z = 3']]
        out = [align.normalise(x) for x in
               ['X = 1', '!_err=0xBA_? 354', 'Y = 2', '!_err=0xBE_?', 'Z = 3']]
        pairs, matched = align.align_lines(src, out)
        self.assertEqual(pairs, {1: 1, 3: 3})
        self.assertEqual(matched, 3)

    def test_no_pairing_with_an_unrelated_line(self):
        src = [align.normalise(x) for x in ['X = 1', 'ENDPROC', 'PROCEDURE B']]
        out = [align.normalise(x) for x in ['X = 1', '!_err=0xBA_? 354', 'Q = 5', 'ENDPROC']]
        pairs, _ = align.align_lines(src, out)
        self.assertEqual(pairs, {1: None})

    def test_continuation_and_comments(self):
        text = '* note\nx = 1 && why\ny = a + ;\n  b\n#DEFINE K 1\n'
        self.assertEqual([align.normalise(t) for _, t, _ in align.logical_lines(text)],
                         ['X = 1', 'Y = A + B'])

    def test_listing_is_taken_apart(self):
        text = ' TRY 1 \xfeBAF905\xfe\r\n'
        self.assertEqual(align.logical_lines(text, output=True), [(1, 'TRY 1', 'BAF905')])


class Classify(unittest.TestCase):
    def code(self, line, listing=''):
        toks = align.tokens(align.normalise(line))
        for i, (kind, tok) in enumerate(toks):
            if kind in ('marker', 'err'):
                nxt = toks[i + 1][1] if i + 1 < len(toks) else ''
                return codes.classify(tok, nxt, i, toks, listing).text()

    def test_tables(self):
        cases = [
            ('!_err=0xBA_? 754', 'BAF905', 'KeyWordS BA'),
            ('SET !_err=0x94_? OFF', '4794', 'SetArgVFP 94'),
            ('X = !_err=0xEAEE_?(A, 1)', '', 'SysFunVFP_ EE'),
            ('X = !_err=0x4D_?(A)', '', 'SysFunVFP 4D'),
            ('USE (!_err=0x4D_?)', '51FCED4DFD', 'SysVarVFP 4D'),
            ('X = !_err=0x21_?', '54F7X10FCEC21FD', 'SysOptVFP_50 21'),
            ('TEXT TO X !_err=0x60_?-[4D 28 28 60]', '', 'clause 4D 28 28 60'),
            ('X = (0066-ERROR)', '', 'error 00 66'),
            ('SELECT * FROM T INTO CURSOR C !_err=0xD7_?', '6F000E', 'KeyW2_VFP 6F D7'),
        ]
        for line, listing, expected in cases:
            with self.subTest(line=line):
                self.assertEqual(self.code(line, listing), expected)

    def test_words_agree_when_one_abbreviates_the_other(self):
        self.assertEqual(codes.merge_words(['NOSHOW', 'NOSH', 'NOSHOW']), {'NOSHOW': 3})
        self.assertEqual(codes.merge_words(['OF', 'O']), {'OF': 1, 'O': 1})

    def test_prefix_1a_pairs_only_when_counts_agree(self):
        base = {'UPPER', 'ADDBS'}
        got = codes.prefix_1a_codes("TCTYPE = UPPER ( EVL ( TCTYPE , '' ) )",
                                    '54F7TCTYPE10FC4343F7TCTYPEFB00001A0C66FD', base)
        self.assertEqual([(c.text(), w) for c, w in got], [('SysFun1A 0C', 'EVL')])
        self.assertEqual(codes.prefix_1a_codes('X = EVL(A, ICASE(B, 1))', '1A0C', base), [])


class Generation(unittest.TestCase):
    def test_names(self):
        cases = [
            ('VFP 9 (VFPX)', '9.0'),
            ('VFP 6-9 header (0x20); EXE in same project is VFP 7', '7.0'),
            ('VFP 6-9 form with OBJCODE (project EXEs are VFP 8 and 9)', '9.0'),
            ('embedded app @8192 hdr fef2ff2002a9; runtime VFP7R.DLL', '7.0'),
            ('VFP 6-9 header (0x20); exact version unknown', ''),
            ('VFP 5.0', ''),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(sources.generation_of(text), expected)


if __name__ == '__main__':
    unittest.main()
