"""Builds the statistics office's reward and punishment head-count forms calaw.xltx
(vocational classes) and calawp.xltx (general classes) in install/.

The output is committed; run this again after changing the layout:

    /usr/bin/python3 tools/templates/make_award_print_templates.py install

One sheet, filled by the term head-count print at fixed cells:
  O1  the school name + "(學務處)"      A5  the school code (text)    D5  the nature
  I5  "中華民國 ... 學年第 ... 學期"     Q31 "中華民國 ... 年 ... 月 ... 日編製"
  J8:O25  the counters, columns grade 1 男, 1 女, 2 男, 2 女, 3 男, 3 女; rows 獎勵人數,
          嘉獎 人數/人次, 小功, 大功, 懲罰人數, 警告, 小過, 大過, 留校察看 人數/人次, 退學人數,
          休學人數
  L26 the head count (vocational: of the vocational classes), O26 (vocational only) the
      head count of the comprehensive classes.
Columns P and Q hold the totals by sex and row totals as formulas over the written cells.

Made reproducibly with the shared helpers of make_list_templates.py (fixed timestamps
in the workbook properties and the zip entries).
"""
import os
import sys

from openpyxl.styles import Alignment, Border, Font, Side

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_list_templates import BODY_FONT, HEAD_FONT, TITLE_FONT, save, workbook  # noqa: E402

THIN = Side(style="thin")
BOX = Border(left=THIN, right=THIN, top=THIN, bottom=THIN)
CENTRE = Alignment(horizontal="center", vertical="center", wrap_text=True)
SMALL = Font(name="新細明體", size=10)

# Rows 8 to 25: (category shown in A:F, words shown in G:I).
ROWS = [
    ("獎勵人數", ""),
    ("嘉獎", "人數"), ("嘉獎", "人次"),
    ("小功", "人數"), ("小功", "人次"),
    ("大功", "人數"), ("大功", "人次"),
    ("懲罰人數", ""),
    ("警告", "人數"), ("警告", "人次"),
    ("小過", "人數"), ("小過", "人次"),
    ("大過", "人數"), ("大過", "人次"),
    ("留校察看", "人數"), ("留校察看", "人次"),
    ("退學", "人數"),
    ("休學", "人數"),
]


def boxed(ws, cells, value=None, font=BODY_FONT, align=CENTRE):
    first = cells.split(":")[0]
    if ":" in cells:
        ws.merge_cells(cells)
        for row in ws[cells]:
            for c in row:
                c.border = BOX
    else:
        ws[first].border = BOX
    if value is not None:
        ws[first].value = value
    ws[first].font = font
    ws[first].alignment = align


def head_count_form(path, general):
    wb = workbook(1)
    ws = wb.active
    for col, width in zip("ABCDEFGHIJKLMNOPQ", [8, 4, 4, 8, 4, 4, 6, 4, 22, 8, 8, 8, 8, 8, 8, 9, 20]):
        ws.column_dimensions[col].width = width
    ws["A1"] = "學校名稱："
    ws["A1"].font = HEAD_FONT
    ws.merge_cells("O1:Q1")
    ws["O1"].font = HEAD_FONT
    ws["O1"].alignment = Alignment(horizontal="right")
    ws.merge_cells("A2:Q2")
    ws["A2"] = "學生獎懲人數統計表" + ("（普通科）" if general else "（職業類科）")
    ws["A2"].font = TITLE_FONT
    ws["A2"].alignment = Alignment(horizontal="center")
    for cell, text in (("A4", "學校代碼"), ("D4", "性質"), ("I4", "學年度學期")):
        ws[cell] = text
        ws[cell].font = SMALL
    for cell in ("A5", "D5", "I5"):
        ws[cell].font = HEAD_FONT
    ws["A5"].number_format = "@"
    ws.merge_cells("A5:C5")
    ws.merge_cells("D5:F5")
    ws.merge_cells("I5:N5")

    boxed(ws, "A6:I7", "項目", HEAD_FONT)
    for i, grade in enumerate(("一年級", "二年級", "三年級")):
        col = 10 + 2 * i
        left = ws.cell(row=6, column=col).coordinate
        right = ws.cell(row=6, column=col + 1).coordinate
        boxed(ws, f"{left}:{right}", grade, HEAD_FONT)
        boxed(ws, ws.cell(row=7, column=col).coordinate, "男", HEAD_FONT)
        boxed(ws, ws.cell(row=7, column=col + 1).coordinate, "女", HEAD_FONT)
    boxed(ws, "P6:P7", "合計", HEAD_FONT)
    boxed(ws, "Q6:Q7", "備註", HEAD_FONT)

    for n, (category, words) in enumerate(ROWS):
        row = 8 + n
        if words:
            boxed(ws, f"A{row}:F{row}", category)
            boxed(ws, f"G{row}:I{row}", words)
        else:
            boxed(ws, f"A{row}:I{row}", category, HEAD_FONT)
        for col in range(10, 16):
            c = ws.cell(row=row, column=col)
            c.border = BOX
            c.font = BODY_FONT
            c.alignment = CENTRE
            c.number_format = "0"
        total = ws.cell(row=row, column=16)
        total.value = f"=SUM(J{row}:O{row})"
        total.border = BOX
        total.font = BODY_FONT
        total.alignment = CENTRE
        ws.cell(row=row, column=17).border = BOX

    boxed(ws, "A26:I26", "學生人數", HEAD_FONT)
    if general:
        boxed(ws, "J26:K26", "全校學生數")
        boxed(ws, "L26")
        boxed(ws, "M26:Q26", "")
    else:
        boxed(ws, "J26:K26", "職業類科")
        boxed(ws, "L26")
        boxed(ws, "M26:N26", "綜合高中")
        boxed(ws, "O26")
        boxed(ws, "P26", "=L26+O26")
        boxed(ws, "Q26")
    ws["L26"].number_format = "0"

    notes = [
        "說明：一、人數為受獎懲之學生數，同一學生同一項目多次受獎懲者只計一人；人次為各項目次數之合計。",
        "　　　二、已改過遷善（銷過）之紀錄不列入統計。",
        "　　　三、年級以學生該學期第一筆獎懲紀錄之班級為準。",
    ]
    for i, text in enumerate(notes):
        ws.cell(row=27 + i, column=1, value=text).font = SMALL
    ws["A31"] = "承辦人："
    ws["E31"] = "組長："
    ws["I31"] = "學務主任："
    ws["L31"] = "校長："
    for cell in ("A31", "E31", "I31", "L31"):
        ws[cell].font = BODY_FONT
    ws["Q31"].font = SMALL
    ws["Q31"].alignment = Alignment(horizontal="right")

    ws.page_setup.paperSize = ws.PAPERSIZE_A4
    ws.page_setup.orientation = "landscape"
    ws.page_setup.fitToWidth = 1
    ws.page_setup.fitToHeight = 1
    ws.sheet_properties.pageSetUpPr.fitToPage = True
    ws.print_area = "A1:Q31"
    save(wb, path)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "install"
    head_count_form(os.path.join(folder, "calaw.xltx"), general=False)
    head_count_form(os.path.join(folder, "calawp.xltx"), general=True)


if __name__ == "__main__":
    main()
