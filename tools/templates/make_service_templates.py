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

The loan lists hold one page on "Sheet1", with its title, headings, page break and page
totals (formulas over the page's rows); the fill copies the page down the sheet for
every further page (row r of page p is sheet row (p - 1) * page length + r), the copies'
formulas moved with them, and sums the pages' totals in its grand totals:
- minbank1.xltx and minbank2.xltx: pages of 29 rows, applications on rows 7 to 26 (A
  serial ... P note), the page's header in P2 to P4, its count in Q27 and amount in Q28;
- minbank3.xltx: pages of 39 rows, ten applications of three rows on rows 7 to 36, the
  header in Q2 to Q4, the page totals in R37 and R38;
- minbank4.xltx: pages of 26 rows, twenty rows on rows 6 to 25, the date in N2 and the
  page in N3.

The two delivery forms (遞送單) that go with the disks, one to the fiscal data centre and
one to the lending bank, are plain word-processor documents (.docx) with blank cells the
office fills in by hand; the program only opens them.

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


from openpyxl.worksheet.pagebreak import Break

LOAN_PAGES = 1


def loan_pages(path, title, page_length, first, last, header_col, headings, totals, rows_each):
    wb = workbook()
    ws = wb.active
    for col, (_, width) in headings.items():
        ws.column_dimensions[col].width = width
    for p in range(LOAN_PAGES):
        base = p * page_length
        ws.cell(row=base + 1, column=1, value=title).font = TITLE_FONT
        for r, label in [(2, "學年度"), (3, "日期"), (4, "頁次")]:
            cell = ws.cell(row=base + r, column=header_col - 1, value=label)
            cell.font = BODY_FONT
            cell.alignment = Alignment(horizontal="right")
        for col, (text, _) in headings.items():
            cell = ws[f"{col}{base + first - 1}"]
            cell.value = text
            cell.font = HEAD_FONT
            cell.alignment = Alignment(horizontal="center")
            cell.border = Border(top=THIN, bottom=THIN)
        if totals:
            label_col, id_col, amount_col = totals
            value_col = chr(ord(label_col) + 1)
            ws[f"{label_col}{base + last + 1}"] = "本頁人數："
            ws[f"{label_col}{base + last + 2}"] = "本頁金額："
            ws[f"{value_col}{base + last + 1}"] = (
                f"=COUNTA({id_col}{base + first}:{id_col}{base + last})")
            ws[f"{value_col}{base + last + 2}"] = (
                f"=SUM({amount_col}{base + first}:{amount_col}{base + last})")
        ws.row_breaks.append(Break(id=base + page_length))
    ws.page_setup.orientation = "landscape"
    ws.page_setup.paperSize = ws.PAPERSIZE_A4
    ws.sheet_properties.pageSetUpPr.fitToPage = True
    ws.page_setup.fitToWidth = 1
    ws.page_setup.fitToHeight = 0
    save(wb, path)


APPLICATION_HEADINGS = {
    "A": ("編號", 18), "B": ("身分證字號", 12), "C": ("姓名", 12), "D": ("配偶身分證", 12),
    "E": ("父身分證", 12), "F": ("父姓名", 10), "G": ("", 5), "H": ("母身分證", 12),
    "I": ("母姓名", 10), "J": ("", 5), "K": ("貸款金額", 10), "L": ("科別", 12),
    "M": ("日夜", 5), "N": ("學期", 5), "O": ("通訊電話", 16), "P": ("說明", 16),
    "Q": ("", 8),
}


def minbank12(path, title):
    loan_pages(path, title, 29, 7, 26, 16, APPLICATION_HEADINGS, ("P", "B", "K"), 1)


def minbank3(path):
    headings = dict(APPLICATION_HEADINGS)
    headings["O"] = ("學號", 11)
    headings["P"] = ("通訊電話", 16)
    headings["Q"] = ("說明", 16)
    headings["R"] = ("", 8)
    loan_pages(path, "助學貸款申請明細表", 39, 7, 36, 17, headings, ("Q", "B", "K"), 3)


def minbank4(path):
    headings = {"A": ("身分證字號", 12), "B": ("姓名", 12), "C": ("科別", 14),
                "D": ("學期", 7), "E": ("金額", 9), "F": ("學期", 7), "G": ("金額", 9),
                "H": ("學期", 7), "I": ("金額", 9), "J": ("累計金額", 11),
                "K": ("畢業年月", 9), "L": ("戶籍地址", 36), "M": ("戶籍電話", 14),
                "N": ("", 12)}
    loan_pages(path, "學生助學貸款累計表", 26, 6, 25, 14, headings, None, 1)


W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"


def docx(path, title, rows):
    def para(text, size=24, bold=False, centre=False):
        ppr = '<w:jc w:val="center"/>' if centre else ""
        rpr = f'<w:sz w:val="{size}"/>' + ("<w:b/>" if bold else "")
        return (f'<w:p><w:pPr>{ppr}</w:pPr><w:r><w:rPr>{rpr}</w:rPr>'
                f'<w:t xml:space="preserve">{text}</w:t></w:r></w:p>')

    widths = [3000, 7000]
    border = "".join(f'<w:{side} w:val="single" w:sz="6" w:space="0" w:color="000000"/>'
                     for side in ("top", "left", "bottom", "right", "insideH", "insideV"))
    body = ""
    for label in rows:
        body += '<w:tr><w:trPr><w:trHeight w:val="680"/></w:trPr>'
        for w, text in zip(widths, (label, "")):
            body += (f'<w:tc><w:tcPr><w:tcW w:w="{w}" w:type="dxa"/></w:tcPr>'
                     f'{para(text)}</w:tc>')
        body += "</w:tr>"
    grid = "".join(f'<w:gridCol w:w="{w}"/>' for w in widths)
    table = (f'<w:tbl><w:tblPr><w:tblW w:w="{sum(widths)}" w:type="dxa"/>'
             f'<w:tblBorders>{border}</w:tblBorders></w:tblPr><w:tblGrid>{grid}</w:tblGrid>'
             f'{body}</w:tbl>')
    doc = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
           f'<w:document xmlns:w="{W}"><w:body>{para(title, 36, True, True)}{para("")}'
           f'{table}{para("")}{para("送件單位簽章：　　　　　　　　　收件單位簽章：")}'
           f'<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>'
           f'<w:pgMar w:top="1134" w:right="1134" w:bottom="1134" w:left="1134" w:header="0" '
           f'w:footer="0" w:gutter="0"/></w:sectPr></w:body></w:document>')
    content_types = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
        'relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-'
        'officedocument.wordprocessingml.document.main+xml"/></Types>')
    rels = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
        'relationships/officeDocument" Target="word/document.xml"/></Relationships>')
    parts = {"[Content_Types].xml": content_types, "_rels/.rels": rels,
             "word/document.xml": doc}
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as out:
        for name, text in parts.items():
            info = zipfile.ZipInfo(name, date_time=FIXED.timetuple()[:6])
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            out.writestr(info, text.encode("utf-8"))


DELIVERY_ROWS = ["學校名稱", "學校代碼", "學年度／學期", "磁片（檔案）名稱", "資料筆數",
                 "貸款總金額", "磁片片數", "送件日期", "承辦人／電話", "備註"]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "install"
    os.makedirs(out, exist_ok=True)
    late_item(os.path.join(out, "late_item.xltx"))
    late_stat(os.path.join(out, "late_stat.xltx"))
    minbank12(os.path.join(out, "minbank1.xltx"), "助學貸款申請名冊(監護人註記)")
    minbank12(os.path.join(out, "minbank2.xltx"), "助學貸款申請名冊")
    minbank3(os.path.join(out, "minbank3.xltx"))
    minbank4(os.path.join(out, "minbank4.xltx"))
    docx(os.path.join(out, "媒體傳送財稅中心磁片檔案遞送單.docx"), "媒體傳送財稅中心磁片檔案遞送單",
         DELIVERY_ROWS)
    docx(os.path.join(out, "媒體傳送銀行磁片檔案遞送單.docx"), "媒體傳送銀行磁片檔案遞送單",
         DELIVERY_ROWS)


if __name__ == "__main__":
    main()
