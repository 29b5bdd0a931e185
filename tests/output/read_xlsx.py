"""Reads an .xlsx workbook with openpyxl and prints what a test checks, as JSON.

usage: read_xlsx.py FILE
Prints {"sheets": [...], "active": name, "workbookType": content type, "entries": [...]}
with, per sheet, its cells (value, formula, font name, size, bold, horizontal
alignment), column widths, print titles, print area, orientation, merged cells, row
heights and page breaks.
"""
import json
import sys
import zipfile

from openpyxl import load_workbook

path = sys.argv[1]
with zipfile.ZipFile(path) as z:
    entries = sorted(z.namelist())
    types = z.read("[Content_Types].xml").decode("utf-8")

workbook_type = ""
for marker in ("spreadsheetml.sheet.main+xml", "spreadsheetml.template.main+xml"):
    if marker in types:
        workbook_type = marker

wb = load_workbook(path)
sheets = []
for ws in wb.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None:
                continue
            v = c.value
            cells[c.coordinate] = {
                "value": v if isinstance(v, (int, float, str)) else str(v),
                "type": type(v).__name__,
                "font": c.font.name,
                "size": c.font.sz,
                "bold": bool(c.font.b),
                "align": c.alignment.horizontal,
            }
    widths = {}
    for letter, dim in ws.column_dimensions.items():
        if dim.width:
            widths[letter] = dim.width
    sheets.append({
        "name": ws.title,
        "cells": cells,
        "widths": widths,
        "printTitles": ws.print_title_rows,
        "printArea": ws.print_area,
        "orientation": ws.page_setup.orientation,
        "merged": sorted(str(m) for m in ws.merged_cells.ranges),
        "selected": bool(ws.sheet_view.tabSelected),
        "heights": {str(r): d.height for r, d in ws.row_dimensions.items() if d.height},
        "rowBreaks": [b.id for b in ws.row_breaks.brk],
    })
print(json.dumps({
    "sheets": sheets,
    "active": wb.active.title,
    "workbookType": workbook_type,
    "entries": entries,
}, ensure_ascii=False))
