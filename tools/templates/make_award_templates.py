"""Builds the reward and punishment list template awlst.xltx in install/.

The output is committed; run this again after changing the layout:

    /usr/bin/python3 tools/templates/make_award_templates.py install

One sheet: the headings in row 1 and the rows from row 2, one per reward or punishment
row (the sheet entry form and the filtered window) or per student (the totals list):
class, student number, seat, name, fact date, the six counts, the status word, the
reason, the reform date and the sheet number. Row 1 repeats on every printed page.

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


def awlst(path):
    wb = workbook(1)
    ws = wb.active
    headings(ws, 1, {chr(ord("A") + i): c for i, c in enumerate(COLUMNS)})
    thin = Side(style="thin")
    for i in range(len(COLUMNS)):
        ws.cell(row=1, column=i + 1).border = Border(bottom=thin)
    # The counts are centred, the reason wraps; the rows the prints fill take the body font.
    for col in "FGHIJK":
        ws.column_dimensions[col].alignment = Alignment(horizontal="center")
    for r in range(2, 202):
        for i in range(len(COLUMNS)):
            cell = ws.cell(row=r, column=i + 1)
            cell.font = BODY_FONT
            if 6 <= i + 1 <= 11:
                cell.alignment = Alignment(horizontal="center")
            elif i + 1 == 13:
                cell.alignment = Alignment(wrap_text=True, vertical="top")
    ws.freeze_panes = "A2"
    ws.print_title_rows = "1:1"
    ws.page_setup.orientation = "landscape"
    ws.page_setup.fitToWidth = 1
    ws.page_setup.fitToHeight = 0
    ws.sheet_properties.pageSetUpPr.fitToPage = True
    save(wb, path)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "install"
    awlst(os.path.join(folder, "awlst.xltx"))


if __name__ == "__main__":
    main()
