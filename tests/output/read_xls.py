"""Reads an Excel 5.0 (.xls) workbook with xlrd and prints it as JSON.

usage: read_xls.py FILE
Prints {"biff": version, "codepage": n, "encoding": name, "sheets": [{"name", "rows":
[[cell, ...], ...]}]} where a cell is {"t": "text"|"number"|"date"|"bool"|"empty", "v": value};
a date's value is "YYYY-MM-DD".
"""
import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
kinds = {xlrd.XL_CELL_EMPTY: "empty", xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number",
         xlrd.XL_CELL_DATE: "date", xlrd.XL_CELL_BOOLEAN: "bool", xlrd.XL_CELL_BLANK: "empty"}
sheets = []
for sh in book.sheets():
    rows = []
    for r in range(sh.nrows):
        row = []
        for c in range(sh.ncols):
            cell = sh.cell(r, c)
            kind = kinds.get(cell.ctype, "other")
            value = cell.value
            if kind == "date":
                y, m, d, *_ = xlrd.xldate_as_tuple(value, book.datemode)
                value = "%04d-%02d-%02d" % (y, m, d)
            elif kind == "bool":
                value = bool(value)
            row.append({"t": kind, "v": value})
        rows.append(row)
    sheets.append({"name": sh.name, "rows": rows})
print(json.dumps({"biff": book.biff_version, "codepage": book.codepage,
                  "encoding": book.encoding, "sheets": sheets}, ensure_ascii=False))
