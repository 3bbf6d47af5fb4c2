"""The later-compiler material of a corpus tree and how to decompile it.

A corpus tree is laid out as <generation folder>/<owner+repo>/<path in repo>
with MANIFEST.tsv (repo, commit, path, size, header_hex, generation,
source_path), NOTES.tsv (repo, commit, path, corpus_path, classifier, note)
and PAIRCHECK.tsv (repo, commit, path, names_in_binary, found_in_source,
ratio). Every Visual FoxPro compiler from 6.0 on writes the header byte 0x20;
only those files are of interest here.
"""
import os
import re
import shutil
import subprocess
import tempfile
from dataclasses import dataclass, field

MODULE_EXTS = ('fxp', 'spx', 'mpx', 'qpx')
CONTAINER_EXTS = ('app', 'exe')
SOURCE_EXTS = ('prg', 'spr', 'mpr', 'qpr')
SOURCE_OF = {'fxp': 'prg', 'spx': 'spr', 'mpx': 'mpr', 'qpx': 'qpr'}


@dataclass
class Item:
    """One compiled file and the source text(s) it may have come from."""
    kind: str                 # 'module', 'container' or 'table' (form, class library)
    compiled: str             # absolute path
    label: str                # path relative to the corpus root
    generation: str           # '7.0', '8.0', '9.0' or '' when the corpus does not tell
    sources: list = field(default_factory=list)  # absolute paths
    fresh: float = -1.0       # PAIRCHECK ratio, -1 when unknown


def _read_tsv(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding='utf-8', errors='replace') as f:
        return [line.rstrip('\n').split('\t') for line in f][1:]


def generation_of(text):
    """The compiler a MANIFEST generation or NOTES runtime names, as '7.0',
    '8.0' or '9.0'; '' when it is not known exactly. When a text names two
    (VFP 8 and 9) the later one is taken: the code existed by then."""
    m = re.search(r'runtime VFP(\d)R', text)
    if m:
        return m.group(1) + '.0'
    m = re.search(r'EXEs? (?:in same project )?(?:is|are) VFP (\d)(?: and (\d))?', text)
    if m:
        return (m.group(2) or m.group(1)) + '.0'
    m = re.match(r'VFP ([789])(?:\.0)?\b', text)
    if m:
        return m.group(1) + '.0'
    return ''


def _find_in_tree(root, gens, repo_dir, rel):
    for g in gens:
        p = os.path.join(root, g, repo_dir, rel)
        if os.path.isfile(p):
            return p
    return None


def collect(root, fresh=None, containers=True):
    """The later-compiler items of the corpus at `root`."""
    gens = sorted(g for g in os.listdir(root) if os.path.isdir(os.path.join(root, g)))
    ratio = {(r[0], r[2]): float(r[5]) for r in _read_tsv(os.path.join(root, 'PAIRCHECK.tsv'))
             if len(r) >= 6 and re.match(r'^[\d.]+$', r[5])}
    notes = {(r[0], r[2]): r[5] if len(r) > 5 else ''
             for r in _read_tsv(os.path.join(root, 'NOTES.tsv')) if len(r) >= 3}
    items = []
    for r in _read_tsv(os.path.join(root, 'MANIFEST.tsv')):
        if len(r) < 7:
            continue
        repo, _commit, path, _size, header, gen_text, src = r[:7]
        ext = path.lower().rsplit('.', 1)[-1]
        note = notes.get((repo, path), '')
        repo_dir = repo.replace('/', '+')
        compiled = _find_in_tree(root, gens, repo_dir, path)
        if not compiled:
            continue
        label = os.path.relpath(compiled, root)
        if ext in MODULE_EXTS:
            if header[6:8].lower() != '20' or not src or src.startswith('probable:'):
                continue
            if not src.lower().endswith(SOURCE_EXTS):
                continue
            source = _find_in_tree(root, gens, repo_dir, src)
            rt = ratio.get((repo, path), -1.0)
            if not source or (fresh is not None and rt < fresh):
                continue
            items.append(Item('module', compiled, label, generation_of(gen_text), [source], rt))
        elif ext in CONTAINER_EXTS and containers:
            if 'encrypt' in gen_text.lower() or 'looks encrypted' in note.lower():
                continue
            if not (generation_of(gen_text) or 'fef2ff20' in note.lower()):
                continue
            top = os.path.join(root, label.split(os.sep)[0], repo_dir)
            sources = [os.path.join(d, f) for d, _, fs in os.walk(top) for f in fs
                       if f.lower().endswith(SOURCE_EXTS) and '_history' not in d]
            items.append(Item('container', compiled, label,
                              generation_of(note) or generation_of(gen_text), sources))
    return items


TABLE_EXTS = ('scx', 'vcx')
SKIPPED_FOLDERS = ('foxpro2x', 'tables', 'vfp5')


def collect_tables(root):
    """The forms and class libraries of the Visual FoxPro folders (older
    versions under _history left out). Whether a table holds later-compiler
    code is known only from its OBJCODE memos, read later; the generation
    comes from its MANIFEST row when it has one."""
    gen_of = {}
    for r in _read_tsv(os.path.join(root, 'MANIFEST.tsv')):
        if len(r) >= 6:
            gen_of[(r[0].replace('/', '+'), r[2])] = generation_of(r[5])
    items = []
    for g in sorted(os.listdir(root)):
        top = os.path.join(root, g)
        if not os.path.isdir(top) or g in SKIPPED_FOLDERS:
            continue
        for d, dirs, files in os.walk(top):
            dirs[:] = sorted(x for x in dirs if x != '_history')
            for f in sorted(files):
                if f.lower().rsplit('.', 1)[-1] not in TABLE_EXTS:
                    continue
                path = os.path.join(d, f)
                rel = os.path.relpath(path, top).split(os.sep)
                gen = gen_of.get((rel[0], '/'.join(rel[1:])), '')
                items.append(Item('table', path, os.path.relpath(path, root), gen))
    return items


def decompile(kavex, compiled, keep=None):
    """Runs `kavex FILE OUTDIR/ -RL -X` in a fresh directory (the list file is
    written to the current directory). Returns (text of the written source
    file, text of the list file, exit status)."""
    out = tempfile.mkdtemp(dir=keep)
    try:
        try:
            p = subprocess.run([kavex, compiled, out + '/', '-RL', '-X'], cwd=out,
                               stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
            rc = p.returncode
        except subprocess.TimeoutExpired:
            rc = 'timeout'
        text, listing = '', ''
        for name in sorted(os.listdir(out)):
            with open(os.path.join(out, name), 'rb') as f:
                data = f.read().decode('latin-1')
            if name == 'Kavex.lst':
                listing = data
            elif not text:
                text = data
        return text, listing, rc
    finally:
        if not keep:
            shutil.rmtree(out, ignore_errors=True)


def decompile_bytes(kavex, name, data):
    """Decompiles a module held in memory (the OBJCODE memo of a form) by
    writing it to a file of its own first; as decompile()."""
    folder = tempfile.mkdtemp()
    try:
        path = os.path.join(folder, name)
        with open(path, 'wb') as f:
            f.write(data)
        return decompile(kavex, path)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


MODULE_HEADER = re.compile(r'^\*\*\r?\n\*\* (\S+)\r?\n\*\*\r?$', re.M)


def split_modules(text):
    """The modules of a container's decompiled text: (module file name,
    text), split at the three-line headers "**", "** NAME", "**"."""
    heads = list(MODULE_HEADER.finditer(text))
    if not heads:
        return [('', text)]
    return [(m.group(1), text[m.end():heads[i + 1].start() if i + 1 < len(heads) else len(text)])
            for i, m in enumerate(heads)]


def sources_for_module(name, sources):
    """Source files whose name matches a container module's name."""
    stem, _, ext = name.lower().rpartition('.')
    want = stem + '.' + SOURCE_OF.get(ext, 'prg')
    return [s for s in sources if os.path.basename(s).lower() == want]


def read_text(path):
    with open(path, 'rb') as f:
        return f.read().decode('latin-1')
