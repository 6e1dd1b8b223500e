"""The tables that scripts/check-exports writes, exports and reads back.

Values are given as `kvarnis-db insert --csv` reads them and `dump --csv`
writes them: "" is null; dates 2024-05-17, times 08:30:00, date-times
2024-05-17 08:30:00, logical values true and false, reals with ".".

Fields are listed so that the aligned text export has its columns fixed by
the captions: numbers (right-aligned) first, then logical values (centred),
then the rest (left-aligned).
"""

import datetime as dt

ALIGN = {"int": "right", "float": "right", "bool": "center"}


class Field:
    def __init__(self, name, type_, kind):
        self.name = name
        self.definition = name + ":" + type_
        self.kind = kind            # int, float, bool, text, memo, date, time, datetime
        self.align = ALIGN.get(kind, "left")


class Table:
    def __init__(self, name, fields, rows=None, generate=None, count=None, fills_sheet=False):
        self.name = name
        self.fields = fields
        self._rows = rows
        self._generate = generate
        self.count = count if count is not None else len(rows)
        self.fills_sheet = fills_sheet
        # Memo fields are left out of an export unless named.
        self.export_fields = [f.name for f in fields] if any(f.kind == "memo" for f in fields) else None

    def rows(self):
        if self._rows is not None:
            return iter(self._rows)
        return (self._generate(n) for n in range(1, self.count + 1))

    def row(self, n):
        return self._rows[n - 1] if self._rows is not None else self._generate(n)


def long_text(length):
    """A memo of exactly `length` characters, Cyrillic and Latin words, with
    line breaks and a marked end, all in windows-1251."""
    words = "Датчик давления Метран-150 pressure sensor; поверка \"раз в год\" ".split(" ")
    out, n = [], 0
    while sum(map(len, out)) < length:
        out.append(words[n % len(words)] + ("\r\n" if n % 37 == 36 else " "))
        n += 1
    text = "".join(out)[:length - 5]
    return text + "КОНЕЦ"


MEMO = long_text(10000)

RECORDS = Table("Records", [
    Field("ID", "INTEGER", "int"),
    Field("QTY", "SMALLINT", "int"),
    Field("BIG", "LARGEINT", "int"),
    Field("PRICE", "FLOAT", "float"),
    Field("TOTAL", "CURRENCY", "float"),
    Field("OK", "BOOLEAN", "bool"),
    Field("NAME", "VARCHAR:100", "text"),
    Field("NOTE", "WIDESTRING:120", "text"),
    Field("MADE", "DATE", "date"),
    Field("AT", "TIME", "time"),
    Field("STAMP", "DATETIME", "datetime"),
    Field("BODY", "MEMO", "memo"),
], rows=[
    # ID QTY BIG PRICE TOTAL OK NAME NOTE MADE AT STAMP BODY
    ["1", "42", "1234567890123", "1234.5678", "1234567.89", "true", "Привет, мир",
     "Первая строка\nвторая строка", "1900-01-01", "08:00:00", "2024-05-17 08:30:00", MEMO],
    ["2", "-32768", "-9876543210", "-0.125", "-0.01", "false",
     'Кавычки "ёлочки" и ; точка с запятой', "CR LF\r\nвнутри", "1900-02-28", "23:59:00",
     "1900-03-01 12:00:00", 'Короткая памятка; "с кавычками"\nи переносом'],
    ["3", "0", "0", "3.14159", "0.001", "true", "Latin text {braces} \\backslash", "Ёжик в тумане",
     "1900-03-01", "13:45:30", "1999-12-31 23:59:59", ""],
    # Every field null.
    ["", "", "", "", "", "", "", "", "", "", "", ""],
    ["5", "32767", "9007199254740991", "98765.4321", "-12.5", "",
     "Смешанный Mixed текст — «кавычки» № 5", "", "2024-02-29", "", "1899-12-30 12:00:00",
     "Одна строка"],
    ["6", "7", "-1", "-1234567.5", "0", "false", "Последняя запись", "a\nb\nc", "2000-01-01",
     "12:00:00", "2000-02-29 00:00:00", ""],
])


def full_sheet_row(n):
    day = dt.date(1900, 1, 1) + dt.timedelta(days=n - 1)
    return [str(n), "%.3f" % ((n - 30000) / 8), 'Строка № %d; "%d"' % (n, n % 7), day.isoformat()]


# 65 535 records and the caption row fill a worksheet to its last row.
FULL = Table("Full", [
    Field("N", "INTEGER", "int"),
    Field("F", "FLOAT", "float"),
    Field("TXT", "VARCHAR:40", "text"),
    Field("D", "DATE", "date"),
], generate=full_sheet_row, count=65535, fills_sheet=True)

TABLES = [RECORDS, FULL]
