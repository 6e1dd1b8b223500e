#!/usr/bin/python3
"""Prints a dBASE table as python3-dbfread reads it, for the tests.

  read_with_dbfread.py FILE [ENCODING]

Without ENCODING dbfread takes the character set from the table's language
driver byte, as a program that is not told does. Output (UTF-8):
  encoding <the encoding dbfread used>
  field <NAME> <type> <length> <decimals>     one line per field
  record <v1> | <v2> | ...                    one line per record
Values: None for an empty field, texts as JSON strings, dates ISO, logical
values True/False, numbers as Python writes them. Exit status 77 when
dbfread is not installed, 2 when it refuses the file (its message on stderr).
"""

import json
import sys

try:
    import dbfread
except ImportError:
    sys.exit(77)


def shown(value):
    if value is None or isinstance(value, (bool, int, float)):
        return repr(value)
    if isinstance(value, str):
        return json.dumps(value, ensure_ascii=False)
    if isinstance(value, bytes):
        return "bytes:" + value.hex()
    return value.isoformat()


def main():
    path = sys.argv[1]
    encoding = sys.argv[2] if len(sys.argv) > 2 else None
    try:
        table = dbfread.DBF(path, encoding=encoding, char_decode_errors="strict")
        records = list(table)
    except Exception as e:  # the reader refuses the file
        print("%s: %s" % (type(e).__name__, e), file=sys.stderr)
        sys.exit(2)
    out = ["encoding " + table.encoding]
    for f in table.fields:
        out.append("field %s %s %d %d" % (f.name, f.type, f.length, f.decimal_count))
    for r in records:
        out.append("record " + " | ".join(shown(v) for v in r.values()))
    sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main()
