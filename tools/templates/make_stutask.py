"""Builds the class cadre list template install/stutask.xltx.

The cadre form fills its active sheet: the title in A1, one student a row from row 3
(A class code, B class name, C student number, D seat, E name, F post, G 退學 for a
withdrawn student) and the total below the last student. The template gives the
headings of row 2, the fonts, the column widths, the print titles and the page set-up.

The file is made the same byte for byte on every run (fixed document dates and zip
entry times), so a change of the template shows as a change of this script.

usage: /usr/bin/python3 tools/templates/make_stutask.py [OUT.xltx]
       (default: install/stutask.xltx beside this script's repository)
"""
import datetime
import io
import os
import sys
import zipfile

from openpyxl import Workbook
from openpyxl.styles import Alignment, Border, Font, Side

HERE = os.path.dirname(os.path.abspath(__file__))
out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "install",
                                                         "stutask.xltx")
FIXED = datetime.datetime(2026, 12, 26, 0, 0, 0)

wb = Workbook()
ws = wb.active
ws.title = "Sheet1"

ws["A1"].font = Font(name="標楷體", size=16, bold=True)
ws["A1"].alignment = Alignment(horizontal="center")
ws.merge_cells("A1:G1")
thin = Side(style="thin")
headings = ["班級代碼", "班級名稱", "學號", "座號", "姓名", "幹部職稱", "備註"]
widths = [10, 14, 11, 6, 12, 12, 8]
for i, (heading, width) in enumerate(zip(headings, widths)):
    col = chr(ord("A") + i)
    cell = ws[col + "2"]
    cell.value = heading
    cell.font = Font(name="新細明體", size=12, bold=True)
    cell.alignment = Alignment(horizontal="center")
    cell.border = Border(bottom=thin)
    ws.column_dimensions[col].width = width
ws.print_title_rows = "1:2"
ws.page_setup.orientation = "portrait"
ws.page_setup.paperSize = ws.PAPERSIZE_A4
ws.sheet_properties.pageSetUpPr.fitToPage = True
ws.page_setup.fitToWidth = 1
ws.page_setup.fitToHeight = 0

wb.properties.creator = "lumhold"
wb.properties.created = FIXED
wb.properties.modified = FIXED
wb.template = True
buffer = io.BytesIO()
wb.save(buffer)

# The same bytes on every run: entries in a fixed order with a fixed time.
with zipfile.ZipFile(io.BytesIO(buffer.getvalue())) as z:
    parts = [(n, z.read(n)) for n in z.namelist()]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    for name, data in parts:
        info = zipfile.ZipInfo(name, date_time=FIXED.timetuple()[:6])
        info.compress_type = zipfile.ZIP_DEFLATED
        info.external_attr = 0o644 << 16
        z.writestr(info, data)
