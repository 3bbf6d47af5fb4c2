#!/usr/bin/env python3
"""Learns the codes later Visual FoxPro compilers added from compiled files
and the sources they were compiled from.

usage: vfp_evidence.py KAVEX CORPUS_ROOT [--fresh RATIO] [--no-containers]
                       [--minimum N] [--verbose] [--emit] [--only TEXT]

Every later-compiler module of the corpus (header byte 0x20) that has its
source beside it, and every module of an unencrypted later-compiler
application or executable whose name matches a source file of the same
repository, is decompiled with `KAVEX FILE OUTDIR/ -RL -X`. The output and
the source are reduced to statement lines (comments, continuation lines,
preprocessor lines dropped; case, blanks, m. prefixes and brackets
evened out) and aligned line by line; each output line holding an
unknown-code marker is paired with the most similar source line near its
place, and the two lines' tokens are aligned again to pair each marker with
the source word it stands for.

Per code the report gives the candidate word(s), how many independent
occurrences agree (one source line counts once, however many compiled copies
of it the corpus holds), how many disagree, the earliest compiler the corpus
shows writing the code (from MANIFEST.tsv and the runtime NOTES.tsv names),
and the verdict: established by at least N (default 2) agreeing
occurrences and none contradicting, or established by one exact occurrence
(the output line is its source line token for token once the marker is
read as the source word, a constant expression the compiler folded aside)
and none contradicting. Forms and class libraries (SCX, VCX) add the
OBJCODE memos of later compilers, each against the METHODS memo of its
record. --emit prints the established entries as
table initialisers. The list-file lines (-X) are counted as a cross-check
of the clause markers. Nothing is written but the report on standard output.
"""
import argparse
import hashlib
import os
import re
import sys
from collections import Counter, defaultdict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import evidence_align as align  # noqa: E402
import evidence_codes as codes  # noqa: E402
import evidence_sources as sources  # noqa: E402
import evidence_tables as tables  # noqa: E402

LIST_LINE = re.compile(r'^VFP([0-9A-F]{2})-\[([0-9A-F ]{11})\] (.*)$', re.M)


class Evidence:
    def __init__(self):
        self.occurrences = []
        self.unpaired = []        # (Code, where, output text, reason)
        self.list_lines = Counter()
        self.marker_lines = Counter()
        self.per_item = []        # (label, markers, output lines matched, source lines)

    def add_unit(self, item, where, output_text, source_path):
        if source_path is None:
            self.add_text(item, where, output_text, None, None)
            return
        self.add_text(item, where, output_text, sources.read_text(source_path),
                      os.path.relpath(source_path, self.root))

    def add_text(self, item, where, output_text, source_text, source_label):
        """One decompiled unit against its source text (None: no source);
        source_label names the source in the report."""
        out = align.logical_lines(output_text, output=True)
        out_norm = [align.normalise(t) for _, t, _ in out]
        markers = sum(len(align.ANY_MARKER.findall(t)) for t in out_norm)
        if source_text is None:
            for n, text, listing in out:
                self._unpaired_line(item, where, text, listing, 'no source')
            self.per_item.append((where, markers, 0, 0))
            return
        digest = hashlib.sha1(source_text.encode('latin-1')).hexdigest()[:12]
        src = align.logical_lines(source_text)
        src_norm = [align.normalise(t) for _, t, _ in src]
        pairs, matched = align.align_lines(src_norm, out_norm)
        self.per_item.append((where, markers, matched, len(src_norm)))
        for j, i in sorted(pairs.items()):
            _, text, listing = out[j]
            if i is None:
                self._unpaired_line(item, where, text, listing, 'no similar source line')
                continue
            line_tokens = align.tokens(out_norm[j])
            found = align.pair_markers(src_norm[i], out_norm[j])
            marks = [(n, t) for n, (k, t) in enumerate(line_tokens) if k in ('marker', 'err')]
            if any(k == 'err' for k, _ in line_tokens):
                for code, word in codes.prefix_1a_codes(src_norm[i], listing, self.base_names):
                    self.occurrences.append(codes.Occurrence(
                        code, word, item.generation, where,
                        '%s:%d' % (source_label, src[i][0]),
                        src[i][1], text, (digest, src[i][0])))
            exact = align.exact_line(src_norm[i], out_norm[j], [w for _, _, w, _ in found])
            for (index, marker), (_, nxt, word, _cands) in zip(marks, found):
                code = codes.classify(marker, nxt, index, line_tokens, listing)
                if code.table == 'error':
                    # Not a table miss: the expression decoder gave up.
                    self.unpaired.append((code, where, text + '  <=  ' + src[i][1],
                                          'expression abandoned'))
                    continue
                self.occurrences.append(codes.Occurrence(
                    code, word or '', item.generation, where,
                    '%s:%d' % (source_label, src[i][0]),
                    src[i][1], text, (digest, src[i][0]), exact))

    def _unpaired_line(self, item, where, text, listing, reason):
        norm = align.normalise(text)
        line_tokens = align.tokens(norm)
        for index, (kind, tok) in enumerate(line_tokens):
            if kind in ('marker', 'err'):
                nxt = line_tokens[index + 1][1] if index + 1 < len(line_tokens) else ''
                code = codes.classify(tok, nxt, index, line_tokens, listing)
                self.unpaired.append((code, where, text, reason))

    def add_list(self, listing):
        for m in LIST_LINE.finditer(listing.replace('\r', '')):
            self.list_lines['clause ' + m.group(2)] += 1


def run(args):
    ev = Evidence()
    ev.root = os.path.abspath(args.corpus)
    ev.base_names = codes.base_function_names(
        os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    items = sources.collect(ev.root, args.fresh, containers=not args.no_containers)
    if not args.no_tables:
        items += sources.collect_tables(ev.root)
    if args.only:
        items = [i for i in items if args.only in i.label]
    for item in items:
        if item.kind == 'table':
            add_table(ev, args, item)
            continue
        text, listing, rc = sources.decompile(args.kavex, item.compiled)
        ev.add_list(listing)
        if item.kind == 'module':
            ev.add_unit(item, item.label, text, item.sources[0])
            continue
        for name, part in sources.split_modules(text):
            matches = sources.sources_for_module(name, item.sources) if name else []
            where = '%s(%s)' % (item.label, name)
            if not matches:
                ev.add_unit(item, where, part, None)
                continue
            # Several files of that name: the one the output matches best;
            # none when even that one is mostly another program (a module
            # of the same name from another project, or a far older one).
            shares = {s: _match_share(part, s) for s in matches}
            best = max(matches, key=shares.get)
            ev.add_unit(item, where, part, best if shares[best] >= args.container_share else None)
    return ev, items


def add_table(ev, args, item):
    """Every later-compiler OBJCODE memo of a form or class library against
    the METHODS memo of its record."""
    pairs = tables.methods_pairs(item.compiled)
    item.memos = len(pairs)
    for pair in pairs:
        text, listing, _rc = sources.decompile_bytes(args.kavex, 'r%d.fxp' % pair.record,
                                                     pair.objcode)
        ev.add_list(listing)
        label = '%s(%s)' % (item.label, pair.name or 'record %d' % pair.record)
        ev.add_text(item, label, text, pair.methods, label)


def _match_share(output_text, source_path):
    out = [align.normalise(t) for _, t, _ in align.logical_lines(output_text, output=True)]
    src = [align.normalise(t) for _, t, _ in align.logical_lines(sources.read_text(source_path))]
    _, matched = align.align_lines(src, out)
    return matched / max(1, len(src))


def report(ev, items, args):
    print('items: %d (%d modules, %d containers, %d forms and class libraries with %d '
          'later-compiler methods memos)' % (
              len(items), sum(i.kind == 'module' for i in items),
              sum(i.kind == 'container' for i in items),
              sum(i.kind == 'table' for i in items),
              sum(getattr(i, 'memos', 0) for i in items if i.kind == 'table')))
    total = sum(m for _, m, _, _ in ev.per_item)
    print('unknown-code markers in the output: %d; paired with a source line: %d; '
          'without: %d\n' % (total, len(ev.occurrences), len(ev.unpaired)))
    groups = codes.group(ev.occurrences)
    established = []
    print('%-22s %-14s %5s %5s  %-4s  %s' % ('key', 'word', 'agree', 'occ', 'gen', 'verdict'))
    for key in sorted(groups, key=lambda k: (k.table, k.key)):
        occ = groups[key]
        word, reason, agree, others = codes.verdict(occ, args.minimum,
                                                    exact=args.single_exact == 'yes')
        gen = codes.earliest_generation(occ)
        shown = word or (max(codes.merge_words(o.word for o in occ if o.word).items(),
                             key=lambda kv: kv[1], default=('?', 0))[0])
        extra = ''
        if others:
            extra = ' against ' + ', '.join('%s x%d' % kv for kv in others.items())
        print('%-22s %-14s %5d %5d  %-4s  %s%s' % (key.text(), shown, agree, len(occ), gen or '?',
                                                   reason, extra))
        if args.verbose:
            for o in codes.independent(occ):
                print('      %-40s %s%s' % (o.source, o.source_text[:100],
                                          '  [exact]' if o.exact else ''))
                print('      %-40s %s' % ('', o.output_text[:100]))
        if word:
            established.append((key, word, agree, gen, occ, reason))
    if ev.unpaired:
        print('\nmarkers without a source word:')
        counted = Counter((c.text(), reason) for c, _, _, reason in ev.unpaired)
        for (text, reason), n in sorted(counted.items()):
            print('  %-22s x%-4d %s' % (text, n, reason))
        if args.verbose:
            for c, where, text, reason in ev.unpaired:
                print('      %-22s %s: %s' % (c.text(), where, text[:100]))
    clause_markers = Counter('clause ' + ' '.join('%02X' % b for b in o.code.key)
                             for o in ev.occurrences if o.code.table == 'clause')
    clause_markers.update(c.text() for c, _, _, _ in ev.unpaired if c.table == 'clause')
    if ev.list_lines != clause_markers:
        print('\nlist file and clause markers differ:')
        for k in sorted(set(ev.list_lines) | set(clause_markers)):
            if ev.list_lines[k] != clause_markers[k]:
                print('  %-22s list %d, markers %d' % (k, ev.list_lines[k], clause_markers[k]))
    else:
        print('\nlist file: %d clause lines, one per clause marker' % sum(ev.list_lines.values()))
    if args.emit:
        emit(established)


def emit(established):
    by_table = defaultdict(list)
    for key, word, agree, gen, occ, reason in established:
        by_table[key.table].append((key.key, word, agree, gen, reason, occ))
    for table in sorted(by_table):
        print('\n// %s' % table)
        for key, word, agree, gen, reason, occ in sorted(by_table[table], key=lambda e: e[0]):
            k = ', '.join('0x%02X' % b for b in key)
            if reason == codes.ESTABLISHED_EXACT:
                where = next(o.source for o in occ if o.exact)
                note = '1 line, exact (%s)' % where
            else:
                note = '%d lines' % agree
            print('    {{%s}, "%s"},  // %s, %s' % (k, word, gen or 'later than 6.0', note))


def main():
    p = argparse.ArgumentParser(description=__doc__.split('\n\n')[0],
                                formatter_class=argparse.RawDescriptionHelpFormatter,
                                epilog=__doc__.split('\n\n', 2)[2])
    p.add_argument('kavex')
    p.add_argument('corpus')
    p.add_argument('--fresh', type=float, default=None,
                   help='keep modules whose PAIRCHECK ratio is at least RATIO')
    p.add_argument('--no-containers', action='store_true',
                   help='leave applications and executables out')
    p.add_argument('--no-tables', action='store_true',
                   help='leave forms and class libraries out')
    p.add_argument('--single-exact', choices=('yes', 'no'), default='yes',
                   help='whether one exact occurrence establishes a code (default yes)')
    p.add_argument('--container-share', type=float, default=0.5,
                   help='share of source lines a container module must reproduce for its '
                        'source to be used (default 0.5)')
    p.add_argument('--minimum', type=int, default=2,
                   help='agreeing independent occurrences a code needs (default 2)')
    p.add_argument('--only', help='only items whose corpus path contains this text')
    p.add_argument('--verbose', action='store_true', help='show every occurrence')
    p.add_argument('--emit', action='store_true', help='print established entries as initialisers')
    args = p.parse_args()
    ev, items = run(args)
    report(ev, items, args)


if __name__ == '__main__':
    main()
