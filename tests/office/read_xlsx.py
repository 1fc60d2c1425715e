# Prints the first worksheet of an .xlsx file as JSON: sheet names, cells (value, type, bold, number
# format) and the column widths the file sets.
import json
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
cells = {}
for row in sheet.iter_rows():
    for c in row:
        if c.value is None:
            continue
        cells[c.coordinate] = {"v": c.value, "t": c.data_type, "bold": bool(c.font.b), "fmt": c.number_format}
widths = {k: d.width for k, d in sheet.column_dimensions.items() if d.customWidth}
print(json.dumps({"sheets": book.sheetnames, "cells": cells, "widths": widths}, ensure_ascii=False))
