"""Builds a one-page template whose rows the copy tests repeat down the sheet.

Written by openpyxl. "Sheet1", rows 1 to 5 a page: A1 a bold title merged over A1:C1 in
a row 30 points high, B2:B4 numbers, row 5 the page's formulas (a relative sum, fixed
and mixed references, a text that looks like a reference and a function whose name
does), a page break after row 5; B7 a number below the page that a copy replaces.

usage: make_page_template.py OUT.xltx
"""
import json
import sys

from openpyxl import Workbook
from openpyxl.styles import Font
from openpyxl.worksheet.pagebreak import Break

out = sys.argv[1]
wb = Workbook()
ws = wb.active
ws.title = "Sheet1"
ws["A1"] = "本頁標題"
ws["A1"].font = Font(name="標楷體", size=16, bold=True)
ws.merge_cells("A1:C1")
ws.row_dimensions[1].height = 30
for r, v in [(2, 1), (3, 2), (4, 3)]:
    ws.cell(row=r, column=2, value=v).font = Font(name="新細明體", size=12)
ws["A5"] = "本頁合計："
ws["B5"] = "=SUM(B2:B4)"
ws["C5"] = "=$B$2+B$3+$B4"
ws["D5"] = '="A1"&LOG10(100)'
ws["B5"].font = Font(name="新細明體", size=12, bold=True)
ws.row_breaks.append(Break(id=5))
ws["B7"] = 99
wb.template = True
wb.save(out)
print(json.dumps({"written": out}))
