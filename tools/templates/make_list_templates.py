"""Builds the class lists' spreadsheet templates and label/album documents in install/.

The outputs are committed; run this again after changing a layout:

    /usr/bin/python3 tools/templates/make_list_templates.py install

Spreadsheet templates (.xltx) are written by openpyxl with the headings, widths and
print setup of each list; the cells the prints fill are left empty. The per-class
templates carry kUnitSheets sheets "Sheet1", "Sheet2", ... since a print fills sheet n
with its n-th class. The documents (.docx) are mail-merge main documents over the work
tables communiL and stupict in the data folder, made by hand from their XML parts.

The per-class sheets set no print area: a class with more students than the rows above
its totals goes on below them, and those rows print too.

The files are made reproducibly: fixed timestamps in the workbook properties and zip
entries, so a run on unchanged sources gives the same bytes.
"""
import datetime
import io
import os
import sys
import zipfile

from openpyxl import Workbook
from openpyxl.styles import Alignment, Font

FIXED = datetime.datetime(2026, 1, 1, 0, 0, 0)
UNIT_SHEETS = 64
TITLE_FONT = Font(name="標楷體", size=16, bold=True)
HEAD_FONT = Font(name="新細明體", size=12, bold=True)
BODY_FONT = Font(name="新細明體", size=12)


def headings(ws, row, cols):
    for col, (text, width) in cols.items():
        cell = ws[f"{col}{row}"]
        cell.value = text
        cell.font = HEAD_FONT
        cell.alignment = Alignment(horizontal="center")
        if width:
            ws.column_dimensions[col].width = width


def title(ws, cell, merge, text=None):
    if text is not None:
        ws[cell] = text
    ws[cell].font = TITLE_FONT
    ws.merge_cells(merge)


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
    rezip(buf.getvalue(), path)


def rezip(data, path):
    """Writes the zip again with fixed entry times, so the bytes are reproducible."""
    src = zipfile.ZipFile(io.BytesIO(data))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as out:
        for info in src.infolist():
            fixed = zipfile.ZipInfo(info.filename, date_time=FIXED.timetuple()[:6])
            fixed.compress_type = zipfile.ZIP_DEFLATED
            out.writestr(fixed, src.read(info.filename))


def fordelay(path):
    wb = workbook(1)
    ws = wb.active
    title(ws, "A1", "A1:G1")
    headings(ws, 2, {"A": ("班級", 12), "B": ("座號", 6), "C": ("學號", 11), "D": ("姓名", 12),
                     "E": ("出生日期", 11), "F": ("身分證字號", 13), "G": ("入學文號", 30)})
    ws.print_title_rows = "1:2"
    ws.page_setup.orientation = "landscape"
    save(wb, path)


def clstat(path):
    wb = workbook(1)
    ws = wb.active
    title(ws, "A1", "A1:F1")
    headings(ws, 2, {"A": ("科別", 6), "B": ("年級", 6), "C": ("班級代碼", 11),
                     "D": ("班級名稱", 14), "E": ("男", 8), "F": ("女", 8)})
    ws.print_title_rows = "1:2"
    save(wb, path)


def scoxlst(path):
    wb = workbook(UNIT_SHEETS)
    for ws in wb.worksheets:
        title(ws, "A1", "A1:C1")
        ws["A2"].font = BODY_FONT
        headings(ws, 4, {"A": ("座號", 6), "B": ("姓名", 16), "C": ("備註", 10)})
        ws["A60"].font = BODY_FONT
    save(wb, path)


ROLL_GROUP = [("座號", 5), ("學號", 10), ("姓名", 12), ("", 5), ("", 5), ("", 5), ("", 5),
              ("", 5), ("備註", 5)]


def roll_group(ws, row, first):
    cols = {}
    for i, (text, width) in enumerate(ROLL_GROUP):
        cols[chr(ord(first) + i)] = (text, width)
    headings(ws, row, cols)


def empabs(path):
    wb = workbook(UNIT_SHEETS)
    for ws in wb.worksheets:
        title(ws, "A1", "A1:R1", "班級點名條")
        ws["A2"].font = BODY_FONT
        roll_group(ws, 4, "A")
        roll_group(ws, 4, "J")
        ws.page_setup.orientation = "landscape"
    save(wb, path)


def empabs8(path):
    wb = workbook(UNIT_SHEETS)
    for ws in wb.worksheets:
        title(ws, "A1", "A1:I1")
        ws["A2"].font = BODY_FONT
        roll_group(ws, 5, "A")
        ws["A56"].font = BODY_FONT
    save(wb, path)


CONTACT = [("學號", 11), ("座號", 6), ("姓名", 12), ("身分證字號", 13), ("性別", 6),
           ("出生日期", 11), ("監護人", 12), ("關係", 6), ("地址", 50), ("電話", 15),
           ("備註", 6)]


def communi(path):
    wb = workbook(UNIT_SHEETS)
    for ws in wb.worksheets:
        title(ws, "A1", "A1:K1")
        headings(ws, 2, {chr(ord("A") + i): c for i, c in enumerate(CONTACT)})
        ws.print_title_rows = "1:2"
        ws.page_setup.orientation = "landscape"
    save(wb, path)


def communi_all(path):
    wb = workbook(1)
    ws = wb.active
    title(ws, "A1", "A1:L1")
    cols = [("班級", 12)] + CONTACT
    headings(ws, 2, {chr(ord("A") + i): c for i, c in enumerate(cols)})
    ws.print_title_rows = "1:2"
    ws.page_setup.orientation = "landscape"
    save(wb, path)


# --- mail-merge documents ---

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


def field(name):
    """A merge field showing «name»."""
    return (f'<w:fldSimple w:instr=" MERGEFIELD {name} "><w:r><w:t>«{name}»</w:t></w:r>'
            f'</w:fldSimple>')


def next_record():
    return '<w:fldSimple w:instr=" NEXT "/>'


def run(text):
    return f'<w:r><w:t xml:space="preserve">{text}</w:t></w:r>'


def para(*parts, size=24):
    return (f'<w:p><w:pPr><w:rPr><w:sz w:val="{size}"/></w:rPr></w:pPr>'
            + "".join(parts) + "</w:p>")


def table(rows, widths):
    grid = "".join(f'<w:gridCol w:w="{w}"/>' for w in widths)
    body = ""
    for cells in rows:
        body += '<w:tr><w:trPr><w:trHeight w:val="2040" w:hRule="exact"/></w:trPr>'
        for w, content in zip(widths, cells):
            body += f'<w:tc><w:tcPr><w:tcW w:w="{w}" w:type="dxa"/></w:tcPr>{content}</w:tc>'
        body += "</w:tr>"
    return (f'<w:tbl><w:tblPr><w:tblW w:w="{sum(widths)}" w:type="dxa"/>'
            f'<w:tblLayout w:type="fixed"/></w:tblPr><w:tblGrid>{grid}</w:tblGrid>{body}</w:tbl>')


def document(body, main_type, table_name, path):
    doc = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
           f'<w:document xmlns:w="{W}" xmlns:r="{R}"><w:body>{body}'
           f'<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>'
           f'<w:pgMar w:top="567" w:right="567" w:bottom="567" w:left="567" w:header="0" '
           f'w:footer="0" w:gutter="0"/></w:sectPr></w:body></w:document>')
    settings = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                f'<w:settings xmlns:w="{W}" xmlns:r="{R}"><w:mailMerge>'
                f'<w:mainDocumentType w:val="{main_type}"/><w:linkToQuery/>'
                f'<w:dataType w:val="native"/>'
                f'<w:query w:val="SELECT * FROM {table_name}"/>'
                f'<w:dataSource r:id="rIdSource"/></w:mailMerge></w:settings>')
    settings_rels = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rIdSource" Type="http://schemas.openxmlformats.org/officeDocument/'
        f'2006/relationships/mailMergeSource" Target="data/{table_name}.dbf" '
        'TargetMode="External"/></Relationships>')
    content_types = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
        'relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-'
        'officedocument.wordprocessingml.document.main+xml"/>'
        '<Override PartName="/word/settings.xml" ContentType="application/vnd.openxmlformats-'
        'officedocument.wordprocessingml.settings+xml"/></Types>')
    rels = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
        'relationships/officeDocument" Target="word/document.xml"/></Relationships>')
    doc_rels = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
        'relationships/settings" Target="settings.xml"/></Relationships>')
    parts = {
        "[Content_Types].xml": content_types,
        "_rels/.rels": rels,
        "word/_rels/document.xml.rels": doc_rels,
        "word/document.xml": doc,
        "word/settings.xml": settings,
        "word/_rels/settings.xml.rels": settings_rels,
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as out:
        for name, text in parts.items():
            out.writestr(zipfile.ZipInfo(name, date_time=FIXED.timetuple()[:6]),
                         text.encode("utf-8"))


def communi_labels(path):
    # Fourteen labels a page, two across: post code and address, then the addressee.
    def label(first):
        return (("" if first else para(next_record()))
                + para(field("zip"), run(" "), field("p_add"))
                + para(field("p_name"), run(" 同學家長 "), field("p_pname"), run(" 收"), size=28)
                + para(field("cl_name"), run(" "), field("sc_clno"), run("號 "), field("sc_stno"),
                       size=18))
    rows = []
    for r in range(7):
        rows.append([label(r == 0), label(False)])
    document(table(rows, [5386, 5386]), "mailingLabels", "communiL", path)


def album(path):
    # Five students a page, as the work table's rows come: the photograph is pasted by
    # hand into the first column.
    def row(first):
        info = (("" if first else para(next_record()))
                + para(field("tp_clna"), run(" 第"), field("tp_pg"), run("頁"), size=18)
                + para(field("tp_num"), run("號 "), field("tp_name"), run(" "), field("tp_snum"))
                + para(run("生日："), field("tp_birth"), run(" 身分證："), field("tp_id"))
                + para(run("家長："), field("tp_parent"), run(" 職業："), field("tp_voca"),
                       run(" 電話："), field("tp_tel"))
                + para(run("地址："), field("tp_zip"), run(" "), field("tp_add")))
        return [para(run("（相片）")), info]
    rows = [row(r == 0) for r in range(5)]
    body = table(rows, [2400, 8372])
    # A letter per five rows, so every page starts with its own five: a directory merge
    # would run the groups on without page breaks and skip records at NEXT.
    document(body, "formLetters", "stupict", path)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "install"
    os.makedirs(out, exist_ok=True)
    fordelay(os.path.join(out, "fordelay.xltx"))
    clstat(os.path.join(out, "clstat.xltx"))
    scoxlst(os.path.join(out, "scoxlst.xltx"))
    empabs(os.path.join(out, "empabs.xltx"))
    empabs8(os.path.join(out, "empabs8.xltx"))
    communi(os.path.join(out, "communi.xltx"))
    communi_all(os.path.join(out, "communiL.xltx"))
    communi_labels(os.path.join(out, "communiL.docx"))
    album(os.path.join(out, "stupict.docx"))


if __name__ == "__main__":
    main()
