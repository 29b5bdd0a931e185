"""Builds the spreadsheet templates of the gate-control and student-loan prints in install/.

The outputs are committed; run this again after changing a layout:

    /usr/bin/python3 tools/templates/make_service_templates.py install

The gate-control prints fill "Sheet1":
- late_item.xltx, the detail list: A1 the title, A2 the date range, from row 4 one
  record a row (A class, B student number, C name, D date, E time); row 3 holds the
  headings and is repeated on every printed page.
- late_stat.xltx, the count per class: A1 the title, A2 the date range, and for grade g
  the class names in row 2g+1 and their counts in row 2g+2 from column B; column A
  labels the grades.

The files are made reproducibly: fixed timestamps in the workbook properties and zip
entries, so a run on unchanged sources gives the same bytes.
"""
import datetime
import io
import os
import sys
import zipfile

from openpyxl import Workbook
from openpyxl.styles import Alignment, Border, Font, Side

FIXED = datetime.datetime(2026, 1, 1, 0, 0, 0)
TITLE_FONT = Font(name="標楷體", size=16, bold=True)
HEAD_FONT = Font(name="新細明體", size=12, bold=True)
BODY_FONT = Font(name="新細明體", size=12)
THIN = Side(style="thin")
BOX = Border(left=THIN, right=THIN, top=THIN, bottom=THIN)


def workbook():
    wb = Workbook()
    wb.active.title = "Sheet1"
    wb.properties.created = FIXED
    wb.properties.modified = FIXED
    wb.properties.creator = "lumhold"
    wb.template = True
    return wb


def save(wb, path):
    buf = io.BytesIO()
    wb.save(buf)
    src = zipfile.ZipFile(io.BytesIO(buf.getvalue()))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as out:
        for info in src.infolist():
            fixed = zipfile.ZipInfo(info.filename, date_time=FIXED.timetuple()[:6])
            fixed.compress_type = zipfile.ZIP_DEFLATED
            fixed.external_attr = 0o644 << 16
            out.writestr(fixed, src.read(info.filename))


def portrait(ws, title_rows):
    ws.print_title_rows = title_rows
    ws.page_setup.orientation = "portrait"
    ws.page_setup.paperSize = ws.PAPERSIZE_A4
    ws.sheet_properties.pageSetUpPr.fitToPage = True
    ws.page_setup.fitToWidth = 1
    ws.page_setup.fitToHeight = 0


def late_item(path):
    wb = workbook()
    ws = wb.active
    ws["A1"].font = TITLE_FONT
    ws["A1"].alignment = Alignment(horizontal="center")
    ws.merge_cells("A1:E1")
    ws["A2"].font = BODY_FONT
    ws.merge_cells("A2:E2")
    for col, text, width in [("A", "班級", 14), ("B", "學號", 12), ("C", "姓名", 14),
                             ("D", "日期", 12), ("E", "時間", 8)]:
        cell = ws[f"{col}3"]
        cell.value = text
        cell.font = HEAD_FONT
        cell.alignment = Alignment(horizontal="center")
        cell.border = Border(top=THIN, bottom=THIN)
        ws.column_dimensions[col].width = width
    portrait(ws, "1:3")
    save(wb, path)


def late_stat(path):
    wb = workbook()
    ws = wb.active
    ws["A1"].font = TITLE_FONT
    ws["A1"].alignment = Alignment(horizontal="center")
    ws.merge_cells("A1:P1")
    ws["A2"].font = BODY_FONT
    ws.merge_cells("A2:P2")
    ws.column_dimensions["A"].width = 10
    for col in range(2, 31):
        ws.column_dimensions[ws.cell(row=3, column=col).column_letter].width = 11
    for grade, word in [(1, "一年級"), (2, "二年級"), (3, "三年級")]:
        names, counts = 2 * grade + 1, 2 * grade + 2
        ws.cell(row=names, column=1, value=word + "班級").font = HEAD_FONT
        ws.cell(row=counts, column=1, value="人次").font = HEAD_FONT
        for col in range(1, 31):
            for row in (names, counts):
                cell = ws.cell(row=row, column=col)
                cell.border = BOX
                cell.alignment = Alignment(horizontal="center")
                if col > 1:
                    cell.font = BODY_FONT
    ws.page_setup.orientation = "landscape"
    ws.page_setup.paperSize = ws.PAPERSIZE_A4
    ws.sheet_properties.pageSetUpPr.fitToPage = True
    ws.page_setup.fitToWidth = 1
    ws.page_setup.fitToHeight = 0
    save(wb, path)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "install"
    os.makedirs(out, exist_ok=True)
    late_item(os.path.join(out, "late_item.xltx"))
    late_stat(os.path.join(out, "late_stat.xltx"))


if __name__ == "__main__":
    main()
