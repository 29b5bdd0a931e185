"""Builds the reward and punishment list template awlst.xltx and the activity award list
template awlst_aw.xltx in install/.

The output is committed; run this again after changing the layout:

    /usr/bin/python3 tools/templates/make_award_templates.py install

One sheet: the headings in row 1 and the rows from row 2, one per reward or punishment
row (the sheet entry form and the filtered window) or per student (the totals list):
class, student number, seat, name, fact date, the six counts, the status word, the
reason, the reform date and the sheet number. The award list: class, student number,
seat, name, start and end dates, item, organiser, prize and remark, one per award row.
Row 1 repeats on every printed page.

Made reproducibly with the shared helpers of make_list_templates.py (fixed timestamps
in the workbook properties and the zip entries).
"""
import os
import sys

from openpyxl.styles import Alignment, Border, Side

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_list_templates import BODY_FONT, headings, save, workbook  # noqa: E402

COLUMNS = [("班級", 10), ("學號", 10), ("座號", 5), ("姓名", 10), ("事實日期", 10),
           ("大功", 5), ("小功", 5), ("嘉獎", 5), ("大過", 5), ("小過", 5), ("警告", 5),
           ("特殊", 6), ("獎懲事項", 40), ("改過日期", 10), ("單號", 8)]


AWARD_COLUMNS = [("班級", 10), ("學號", 10), ("座號", 5), ("姓名", 10), ("起始日期", 10),
                 ("截止日期", 10), ("活動參賽項目", 30), ("主辦單位", 20), ("獎項名次", 10),
                 ("備註", 30)]


def list_template(path, columns, centred, wrapped):
    """One list sheet: headings in row 1, the body font from row 2, the columns numbered
    from 1 in `centred` centred and those in `wrapped` wrapping."""
    wb = workbook(1)
    ws = wb.active
    headings(ws, 1, {chr(ord("A") + i): c for i, c in enumerate(columns)})
    thin = Side(style="thin")
    for i in range(len(columns)):
        ws.cell(row=1, column=i + 1).border = Border(bottom=thin)
    for col in centred:
        ws.column_dimensions[chr(ord("A") + col - 1)].alignment = Alignment(horizontal="center")
    for r in range(2, 202):
        for i in range(len(columns)):
            cell = ws.cell(row=r, column=i + 1)
            cell.font = BODY_FONT
            if i + 1 in centred:
                cell.alignment = Alignment(horizontal="center")
            elif i + 1 in wrapped:
                cell.alignment = Alignment(wrap_text=True, vertical="top")
    ws.freeze_panes = "A2"
    ws.print_title_rows = "1:1"
    ws.page_setup.orientation = "landscape"
    ws.page_setup.fitToWidth = 1
    ws.page_setup.fitToHeight = 0
    ws.sheet_properties.pageSetUpPr.fitToPage = True
    save(wb, path)


def awlst(path):
    # The counts are centred, the reason wraps.
    list_template(path, COLUMNS, centred=range(6, 12), wrapped=[13])


def awlst_aw(path):
    # The seat and the dates centred, the item and the remark wrap.
    list_template(path, AWARD_COLUMNS, centred=[3, 5, 6], wrapped=[7, 10])


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "install"
    awlst(os.path.join(folder, "awlst.xltx"))
    awlst_aw(os.path.join(folder, "awlst_aw.xltx"))


if __name__ == "__main__":
    main()
