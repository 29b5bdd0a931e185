"""Builds the club forms' spreadsheet templates in install/.

The outputs are committed; run this again after changing a layout:

    /usr/bin/python3 tools/templates/make_club_templates.py install

    grplst.xltx    社團活動點名條: one sheet per marked club, members from row 5 on
    grpsco.xltx    社團活動評分表: the same columns with a score column to fill by hand
    scoxlstP.xltx  班級選填社團志願表: one sheet per class, seat and name in A and B,
                   ten wish columns C to L written by hand, "退學" in M, totals in A60

Each template carries UNIT_SHEETS sheets "Sheet1", "Sheet2", ... since a print fills
sheet n with its n-th club or class; the cells the prints fill are left empty. No print
area is set: a club or class with more rows than the sheet's ruled part goes on below.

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
UNIT_SHEETS = 64
TITLE_FONT = Font(name="標楷體", size=16, bold=True)
HEAD_FONT = Font(name="新細明體", size=12, bold=True)
BODY_FONT = Font(name="新細明體", size=12)
THIN = Side(style="thin")
BOX = Border(left=THIN, right=THIN, top=THIN, bottom=THIN)


def workbook(sheets):
    wb = Workbook()
    wb.active.title = "Sheet1"
    for n in range(2, sheets + 1):
        wb.create_sheet(f"Sheet{n}")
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
            out.writestr(fixed, src.read(info.filename))


def headings(ws, row, cols):
    for col, (text, width) in cols.items():
        cell = ws[f"{col}{row}"]
        cell.value = text
        cell.font = HEAD_FONT
        cell.alignment = Alignment(horizontal="center")
        cell.border = BOX
        if width:
            ws.column_dimensions[col].width = width


def ruled(ws, first_row, last_row, first_col, last_col):
    for row in range(first_row, last_row + 1):
        for col in range(ord(first_col), ord(last_col) + 1):
            cell = ws[f"{chr(col)}{row}"]
            cell.border = BOX
            cell.font = BODY_FONT


def club_sheet(ws, extra):
    ws["A1"].font = TITLE_FONT
    ws.merge_cells("A1:J1")
    ws["A2"].font = BODY_FONT
    ws["A3"] = "指導老師：                    社長："
    ws["A3"].font = BODY_FONT
    cols = {"A": ("原班級", 10), "B": ("座號", 6), "C": ("學號", 11), "D": ("姓名", 12),
            "E": ("備註", 8)}
    cols.update(extra)
    headings(ws, 4, cols)
    ruled(ws, 5, 44, "A", max(cols))
    ws.page_setup.orientation = "landscape"
    ws.print_title_rows = "4:4"


def grplst(path):
    wb = workbook(UNIT_SHEETS)
    dates = {chr(ord("F") + i): ("  /  ", 6) for i in range(5)}
    for ws in wb.worksheets:
        club_sheet(ws, dates)
    save(wb, path)


def grpsco(path):
    wb = workbook(UNIT_SHEETS)
    for ws in wb.worksheets:
        club_sheet(ws, {"F": ("出席", 8), "G": ("表現", 8), "H": ("成績", 8), "I": ("評語", 20)})
        ws["A46"] = "指導老師簽章："
        ws["A46"].font = BODY_FONT
    save(wb, path)


def scoxlstp(path):
    wb = workbook(UNIT_SHEETS)
    for ws in wb.worksheets:
        ws["A1"].font = TITLE_FONT
        ws.merge_cells("A1:M1")
        ws["A2"].font = BODY_FONT
        cols = {"A": ("座號", 5), "B": ("姓名", 12)}
        for i in range(10):
            cols[chr(ord("C") + i)] = (f"志願{i + 1}", 6)
        cols["M"] = ("備註", 6)
        headings(ws, 4, cols)
        ruled(ws, 5, 59, "A", "M")
        ws["A60"].font = BODY_FONT
        ws.print_title_rows = "4:4"
    save(wb, path)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "install"
    os.makedirs(out, exist_ok=True)
    grplst(os.path.join(out, "grplst.xltx"))
    grpsco(os.path.join(out, "grpsco.xltx"))
    scoxlstp(os.path.join(out, "scoxlstP.xltx"))


if __name__ == "__main__":
    main()
