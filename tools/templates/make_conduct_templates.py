"""Builds the conduct grade prints' spreadsheet templates in install/.

The outputs are committed; run this again after changing a layout:

    /usr/bin/python3 tools/templates/make_conduct_templates.py install

- dscou, dscoL, dscoLP .xltx: the semester grade sheet, one sheet per class (and per
  continuation sheet): heading A1, class line A2, column headings in rows 3 and 4, the
  students in rows 5 to 64, the weights line A65. dscou is the first semester's, dscoL
  the second's with the year scores, dscoLP the same with the first-semester 德行.
- dscouA, dscolA, dscolAP .xltx: the excellent and the failing lists, pages of 60 lines
  with the class name in column A; the layout otherwise that of the grade sheets, one
  column to the right. The second semester's excellent list and failing list share
  dscolA (the prints name it "dscoLA" and "dscolA": names are compared without regard
  to case).
- ndsco.xltx: the top-N list, one sheet: title A1, headings in row 2, lines from row 3.
- dscoxlst, dscoxlsA .xltx: the homeroom return slip, one sheet per class and
  continuation: title A1, headings in rows 2 and 3, students in rows 4 to 58, head count
  A60; the columns the teacher fills in are ruled and left empty.
- dscostat, dscostaP .xltx: the discipline statistics, 30 classes a sheet in rows 5 to
  34; dscostaP shows two decimals (figures per student and percentages).
- scoxlst_grpsco.xltx: the special group-education score sheet, one sheet per class:
  title A1, class line A2, headings in rows 3 and 4, students in rows 5 to 59, head
  count A60.

Sheets are named "Sheet1", "Sheet2", ...: the prints select "sheet" + n without regard
to case and rename the sheet.

Made reproducibly with the shared helpers of make_list_templates.py (fixed timestamps
in the workbook properties and the zip entries).
"""
import os
import sys

from openpyxl.styles import Alignment, Border, Font, Side

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_list_templates import BODY_FONT, HEAD_FONT, TITLE_FONT, save, workbook  # noqa: E402

# Sheets of the per-class and per-page templates: enough for a school of 60 classes
# with a few continuation sheets (a run that needs more is refused by the print).
SHEETS = 64
SMALL_FONT = Font(name="新細明體", size=10)
SMALL_HEAD = Font(name="新細明體", size=10, bold=True)
THIN = Side(style="thin")
GRID = Border(left=THIN, right=THIN, top=THIN, bottom=THIN)


def letter(col):
    name = ""
    while col:
        col, rem = divmod(col - 1, 26)
        name = chr(ord("A") + rem) + name
    return name


def grade_columns(semester2, first_semester, with_class):
    """The columns of a grade-sheet line: (group heading or None, heading, width).
    The groups run over the consecutive columns that carry them."""
    cols = []
    if with_class:
        cols.append((None, "班級", 9))
    cols += [(None, "座號", 4), (None, "姓名", 9), (None, "基本", 4), (None, "加減", 4),
             (None, "其他", 4)]
    for h in ("曠", "遲", "病", "事", "喪", "公", "早午", "升降"):
        cols.append(("缺曠次數", h, 4))
    cols.append((None, "全勤", 4))
    for h in ("大功", "小功", "嘉獎"):
        cols.append(("獎勵", h, 4))
    for h in ("大過", "小過", "警告"):
        cols.append(("懲罰", h, 4))
    cols.append(("成績", "德育", 5))
    if semester2:
        cols.append(("成績", "學年德育", 5))
    cols.append(("成績", "群育", 5))
    if semester2 and first_semester:
        cols.append(("成績", "上學期德行", 6))
    cols.append(("成績", "德行", 5))
    if semester2:
        cols.append(("成績", "學年德行", 5))
    cols += [(None, "評語", 30), (None, "備註", 10)]
    return cols


def two_row_headings(ws, top, cols, font=SMALL_HEAD):
    """Headings in rows top and top + 1: a group heading merged over its columns, a lone
    heading merged over both rows."""
    col = 1
    while col <= len(cols):
        group, head, width = cols[col - 1]
        ws.column_dimensions[letter(col)].width = width
        if group is None:
            ws.cell(row=top, column=col, value=head)
            ws.merge_cells(start_row=top, start_column=col, end_row=top + 1, end_column=col)
            col += 1
            continue
        last = col
        while last < len(cols) and cols[last][0] == group:
            last += 1
        ws.cell(row=top, column=col, value=group)
        if last > col:
            ws.merge_cells(start_row=top, start_column=col, end_row=top, end_column=last)
        for c in range(col, last + 1):
            ws.cell(row=top + 1, column=c, value=cols[c - 1][1])
            ws.column_dimensions[letter(c)].width = cols[c - 1][2]
        col = last + 1
    for r in (top, top + 1):
        for c in range(1, len(cols) + 1):
            cell = ws.cell(row=r, column=c)
            cell.font = font
            cell.border = GRID
            cell.alignment = Alignment(horizontal="center", vertical="center", wrap_text=True)


def body(ws, first, last, columns, wrapped=(), centred=(), number_format=None):
    for r in range(first, last + 1):
        for c in range(1, columns + 1):
            cell = ws.cell(row=r, column=c)
            cell.font = SMALL_FONT
            cell.border = GRID
            if c in wrapped:
                cell.alignment = Alignment(wrap_text=True, vertical="top", shrink_to_fit=False)
            elif c in centred:
                cell.alignment = Alignment(horizontal="center")
            if number_format:
                cell.number_format = number_format


def landscape(ws, title_rows):
    ws.print_title_rows = title_rows
    ws.page_setup.orientation = "landscape"
    ws.page_setup.paperSize = ws.PAPERSIZE_A4
    ws.page_setup.fitToWidth = 1
    ws.page_setup.fitToHeight = 0
    ws.sheet_properties.pageSetUpPr.fitToPage = True
    ws.page_margins.left = ws.page_margins.right = 0.4
    ws.page_margins.top = ws.page_margins.bottom = 0.5


def grade_sheet(path, semester2, first_semester, with_class):
    """The grade sheet and the two lists: rows 1 to 4 headings, 5 to 64 lines, A65."""
    cols = grade_columns(semester2, first_semester, with_class)
    n = len(cols)
    wb = workbook(SHEETS)
    for ws in wb.worksheets:
        ws["A1"].font = TITLE_FONT
        ws.merge_cells(start_row=1, start_column=1, end_row=1, end_column=n)
        ws["A1"].alignment = Alignment(horizontal="center")
        ws["A2"].font = BODY_FONT
        ws.merge_cells(start_row=2, start_column=1, end_row=2, end_column=n)
        two_row_headings(ws, 3, cols)
        remark = n - 1  # 評語
        body(ws, 5, 64, n, wrapped=(remark,), centred=range(1, n - 1))
        ws["A65"].font = SMALL_FONT
        ws.merge_cells(start_row=65, start_column=1, end_row=65, end_column=n)
        ws.freeze_panes = "A5"
        landscape(ws, "1:4")
    save(wb, path)


def ndsco(path):
    wb = workbook(1)
    ws = wb.active
    ws["A1"].font = TITLE_FONT
    ws.merge_cells("A1:G1")
    ws["A1"].alignment = Alignment(horizontal="center")
    heads = [("班級代碼", 11), ("班級名稱", 12), ("學號", 11), ("座號", 6), ("姓名", 12),
             ("德行", 7), ("名次", 6)]
    for i, (h, w) in enumerate(heads, start=1):
        cell = ws.cell(row=2, column=i, value=h)
        cell.font = HEAD_FONT
        cell.border = GRID
        cell.alignment = Alignment(horizontal="center")
        ws.column_dimensions[letter(i)].width = w
    for r in range(3, 403):
        for c in range(1, 8):
            ws.cell(row=r, column=c).font = BODY_FONT
            if c in (4, 6, 7):
                ws.cell(row=r, column=c).alignment = Alignment(horizontal="center")
    ws.freeze_panes = "A3"
    ws.print_title_rows = "1:2"
    save(wb, path)


def return_slip(path, with_counts):
    """A to D written by the print; E and the columns after the counts for the teacher."""
    cols = [(None, "學號", 10), (None, "座號", 5), (None, "姓名", 11), (None, "備註", 7),
            (None, "加減分", 7)]
    if with_counts:
        cols += [(None, "早升午降", 6), ("缺曠", "曠", 4), ("缺曠", "遲", 4), ("缺曠", "病", 4),
                 ("缺曠", "事", 4), ("獎勵", "大功", 4), ("獎勵", "小功", 4), ("獎勵", "嘉獎", 4),
                 ("懲罰", "大過", 4), ("懲罰", "小過", 4), ("懲罰", "警告", 4),
                 (None, "留察", 4)]
    cols += [(None, "評語", 40 if not with_counts else 30)]
    n = len(cols)
    wb = workbook(SHEETS)
    for ws in wb.worksheets:
        ws["A1"].font = TITLE_FONT
        ws.merge_cells(start_row=1, start_column=1, end_row=1, end_column=n)
        ws["A1"].alignment = Alignment(horizontal="center")
        two_row_headings(ws, 2, cols, font=HEAD_FONT)
        body(ws, 4, 58, n, centred=range(2, n) if with_counts else (2, 4, 5))
        for r in range(4, 59):
            ws.row_dimensions[r].height = 18
        ws["A60"].font = BODY_FONT
        ws.merge_cells(start_row=60, start_column=1, end_row=60, end_column=n)
        ws["A61"] = "導師簽章："
        ws["A61"].font = BODY_FONT
        ws.print_title_rows = "1:3"
        ws.page_setup.paperSize = ws.PAPERSIZE_A4
        ws.page_setup.fitToWidth = 1
        ws.page_setup.fitToHeight = 1
        ws.sheet_properties.pageSetUpPr.fitToPage = True
        if with_counts:
            ws.page_setup.orientation = "landscape"
    save(wb, path)


def stat(path, percent):
    cols = [(None, "班級", 10), (None, "人數", 5)]
    for h in ("曠", "遲", "病", "事", "喪", "公", "早午", "升降"):
        cols.append(("缺曠" + ("(每人平均)" if percent else ""), h, 6))
    cols.append((None, "全勤", 6))
    for h in ("大功", "小功", "嘉獎"):
        cols.append(("獎勵" + ("(每人平均)" if percent else ""), h, 6))
    for h in ("大過", "小過", "警告"):
        cols.append(("懲罰" + ("(每人平均)" if percent else ""), h, 6))
    for h in ("90以上", "80-89", "70-79", "60-69", "59以下"):
        cols.append(("德行成績" + ("(%)" if percent else ""), h, 7))
    n = len(cols)  # A to V
    wb = workbook(10)
    for ws in wb.worksheets:
        ws["A1"].font = TITLE_FONT
        ws.merge_cells(start_row=1, start_column=1, end_row=1, end_column=n)
        ws["A1"].alignment = Alignment(horizontal="center")
        two_row_headings(ws, 3, cols, font=SMALL_HEAD)
        body(ws, 5, 34, n, centred=range(2, n + 1),
             number_format="0.00" if percent else None)
        for r in range(5, 35):
            ws.cell(row=r, column=1).number_format = "General"
            ws.cell(row=r, column=2).number_format = "General"
        ws.freeze_panes = "A5"
        landscape(ws, "1:4")
    save(wb, path)


def grpsco(path):
    cols = [(None, "座號", 6), (None, "姓名", 14), ("群育成績", "社團", 7),
            ("群育成績", "導師", 7), ("群育成績", "教官", 7), ("群育成績", "群育", 7),
            (None, "備註", 8)]
    wb = workbook(SHEETS)
    for ws in wb.worksheets:
        ws["A1"].font = TITLE_FONT
        ws.merge_cells("A1:G1")
        ws["A1"].alignment = Alignment(horizontal="center")
        ws["A2"].font = BODY_FONT
        ws.merge_cells("A2:G2")
        two_row_headings(ws, 3, cols, font=HEAD_FONT)
        body(ws, 5, 59, 7, centred=(1, 3, 4, 5, 6, 7))
        ws["A60"].font = BODY_FONT
        ws.merge_cells("A60:G60")
        ws.print_title_rows = "1:4"
        ws.page_setup.paperSize = ws.PAPERSIZE_A4
        ws.page_setup.fitToWidth = 1
        ws.page_setup.fitToHeight = 1
        ws.sheet_properties.pageSetUpPr.fitToPage = True
    save(wb, path)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "install"
    out = lambda name: os.path.join(folder, name)  # noqa: E731
    grade_sheet(out("dscou.xltx"), semester2=False, first_semester=False, with_class=False)
    grade_sheet(out("dscoL.xltx"), semester2=True, first_semester=False, with_class=False)
    grade_sheet(out("dscoLP.xltx"), semester2=True, first_semester=True, with_class=False)
    grade_sheet(out("dscouA.xltx"), semester2=False, first_semester=False, with_class=True)
    grade_sheet(out("dscolA.xltx"), semester2=True, first_semester=False, with_class=True)
    grade_sheet(out("dscolAP.xltx"), semester2=True, first_semester=True, with_class=True)
    ndsco(out("ndsco.xltx"))
    return_slip(out("dscoxlst.xltx"), with_counts=False)
    return_slip(out("dscoxlsA.xltx"), with_counts=True)
    stat(out("dscostat.xltx"), percent=False)
    stat(out("dscostaP.xltx"), percent=True)
    grpsco(out("scoxlst_grpsco.xltx"))


if __name__ == "__main__":
    main()
