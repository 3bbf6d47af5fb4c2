"""The compiled code of Visual FoxPro forms and class libraries.

A form (SCX with its SCT memo file) or class library (VCX with VCT) is a
Visual FoxPro table (first byte 0x30). Each record's OBJCODE memo holds the
compiled form of its METHODS memo: a module with its own container header
(FE F2 FF, then the generation byte: 0x20 from 6.0 on, 0x1F for 5.0), which
decompiles as a program file does. The METHODS memo is the source.

Table layout read here (all little-endian): record count at offset 4,
header length at 8, record length at 10, field descriptors of 32 bytes from
offset 32 up to the byte 0x0D (name in 11 bytes, type at 11, offset in the
record at 12, width at 16). A memo field of width 4 holds the block number
as a little-endian integer, width 10 as digits. Memo file: block size at
offset 6 (big-endian); a block starts with its type and its length (each 4
bytes big-endian), then the text.
"""
import os
import struct
from dataclasses import dataclass

TABLE_EXTS = {'.scx': ('.sct',), '.vcx': ('.vct',)}


@dataclass
class MethodsPair:
    record: int      # record number, from 1
    name: str        # OBJNAME, or '' when the table has none
    objcode: bytes   # the compiled module
    methods: str     # the source text


def memo_file_of(path):
    """The memo file beside a form or class library, found in any case of
    its extension; None when it is missing."""
    stem, ext = os.path.splitext(path)
    for memo_ext in TABLE_EXTS.get(ext.lower(), ()):
        for cand in (stem + memo_ext, stem + memo_ext.upper()):
            if os.path.isfile(cand):
                return cand
    folder = os.path.dirname(path) or '.'
    want = {os.path.basename(stem).lower() + e for e in TABLE_EXTS.get(ext.lower(), ())}
    for name in sorted(os.listdir(folder)):
        if name.lower() in want:
            return os.path.join(folder, name)
    return None


def _fields(data):
    fields, off = [], 32
    while off + 32 <= len(data) and data[off] != 0x0D:
        name = data[off:off + 11].split(b'\0', 1)[0].decode('latin-1').upper()
        kind = chr(data[off + 11])
        start, = struct.unpack_from('<I', data, off + 12)
        fields.append((name, kind, start, data[off + 16]))
        off += 32
    return fields


def _memo(memo, block_size, raw):
    if len(raw) == 4:
        block, = struct.unpack('<I', raw)
    else:
        text = raw.strip()
        block = int(text) if text.isdigit() else 0
    pos = block * block_size
    if not block or pos + 8 > len(memo):
        return b''
    _kind, length = struct.unpack_from('>II', memo, pos)
    return memo[pos + 8:pos + 8 + length]


def methods_pairs(path, generation_byte=0x20):
    """The records of a form or class library whose OBJCODE memo is a
    module of the given generation byte and whose METHODS memo holds text.
    [] when the file is no Visual FoxPro table, lacks either field or its
    memo file."""
    memo_path = memo_file_of(path)
    if not memo_path:
        return []
    with open(path, 'rb') as f:
        data = f.read()
    with open(memo_path, 'rb') as f:
        memo = f.read()
    if len(data) < 32 or data[0] != 0x30 or len(memo) < 8:
        return []
    count, = struct.unpack_from('<I', data, 4)
    header, width = struct.unpack_from('<HH', data, 8)
    block_size, = struct.unpack_from('>H', memo, 6)
    fields = {name: (kind, start, size) for name, kind, start, size in _fields(data)}
    if fields.get('OBJCODE', ('',))[0] != 'M' or fields.get('METHODS', ('',))[0] != 'M':
        return []
    if not block_size:
        return []
    pairs = []
    for n in range(count):
        base = header + n * width
        if base + width > len(data):
            break

        def field(name):
            kind, start, size = fields[name]
            raw = data[base + start:base + start + size]
            return _memo(memo, block_size, raw) if kind == 'M' else raw

        code = field('OBJCODE')
        if len(code) < 4 or code[:3] != b'\xfe\xf2\xff' or code[3] != generation_byte:
            continue
        source = field('METHODS').decode('latin-1')
        if not source.strip():
            continue
        name = field('OBJNAME').decode('latin-1').strip() if 'OBJNAME' in fields else ''
        pairs.append(MethodsPair(n + 1, name, bytes(code), source))
    return pairs
