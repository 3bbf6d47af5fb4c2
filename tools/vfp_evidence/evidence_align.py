"""Line and token alignment of decompiled Visual FoxPro output with its source.

Both texts are normalised the same way (comments, continuation lines,
preprocessor lines, case, white space, m. prefixes, brackets), aligned line by
line with difflib, and every unknown-code marker of an output line is paired
with the source word it stands for by a second alignment of the two lines'
tokens.
"""
import difflib
import re

# "!_err=0x%02X_?" (one-byte table miss, or the whole 16-bit function code),
# optionally followed by the clause context "-[C F Q K]".
MARKER = re.compile(
    r'!_ERR=0X([0-9A-F]+)_\?(?:-\[([0-9A-F]{2}) ([0-9A-F]{2}) ([0-9A-F]{2}) ([0-9A-F]{2})\])?')
# "(%04X-ERROR)": a function code met with no open argument list.
ERROR_MARKER = re.compile(r'\(([0-9A-F]{4})-ERROR\)')
ANY_MARKER = re.compile(MARKER.pattern + '|' + ERROR_MARKER.pattern)

TOKEN = re.compile(
    '(?P<marker>' + MARKER.pattern + ')'
    r"|(?P<err>\([0-9A-F]{4}-ERROR\))"
    r"|(?P<str>'[^']*'|\"[^\"]*\")"
    r'|(?P<word>[A-Z_][A-Z0-9_]*)'
    r'|(?P<num>\d+(?:\.\d*)?)'
    r'|(?P<other>\S)')

PREPROCESSOR = re.compile(r'^#\s*(DEFINE|INCLUDE|IF|IFDEF|IFNDEF|ELSE|ELIF|ENDIF|UNDEF)\b', re.I)
COMMENT_LINE = re.compile(r'^\s*(\*|NOTE\b)', re.I)
MEMVAR_PREFIX = re.compile(r'(?<![\w.])M\.(?=[A-Z_])')


def strip_comment(line):
    """Drops an "&&" comment that lies outside string literals."""
    quote = None
    for i, c in enumerate(line):
        if quote:
            if c == quote:
                quote = None
        elif c in '"\'':
            quote = c
        elif line.startswith('&&', i):
            return line[:i]
    return line


def logical_lines(text, output=False):
    """The statement lines of a text as (first physical line number, text,
    code listing).

    Comment lines, "&&" comments, preprocessor lines and blank lines are
    dropped and continuation lines (ending in ";") are joined. For decompiled
    output (`output`) the code listing a line carries (between two 0xFE
    bytes, written by -RL) is taken apart from the text, and the separator
    and module header lines ("*", "**", "** NAME") count as comments.
    """
    raw = text.replace('\r\n', '\n').replace('\r', '\n').split('\n')
    result, pending, listing, start = [], '', '', 0
    for number, line in enumerate(raw, 1):
        code = ''
        if output and '\xfe' in line:
            line, _, rest = line.partition('\xfe')
            code = rest.split('\xfe', 1)[0]
        line = strip_comment(line).rstrip()
        if not pending and COMMENT_LINE.match(line):
            continue
        if not pending:
            start = number
        listing += code
        if line.endswith(';'):
            pending += line[:-1] + ' '
            continue
        joined = (pending + line).strip()
        if joined and not PREPROCESSOR.match(joined):
            result.append((start, joined, listing))
        pending, listing = '', ''
    if pending.strip():
        result.append((start, pending.strip(), listing))
    return result


def normalise(line):
    """The comparison form of a statement line: its tokens joined by one
    blank, after upper case, no m. prefix, square brackets outside markers as
    parentheses and double-quoted strings in single quotes."""
    s = _brackets_outside_markers(line.strip().upper())
    s = MEMVAR_PREFIX.sub('', s)
    s = re.sub(r'"([^"\']*)"', r"'\1'", s)
    return ' '.join(t for _, t in tokens(s))


def _brackets_outside_markers(s):
    out, pos = [], 0
    for m in ANY_MARKER.finditer(s):
        out.append(s[pos:m.start()].replace('[', '(').replace(']', ')'))
        out.append(m.group(0))
        pos = m.end()
    out.append(s[pos:].replace('[', '(').replace(']', ')'))
    return ''.join(out)


def tokens(line):
    """(kind, text) tokens of a line: marker, err, str, word, num, other."""
    return [(m.lastgroup, m.group(0)) for m in TOKEN.finditer(line)]


def has_marker(line):
    return bool(ANY_MARKER.search(line))


def _key(token):
    """What a token is compared by: a string by its text without quotes, so
    that a name the output quotes still meets the source's bare name."""
    kind, text = token
    return text[1:-1] if kind == 'str' else text


def line_similarity(source, output):
    """How alike a source line and an output line are: (score from 0 to 1,
    tokens in common). The score is the share of tokens in common, where each
    marker may stand for one source word the output otherwise lacks."""
    a = tokens(source)
    b = [t for t in tokens(output) if t[0] not in ('marker', 'err')]
    marks = len(align_marks(output))
    if not a and not b:
        return (1.0 if not marks else 0.0), 0
    sm = difflib.SequenceMatcher(None, [_key(t) for t in a], [_key(t) for t in b],
                                 autojunk=False)
    same = 0
    spare_words = 0
    last = 0
    for i, _, size in sm.get_matching_blocks():
        spare_words += sum(1 for t in a[last:i] if t[0] == 'word')
        same += size
        last = i + size
    return 2.0 * (same + min(marks, spare_words)) / (len(a) + len(b) + marks), same


def align_marks(line):
    return ANY_MARKER.findall(line)


def align_lines(source_lines, output_lines, min_similarity=0.5):
    """Pairs each output line that carries a marker with its source line.

    source_lines, output_lines: lists of normalised texts. Returns
    (pairs, matched): pairs maps an output index to a source index (or None
    when no source line is similar enough); matched is the number of output
    lines equal to a source line.
    """
    sm = difflib.SequenceMatcher(None, source_lines, output_lines, autojunk=False)
    pairs, matched = {}, 0
    for op, i1, i2, j1, j2 in sm.get_opcodes():
        if op == 'equal':
            matched += i2 - i1
            continue
        for j in range(j1, j2):
            if not has_marker(output_lines[j]):
                continue
            # Where the line would lie if the block were stretched evenly;
            # look a little around it (a long block need not be searched
            # whole).
            expected = i1 + (j - j1) * (i2 - i1) // max(1, j2 - j1)
            lo = max(0, i1 - 2, expected - 40)
            hi = min(len(source_lines), i2 + 2, expected + 40)
            best, best_rank = None, None
            for i in range(lo, hi):
                score, same = line_similarity(source_lines[i], output_lines[j])
                # A line that is alike only by what its markers may stand
                # for ("TRY" against a bare marker) is taken only from its
                # own place in a block of as many source as output lines.
                if not same and (i != expected or i2 - i1 != j2 - j1):
                    continue
                # The most similar line; of equally similar ones the nearest.
                rank = (score, -abs(i - expected))
                # "(NNNN-ERROR)" stands for a whole expression: such a line
                # keeps less of its source line, but what it keeps before
                # the marker must open the source line.
                need = min_similarity
                err = ERROR_MARKER.search(output_lines[j])
                if err:
                    head = output_lines[j][:err.start()]
                    if not head.strip() or not source_lines[i].startswith(head):
                        continue
                    need = 0.0
                if score >= need and (best_rank is None or rank > best_rank):
                    best, best_rank = i, rank
            pairs[j] = best
    return pairs, matched


def pair_markers(source_line, output_line):
    """Pairs the markers of one output line with source words.

    Returns a list of (marker token, following output token, source word or
    None, candidate words when unpaired), one per marker, in line order.
    """
    a = tokens(source_line)
    b = tokens(output_line)
    sm = difflib.SequenceMatcher(None, [_key(t) for t in a], [_key(t) for t in b], autojunk=False)
    paired = {}
    leftover_src, leftover_out = [], 0
    for op, i1, i2, j1, j2 in sm.get_opcodes():
        if op == 'equal':
            continue
        words = [a[i][1] for i in range(i1, i2) if a[i][0] == 'word']
        other_words = sum(1 for j in range(j1, j2) if b[j][0] == 'word')
        leftover_src.extend(words)
        leftover_out += other_words
        marks = [j for j in range(j1, j2) if b[j][0] in ('marker', 'err')]
        # A block pairs its markers with its source words in order when it
        # holds as many of each and no other output word (an output word the
        # source lacks there means the block is not what it seems).
        if marks and len(marks) == len(words) and not other_words:
            for j, w in zip(marks, words):
                paired[j] = w
    all_marks = [j for j, (k, _) in enumerate(b) if k in ('marker', 'err')]
    if (len(paired) < len(all_marks) and len(all_marks) == len(leftover_src)
            and not leftover_out):
        paired = dict(zip(all_marks, leftover_src))
    result = []
    for j in all_marks:
        nxt = b[j + 1][1] if j + 1 < len(b) else ''
        word = paired.get(j)
        result.append((b[j][1], nxt, word, None if word else leftover_src))
    return result


CONSTANT_TOKENS = re.compile(r'^(\d+(\.\d*)?|[-+*/()])$')


def _folded(source_tokens, output_tokens):
    """Whether a run of source tokens is a constant expression of numbers
    that the compiler stored as the one number the output shows (it folds
    0+8+16+512 into 536)."""
    if len(output_tokens) != 1 or output_tokens[0][0] != 'num' or len(source_tokens) < 3:
        return False
    if not all(CONSTANT_TOKENS.match(t) for _, t in source_tokens):
        return False
    if not any(k == 'num' for k, _ in source_tokens):
        return False
    try:
        value = eval(' '.join(t for _, t in source_tokens), {'__builtins__': {}}, {})
    except (SyntaxError, ZeroDivisionError, TypeError):
        return False
    return abs(float(value) - float(output_tokens[0][1])) < 1e-9


def exact_line(source_line, output_line, words):
    """Whether an output line is its source line token for token once each
    marker is read as the source word paired with it (`words`, one per
    marker in line order, None for an unpaired one). The only other
    difference allowed is a constant expression the compiler folded into
    its value. Both lines are normalised texts."""
    if not words or any(w is None for w in words):
        return False
    a = tokens(source_line)
    b, marks = [], iter(words)
    for kind, text in tokens(output_line):
        b.append(('word', next(marks)) if kind in ('marker', 'err') else (kind, text))
    # Strings keep their kind here: "1" is not the number 1.
    def key(t):
        return ('str', t[1][1:-1]) if t[0] == 'str' else ('', t[1])
    sm = difflib.SequenceMatcher(None, [key(t) for t in a], [key(t) for t in b], autojunk=False)
    for op, i1, i2, j1, j2 in sm.get_opcodes():
        if op != 'equal' and not _folded(a[i1:i2], b[j1:j2]):
            return False
    return True
