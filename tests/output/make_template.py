"""Builds the small class-list template the spreadsheet output tests fill.

Written by openpyxl, so the template is one a program other than ours made: shared
strings, styles, merged title cells, column widths, print titles and print area on
three sheets with the default names Sheet1..Sheet3, saved as an .xltx template.

usage: make_template.py OUT.xltx
"""
import json
import re
import sys
import zipfile

from openpyxl import Workbook
from openpyxl.styles import Alignment, Font

out = sys.argv[1]
wb = Workbook()
first = wb.active
first.title = "Sheet1"
wb.create_sheet("Sheet2")
wb.create_sheet("Sheet3")
for ws in wb.worksheets:
    ws["A1"] = "（標題）"
    ws["A1"].font = Font(name="標楷體", size=16, bold=True)
    ws.merge_cells("A1:F1")
    for col, heading in zip("ABCDEF", ["科別", "年級", "班級代碼", "班級名稱", "男", "女"]):
        ws[col + "2"] = heading
        ws[col + "2"].font = Font(name="新細明體", size=12, bold=True)
    ws.column_dimensions["D"].width = 30
    # Column E is formatted as a whole: new cells there are centred.
    ws.column_dimensions["E"].alignment = Alignment(horizontal="center")
    ws.print_title_rows = "1:2"
    ws.print_area = "A1:F40"
    ws.page_setup.orientation = "landscape"
    ws["H5"] = 7  # a number the fill leaves alone
# A formula on another sheet that names the first one.
wb["Sheet3"]["H6"] = "=Sheet1!H5*2"
wb.active = 1  # the template opens on Sheet2
wb.template = True
wb.save(out)

# Programs that save templates keep texts in the shared-strings part and record a
# calculation chain; openpyxl does neither, so both are put in by hand.
with zipfile.ZipFile(out) as z:
    parts = {n: z.read(n) for n in z.namelist()}
shared = []


def to_shared(m):
    shared.append(m.group(3))
    return '<c r="%s"%s t="s"><v>%d</v></c>' % (m.group(1), m.group(2), len(shared) - 1)


for name in [n for n in parts if n.startswith("xl/worksheets/sheet")]:
    xml = parts[name].decode("utf-8")
    xml = re.sub(r'<c r="([A-F]2)"( s="\d+")? t="inlineStr"><is><t>([^<]*)</t></is></c>',
                 to_shared, xml)
    parts[name] = xml.encode("utf-8")
sst = ('<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="%d" '
       'uniqueCount="%d">' % (len(shared), len(shared)) +
       "".join("<si><t>%s</t></si>" % t for t in shared) + "</sst>")
parts["xl/sharedStrings.xml"] = sst.encode("utf-8")
parts["xl/calcChain.xml"] = (
    b'<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
    b'<c r="H6" i="3"/></calcChain>')
rels = parts["xl/_rels/workbook.xml.rels"].decode("utf-8")
rels = rels.replace("</Relationships>",
    '<Relationship Id="rIdSst" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
    'relationships/sharedStrings" Target="sharedStrings.xml"/>'
    '<Relationship Id="rIdChain" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
    'relationships/calcChain" Target="/xl/calcChain.xml"/></Relationships>')
parts["xl/_rels/workbook.xml.rels"] = rels.encode("utf-8")
types = parts["[Content_Types].xml"].decode("utf-8")
types = types.replace("</Types>",
    '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-'
    'officedocument.spreadsheetml.sharedStrings+xml"/>'
    '<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-'
    'officedocument.spreadsheetml.calcChain+xml"/></Types>')
parts["[Content_Types].xml"] = types.encode("utf-8")
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    for name, data in parts.items():
        z.writestr(name, data)
print(json.dumps({"ok": True, "shared": len(shared)}))
