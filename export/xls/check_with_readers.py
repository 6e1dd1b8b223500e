#!/usr/bin/python3
"""Reads a workbook written by the spreadsheet writer with other programs'
readers and prints what they saw, one item per line, for the tests to compare.

  check_with_readers.py xlrd FILE   sheet, cell, format, merged, link and note lines (xlrd)
  check_with_readers.py csv FILE    the first sheet as CSV, converted by LibreOffice
  check_with_readers.py notes FILE  the notes LibreOffice shows after converting
                                    to ODS: "note<TAB>cell<TAB>text", line feeds as "|"

Exit code 77 when the reader is not installed.
"""
import os
import shutil
import subprocess
import sys
import tempfile


def with_xlrd(path):
    try:
        import xlrd
    except ImportError:
        sys.exit(77)
    book = xlrd.open_workbook(path, formatting_info=True)
    for sheet in book.sheets():
        print("sheet\t%s" % sheet.name)
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
                value = cell.value
                if isinstance(value, float) and value == int(value):
                    value = int(value)
                print("cell\t%d\t%d\t%d\t%s\t%s" % (r, c, cell.ctype, value, fmt))
        for rlo, rhi, clo, chi in sheet.merged_cells:
            print("merged\t%d\t%d\t%d\t%d" % (rlo, rhi - 1, clo, chi - 1))
        for link in sheet.hyperlink_list:
            print("link\t%d\t%d\t%s\t%s" % (link.frowx, link.fcolx, link.desc.rstrip("\0"),
                                             (link.url_or_path or "").rstrip("\0")))
        for (r, c), note in sorted(sheet.cell_note_map.items()):
            print("note\t%d\t%d\t%s\t%s" % (r, c, note.text.replace("\n", "|"), note.author))


def with_libreoffice(path):
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if not soffice:
        sys.exit(77)
    with tempfile.TemporaryDirectory(prefix="kvarnis_xls_lo_%d_" % os.getpid()) as out:
        profile = "file://" + os.path.join(out, "profile")
        subprocess.run([soffice, "-env:UserInstallation=" + profile, "--headless", "--convert-to",
                        "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", out, path],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=180)
        name = os.path.splitext(os.path.basename(path))[0] + ".csv"
        with open(os.path.join(out, name), encoding="utf-8") as f:
            sys.stdout.write(f.read())


def notes_in_ods(path):
    """Converts to ODS and prints each office:annotation with the cell it sits
    in (as column letter and row number) and its paragraphs joined by "|"."""
    import xml.etree.ElementTree as ET
    import zipfile
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if not soffice:
        sys.exit(77)
    ns = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
          "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
          "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0"}
    with tempfile.TemporaryDirectory(prefix="kvarnis_xls_lo_%d_" % os.getpid()) as out:
        profile = "file://" + os.path.join(out, "profile")
        subprocess.run([soffice, "-env:UserInstallation=" + profile, "--headless", "--convert-to", "ods",
                        "--outdir", out, path],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=180)
        name = os.path.splitext(os.path.basename(path))[0] + ".ods"
        with zipfile.ZipFile(os.path.join(out, name)) as z:
            root = ET.fromstring(z.read("content.xml"))
    rep = "{%s}number-columns-repeated" % ns["table"]
    rrep = "{%s}number-rows-repeated" % ns["table"]
    for table in root.iter("{%s}table" % ns["table"]):
        row = 0
        for tr in table.iter("{%s}table-row" % ns["table"]):
            col = 0
            for cell in tr:
                if not cell.tag.endswith("table-cell"):
                    continue
                for note in cell.findall("office:annotation", ns):
                    paras = ["".join(p.itertext()) for p in note.findall("text:p", ns)]
                    letters = ""
                    n = col + 1
                    while n:
                        n, m = divmod(n - 1, 26)
                        letters = chr(65 + m) + letters
                    print("note\t%s%d\t%s" % (letters, row + 1, "|".join(paras)))
                col += int(cell.get(rep, "1"))
            row += int(tr.get(rrep, "1"))


if __name__ == "__main__":
    {"xlrd": with_xlrd, "csv": with_libreoffice, "notes": notes_in_ods}[sys.argv[1]](sys.argv[2])
