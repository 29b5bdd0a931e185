"""Reads a mail-merge document (.docx) and prints, as JSON, the merge fields its body
names in order, the table its mail-merge settings query, the data source it links and
the kind of main document.

usage: read_docx_fields.py FILE
"""
import json
import re
import sys
import zipfile
from xml.dom import minidom

with zipfile.ZipFile(sys.argv[1]) as z:
    document = z.read("word/document.xml").decode("utf-8")
    settings = z.read("word/settings.xml").decode("utf-8")
    rels = z.read("word/_rels/settings.xml.rels").decode("utf-8")
# Every part must be well-formed XML.
for part in (document, settings, rels):
    minidom.parseString(part)
fields = re.findall(r'w:instr=" MERGEFIELD (\w+) "', document)
query = re.search(r'<w:query w:val="([^"]*)"', settings)
source = re.search(r'Target="([^"]*)"', rels)
main_type = re.search(r'<w:mainDocumentType w:val="([^"]*)"', settings)
print(json.dumps({
    "fields": fields,
    "query": query.group(1) if query else "",
    "source": source.group(1) if source else "",
    "type": main_type.group(1) if main_type else "",
}))
