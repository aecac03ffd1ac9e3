"""Reads an .xls file with xlrd, an independent reader, and prints every sheet's cells as JSON:
[{"name": ..., "rows": [[[cell type, value(, date tuple)], ...], ...]}, ...]"""
import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], logfile=sys.stderr)
sheets = []
for sheet in book.sheets():
    rows = []
    for r in range(sheet.nrows):
        row = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            entry = [cell.ctype, cell.value]
            if cell.ctype == xlrd.XL_CELL_DATE:
                try:
                    entry.append(list(xlrd.xldate_as_tuple(cell.value, book.datemode)))
                except xlrd.xldate.XLDateAmbiguous:
                    entry.append(None)
            row.append(entry)
        rows.append(row)
    sheets.append({"name": sheet.name, "rows": rows})
json.dump(sheets, sys.stdout)
