"""Self-test of the evidence tool's alignment and classification:
python3 -m unittest discover -s tools/vfp_evidence"""
import os
import shutil
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import evidence_align as align  # noqa: E402
import evidence_codes as codes  # noqa: E402
import evidence_sources as sources  # noqa: E402
import evidence_tables as tables  # noqa: E402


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


class ExactLine(unittest.TestCase):
    CASES = [
        # (source line, output line, expected)
        ('SET VARCHARMAPPING ON', 'SET !_err=0x95_? ON', True),
        ('_INCSEEK = 2', '!_err=0x50_? = 2', True),
        ('IF GETWORDCOUNT(m.laFuncs[m.xj]) = 1', 'IF !_err=0xEAED_?(M.LAFUNCS(M.XJ))=1', True),
        # The compiler folds a constant expression into its value.
        ("XMLTOCURSOR(GETFILE(), 'c', 4+512+8192)", "!_err=0x1A02_?(GETFILE(), 'c', 8708)", True),
        ("X = F(0+8+16+512)", "X = !_err=0x1A01_?(537)", False),
        # A word plus its own clause: the clause's argument follows the marker.
        ('TEXT TO lcX NOSHOW', 'TEXT TO LCX !_err=0xCE_?-[4D 28 28 CE]', True),
        # Any other difference, however small, is not exact.
        ('BINDEVENT(_SCREEN.hWnd, 0x031A, THIS, "x")',
         "!_err=0x1A04_?(_SCREEN.HWND, 794, THIS, 'x')", False),
        ('TEXT TO lcX ADDITIVE NOSHOW', 'TEXT TO LCX !_err=0xCE_?-[4D 28 28 CE] ADDITIVE', False),
        ("X = F('1')", 'X = !_err=0xEAE7_?(1)', False),
        ('X = ATAGINFO(a)', 'Y = !_err=0xEAE7_?(A)', False),
    ]

    def test_cases(self):
        for source, output, expected in self.CASES:
            with self.subTest(source=source):
                s, o = align.normalise(source), align.normalise(output)
                words = [w for _, _, w, _ in align.pair_markers(s, o)]
                self.assertEqual(align.exact_line(s, o, words), expected)

    def test_an_unpaired_marker_is_never_exact(self):
        self.assertFalse(align.exact_line('SET X ON', 'SET !_ERR=0X95_? ON', [None]))
        self.assertFalse(align.exact_line('SET X ON', 'SET X ON', []))


def occurrence(word, line, exact=False, code=codes.Code('SetArgVFP', (0x95,))):
    return codes.Occurrence(code, word, '9.0', 'a.fxp', 'a.prg:%d' % line, '', '', ('d', line),
                            exact)


class Verdict(unittest.TestCase):
    def test_verdicts(self):
        cases = [
            ('two agreeing', [occurrence('W', 1), occurrence('W', 2)], 'W', codes.ESTABLISHED),
            ('one exact', [occurrence('W', 1, exact=True)], 'W', codes.ESTABLISHED_EXACT),
            ('one, not exact', [occurrence('W', 1)], None,
             'only 1 independent occurrence(s), none exact'),
            # Copies of one source line count once, exact or not.
            ('one line twice', [occurrence('W', 1), occurrence('W', 1)], None,
             'only 1 independent occurrence(s), none exact'),
            ('exact but contradicted', [occurrence('W', 1, exact=True), occurrence('V', 2)], None,
             'contradicting evidence'),
            ('none paired', [occurrence('', 1)], None,
             'no occurrence could be paired with a source word'),
        ]
        for what, occ, word, reason in cases:
            with self.subTest(what=what):
                got = codes.verdict(occ)
                self.assertEqual((got[0], got[1]), (word, reason))

    def test_the_exact_verdict_can_be_switched_off(self):
        self.assertIsNone(codes.verdict([occurrence('W', 1, exact=True)], exact=False)[0])

    def test_second_function_page(self):
        toks = align.tokens(align.normalise('X = !_err=0x1A0E_?(A, 1, 2)'))
        self.assertEqual(codes.classify(toks[2][1], '(', 2, toks, '').text(), 'SysFun1A 0E')


def table_bytes(records, objname=True):
    """A Visual FoxPro table (first byte 0x30) with memo fields OBJCODE and
    METHODS (and OBJNAME), and its memo file with blocks of 64 bytes.
    records: [(objcode bytes, methods text)]."""
    names = (['OBJNAME'] if objname else []) + ['METHODS', 'OBJCODE']
    memo = bytearray(512)
    memo[6:8] = struct.pack('>H', 64)

    def block(data):
        if not data:
            return 0
        n = len(memo) // 64
        memo.extend(struct.pack('>II', 1, len(data)) + data)
        memo.extend(b'\0' * (-len(memo) % 64))
        return n

    header = 32 + 32 * len(names) + 1 + 263
    width = 1 + 4 * len(names)
    table = bytearray(struct.pack('<BBBBIHH', 0x30, 1, 1, 1, len(records), header, width))
    table.extend(b'\0' * 20)
    for i, name in enumerate(names):
        table.extend(name.encode().ljust(11, b'\0') + b'M' + struct.pack('<I', 1 + 4 * i) +
                     bytes([4, 0]) + b'\0' * 14)
    table.extend(b'\x0d' + b'\0' * 263)
    for k, (code, methods) in enumerate(records):
        values = ([b'Obj%d' % k] if objname else []) + [methods.encode(), code]
        table.extend(b' ' + b''.join(struct.pack('<I', block(v)) for v in values))
    return bytes(table), bytes(memo)


class MethodsPairs(unittest.TestCase):
    def write(self, records, memo_ext='.SCT', **kw):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        table, memo = table_bytes(records, **kw)
        path = os.path.join(folder, 'f.scx')
        with open(path, 'wb') as f:
            f.write(table)
        if memo_ext:
            with open(os.path.join(folder, 'f' + memo_ext), 'wb') as f:
                f.write(memo)
        return path

    LATER = b'\xfe\xf2\xff\x20\x02\x01rest'
    FIVE = b'\xfe\xf2\xff\x1f\x02\x01rest'

    def test_later_memos_with_their_methods(self):
        path = self.write([(self.LATER, 'PROCEDURE Init\r\nENDPROC'), (b'', ''),
                           (self.FIVE, 'PROCEDURE Click'), (self.LATER, '')])
        got = tables.methods_pairs(path)
        self.assertEqual([(p.record, p.name, p.objcode, p.methods) for p in got],
                         [(1, 'Obj0', self.LATER, 'PROCEDURE Init\r\nENDPROC')])
        self.assertEqual([p.record for p in tables.methods_pairs(path, 0x1F)], [3])

    def test_memo_file_in_lower_case_and_no_objname(self):
        path = self.write([(self.LATER, 'X = 1')], memo_ext='.sct', objname=False)
        self.assertEqual([(p.name, p.methods) for p in tables.methods_pairs(path)], [('', 'X = 1')])

    def test_missing_memo_file_or_not_a_table(self):
        self.assertEqual(tables.methods_pairs(self.write([(self.LATER, 'X')], memo_ext=None)), [])
        path = self.write([(self.LATER, 'X')])
        with open(path, 'r+b') as f:
            f.write(b'\x03')
        self.assertEqual(tables.methods_pairs(path), [])

    def test_truncated_table_stops_at_its_end(self):
        path = self.write([(self.LATER, 'X = 1'), (self.LATER, 'Y = 2')])
        with open(path, 'r+b') as f:
            f.truncate(os.path.getsize(path) - 3)
        self.assertEqual([p.methods for p in tables.methods_pairs(path)], ['X = 1'])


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
