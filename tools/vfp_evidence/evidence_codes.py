"""What an unknown-code marker stands for, and the evidence gathered per code.

A marker's table follows from the marker and its place:
  "!_err=0x..._?-[C F Q K]"   a clause code K of command C (first clause F,
                              previous clause Q): the clause tables
  "!_err=0xEAxx_?"            a two-byte function code: SysFunVFP_
  "!_err=0x1Axx_?"            a function of the second two-byte page: SysFun1A
  "!_err=0xNN_?" before "("   a one-byte function code: SysFunVFP
  "!_err=0xNN_?" as the first word, when the line's code listing starts
                              with that byte: a command code (KeyWordS)
  "SET !_err=0xNN_?"          a SET argument (SetArgVFP)
  "!_err=0xNN_?" in a SELECT  a SELECT clause (KeyW2_VFP by 0x6F and the
                              code)
  "!_err=0xNN_?" elsewhere    a system variable (token 0xED/0xE1 in the
                              listing: SysVarVFP) or a system menu name
                              (token 0xEC: SysOptVFP_50)
  "(NNNN-ERROR)"              a function met without an argument list: no
                              table can explain it
"""
import re
from collections import defaultdict
from dataclasses import dataclass

from evidence_align import ERROR_MARKER, MARKER

# Commands whose clause words depend on the first clause (the SET argument,
# the kind of object a DEFINE makes): their words go by (C, F, K).
FIRST_CLAUSE_COMMANDS = (0x47, 0x73)


@dataclass(frozen=True)
class Code:
    table: str   # keyword table name, 'clause', 'error' or 'unknown'
    key: tuple   # key bytes (for 'clause': C, F, Q, K)

    def text(self):
        return '%s %s' % (self.table, ' '.join('%02X' % b for b in self.key))


def classify(marker, next_token, index, line_tokens, listing):
    """The Code a marker token stands for."""
    m = ERROR_MARKER.fullmatch(marker)
    if m:
        return Code('error', (int(m.group(1), 16) >> 8, int(m.group(1), 16) & 0xFF))
    m = MARKER.fullmatch(marker)
    code = int(m.group(1), 16)
    if m.group(2):
        return Code('clause', tuple(int(m.group(i), 16) for i in range(2, 6)))
    if code > 0xFF:
        if 0xEA00 <= code <= 0xEAF5:
            return Code('SysFunVFP_', (code & 0xFF,))
        if 0x1A00 <= code <= 0x1AFF:
            return Code('SysFun1A', (code & 0xFF,))
        return Code('unknown', (code >> 8, code & 0xFF))
    if next_token == '(':
        return Code('SysFunVFP', (code,))
    hexcode = '%02X' % code
    codes = re.sub(r'\s', '', listing)
    if index == 0 and codes.startswith(hexcode):
        return Code('KeyWordS', (code,))
    if index == 1 and line_tokens[0][1] == 'SET' and codes.startswith('47' + hexcode):
        return Code('SetArgVFP', (code,))
    if line_tokens[0][1] == 'SELECT' and codes.startswith('6F'):
        # The SELECT renderer names a clause by (0x6F, code) in KeyW2_VFP,
        # else by the code alone, and writes no context after a miss.
        return Code('KeyW2_VFP', (0x6F, code))
    var = codes.count('ED' + hexcode) + codes.count('E1' + hexcode)
    opt = codes.count('EC' + hexcode)
    if var and not opt:
        return Code('SysVarVFP', (code,))
    if opt and not var:
        return Code('SysOptVFP_50', (code,))
    return Code('unknown', (code,))


@dataclass
class Occurrence:
    code: Code
    word: str           # the source word, or '' when none could be paired
    generation: str
    where: str          # compiled file (and module)
    source: str         # source file:line
    source_text: str
    output_text: str
    identity: tuple     # (source content digest, source line): copies count once
    exact: bool = False  # the output line is the source line but for its markers


def same_word(a, b):
    """Source words agree when equal or one abbreviates the other (at least
    four characters, as FoxPro accepts)."""
    if a == b:
        return True
    short, long_ = sorted((a, b), key=len)
    return len(short) >= 4 and long_.startswith(short)


def merge_words(words):
    """Groups words that agree; each group is named by its longest word.
    Returns {word: count}."""
    groups = []
    for w in words:
        for g in groups:
            if all(same_word(w, x) for x in g):
                g.append(w)
                break
        else:
            groups.append([w])
    return {max(g, key=len): len(g) for g in groups}


def independent(occurrences):
    """The occurrences with distinct identities."""
    seen, result = set(), []
    for o in occurrences:
        if o.identity not in seen:
            seen.add(o.identity)
            result.append(o)
    return result


def proposed_key(code):
    """The table and key a clause code is best kept under: KeyW2 by
    (C, K), or KeyW3 by (C, F, K) for the commands whose clause words
    depend on their first clause."""
    c, f, q, k = code.key
    if c in FIRST_CLAUSE_COMMANDS and f != k:
        return Code('KeyW3_VFP', (c, f, k))
    return Code('KeyW2_VFP', (c, k))


def group(occurrences):
    """Occurrences grouped by the table key they would be kept under.
    Clause keys whose (C, K) group disagrees on the word are split by F
    (KeyW3) and, when that still disagrees, by F and Q (KeyW4)."""
    by_key = defaultdict(list)
    for o in occurrences:
        if o.code.table != 'clause':
            by_key[o.code].append(o)
            continue
        by_key[proposed_key(o.code)].append(o)
    for key in [k for k in by_key if k.table == 'KeyW2_VFP']:
        words = merge_words(o.word for o in by_key[key] if o.word)
        if len(words) > 1:
            for o in by_key.pop(key):
                c, f, q, k = o.code.key
                by_key[Code('KeyW3_VFP', (c, f, k))].append(o)
    for key in [k for k in by_key if k.table == 'KeyW3_VFP']:
        words = merge_words(o.word for o in by_key[key] if o.word)
        if len(words) > 1:
            for o in by_key.pop(key):
                by_key[Code('KeyW4_VFP', o.code.key)].append(o)
    return by_key


GENERATION_ORDER = ('7.0', '8.0', '9.0')


def earliest_generation(occurrences):
    gens = sorted({o.generation for o in occurrences if o.generation},
                  key=GENERATION_ORDER.index)
    return gens[0] if gens else ''


ESTABLISHED = 'established'
ESTABLISHED_EXACT = 'established by one exact occurrence'


def verdict(occurrences, minimum=2, exact=True):
    """(established word or None, reason, agreeing count, disagreeing
    {word: count}) for the occurrences of one key.

    A code is established by `minimum` independent occurrences that agree
    and none that contradicts it; with `exact`, also by a single occurrence
    whose output line is its source line token for token but for the
    marker(s) (see evidence_align.exact_line), none contradicting."""
    ind = independent([o for o in occurrences if o.word])
    words = merge_words(o.word for o in ind)
    if not words:
        return None, 'no occurrence could be paired with a source word', 0, {}
    best = max(words, key=words.get)
    others = {w: n for w, n in words.items() if w != best}
    agree = words[best]
    if others:
        return None, 'contradicting evidence', agree, others
    if agree >= minimum:
        return best, ESTABLISHED, agree, others
    if exact and any(o.exact for o in ind if same_word(o.word, best)):
        return best, ESTABLISHED_EXACT, agree, others
    return None, 'only %d independent occurrence(s), none exact' % agree, agree, others


# Two-byte function codes with the prefix byte 0x1A. The expression decoder
# does not know this prefix: it takes 0x1A for a one-byte function, the
# second byte for an operator, and gives up on the whole expression with
# "(NNNN-ERROR)". Such a line carries no marker per function, so the codes
# are read from the line's code listing instead: every "1A" followed by two
# hexadecimal digits, in order, is paired with the source line's function
# names that the Visual FoxPro 6.0 function tables do not hold, in order,
# when both lists are equally long.
PREFIX_1A = re.compile(r'1A([0-9A-F]{2})')
CALL = re.compile(r'([A-Z_][A-Z0-9_]*)\s*\(')


def base_function_names(repo_root):
    """Every function name of the project's own Visual FoxPro tables."""
    names = set()
    for table in ('SysFunVFP', 'SysFunVFP_', 'SysFunSQL'):
        path = '%s/src/vocab/tables/%s.cpp' % (repo_root, table)
        with open(path, encoding='latin-1') as f:
            for word in re.findall(r'\{\{[^}]*\}, "([^"]*)"\}', f.read()):
                names.update(w for w in word.split('|') if w)
    return names


def prefix_1a_codes(source_line, listing, base_names):
    """[(Code, word)] for one abandoned expression, or [] when the listing's
    0x1A codes and the source's unknown function names do not pair up."""
    found = PREFIX_1A.findall(re.sub(r'\s', '', listing))
    if not found:
        return []
    calls = [n for n in CALL.findall(source_line.upper()) if n not in base_names]
    if len(calls) != len(found):
        return []
    return [(Code('SysFun1A', (int(h, 16),)), n) for h, n in zip(found, calls)]
