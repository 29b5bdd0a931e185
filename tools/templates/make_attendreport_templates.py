"""Builds the class attendance-rate template wkstat.xltx and the perfect-attendance list
template xabs.xltx in install/.

The output is committed; run this again after changing a layout:

    /usr/bin/python3 tools/templates/make_attendreport_templates.py install

wkstat.xltx, one sheet: the program writes the title into A1 and the week line into A2,
and one row per class from row 4: A class kind, B class name, C head count, D homeroom
teacher, E to J the periods of 曠, 病, 事, 喪, 公, 其, L the students with any of them, N
the grade. The template holds the rest: row 3's headings, K the row's periods of absence
(E to J), M the attendance rate: 1 - K / (C x the periods of a week), the periods of a
week in M2 (35: seven periods on five days), which the office changes for its own
timetable before printing. Rows without a class show nothing in K and M.

xabs.xltx, one sheet: the program writes the title into A1 and one row per student from
row 3: A class code, B class name, C student number, D seat, E name; every cell of those
columns is text, so codes keep their leading zeros. Row 2 holds the headings.

Made reproducibly with the shared helpers of make_list_templates.py (fixed timestamps in
the workbook properties and the zip entries).
"""
import os
import sys

from openpyxl.styles import Alignment, Border, Side

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_list_templates import BODY_FONT, HEAD_FONT, headings, save, title, workbook  # noqa: E402

WKSTAT_FIRST = 4
WKSTAT_ROWS = 120
WKSTAT_COLUMNS = {
    "A": ("類別", 14), "B": ("班級", 12), "C": ("人數", 6), "D": ("導師", 10),
    "E": ("曠課", 6), "F": ("病假", 6), "G": ("事假", 6), "H": ("喪假", 6), "I": ("公假", 6),
    "J": ("其他", 6), "K": ("缺課節數", 9), "L": ("缺課人數", 9), "M": ("出席率", 9),
    "N": ("年級", 6),
}

XABS_FIRST = 3
XABS_ROWS = 400
XABS_COLUMNS = {"A": ("班級代碼", 11), "B": ("班級名稱", 12), "C": ("學號", 11),
                "D": ("座號", 6), "E": ("姓名", 12)}

THIN = Side(style="thin")
GRID = Border(left=THIN, right=THIN, top=THIN, bottom=THIN)


def wkstat(path):
    wb = workbook(1)
    ws = wb.active
    title(ws, "A1", "A1:N1")
    ws["A1"].alignment = Alignment(horizontal="center")
    ws.merge_cells("A2:J2")
    ws["A2"].font = BODY_FONT
    ws["K2"] = "每週節數"
    ws["K2"].font = HEAD_FONT
    ws["K2"].alignment = Alignment(horizontal="right")
    ws["M2"] = 35
    ws["M2"].font = BODY_FONT
    ws["M2"].alignment = Alignment(horizontal="center")
    headings(ws, 3, WKSTAT_COLUMNS)
    for col in WKSTAT_COLUMNS:
        ws[f"{col}3"].border = GRID
    for r in range(WKSTAT_FIRST, WKSTAT_FIRST + WKSTAT_ROWS):
        ws[f"K{r}"] = f'=IF(B{r}="","",SUM(E{r}:J{r}))'
        ws[f"M{r}"] = f'=IF(OR(B{r}="",N(C{r})=0,N($M$2)=0),"",1-K{r}/(C{r}*$M$2))'
        for col in WKSTAT_COLUMNS:
            cell = ws[f"{col}{r}"]
            cell.font = BODY_FONT
            if col in "ABD":
                cell.alignment = Alignment(horizontal="left")
            else:
                cell.alignment = Alignment(horizontal="center")
        ws[f"M{r}"].number_format = "0.00%"
        ws[f"N{r}"].number_format = "@"
    ws.freeze_panes = "A4"
    ws.print_title_rows = "1:3"
    ws.page_setup.orientation = "landscape"
    ws.page_setup.fitToWidth = 1
    ws.page_setup.fitToHeight = 0
    ws.sheet_properties.pageSetUpPr.fitToPage = True
    save(wb, path)


def xabs(path):
    wb = workbook(1)
    ws = wb.active
    title(ws, "A1", "A1:E1")
    ws["A1"].alignment = Alignment(horizontal="center")
    headings(ws, 2, XABS_COLUMNS)
    for col in XABS_COLUMNS:
        ws[f"{col}2"].border = Border(bottom=THIN)
    for r in range(XABS_FIRST, XABS_FIRST + XABS_ROWS):
        for col in XABS_COLUMNS:
            cell = ws[f"{col}{r}"]
            cell.font = BODY_FONT
            cell.number_format = "@"
            if col == "D":
                cell.alignment = Alignment(horizontal="center")
    ws.freeze_panes = "A3"
    ws.print_title_rows = "1:2"
    ws.page_setup.orientation = "portrait"
    ws.page_setup.fitToWidth = 1
    ws.page_setup.fitToHeight = 0
    ws.sheet_properties.pageSetUpPr.fitToPage = True
    save(wb, path)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "install"
    wkstat(os.path.join(folder, "wkstat.xltx"))
    xabs(os.path.join(folder, "xabs.xltx"))


if __name__ == "__main__":
    main()
