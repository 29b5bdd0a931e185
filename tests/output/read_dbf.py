"""Reads a dBase table (and its memo file) with dbfread and prints it as JSON.

usage: read_dbf.py FILE
Prints {"version": header byte 0, "codepage": byte 29, "fields": [{"name", "type",
"length", "decimal"}], "records": [{field: value}]} with texts decoded from Big5 (code
page 950) strictly, so a broken character is an error; dates "YYYY-MM-DD" or null.
"""
import datetime
import json
import sys

from dbfread import DBF

path = sys.argv[1]
with open(path, "rb") as f:
    header = f.read(32)
table = DBF(path, encoding="cp950", char_decode_errors="strict", load=True)
records = []
for rec in table.records:
    out = {}
    for name, value in rec.items():
        if isinstance(value, (datetime.date, datetime.datetime)):
            value = value.isoformat()
        elif isinstance(value, bytes):
            value = value.hex()
        out[name] = value
    records.append(out)
print(json.dumps({
    "version": header[0],
    "codepage": header[29],
    "fields": [{"name": f.name, "type": f.type, "length": f.length, "decimal": f.decimal_count}
               for f in table.fields],
    "deleted": len(table.deleted),
    "records": records,
}, ensure_ascii=False))
