# An independent reader of the workbook: Python's zipfile and xml modules only.
# Prints the part names, the sheet's columns, cells and filter, the sheet name and
# the picture anchors as JSON.
import json
import sys
import zipfile
import xml.etree.ElementTree as ET

M = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
R = '{http://schemas.openxmlformats.org/officeDocument/2006/relationships}'
X = '{http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing}'
A = '{http://schemas.openxmlformats.org/drawingml/2006/main}'
PR = '{http://schemas.openxmlformats.org/package/2006/relationships}'

z = zipfile.ZipFile(sys.argv[1])
if z.testzip() is not None:
    sys.exit('bad CRC')
out = {'parts': z.namelist(), 'cells': {}, 'cols': [], 'rows': {}, 'anchors': [], 'media': {}}
for name in z.namelist():
    if name.endswith('.xml') or name.endswith('.rels'):
        ET.fromstring(z.read(name))  # every part parses

wb = ET.fromstring(z.read('xl/workbook.xml'))
out['sheet'] = wb.find(M + 'sheets/' + M + 'sheet').get('name')
ws = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
for col in ws.find(M + 'cols'):
    out['cols'].append(col.get('width'))
for row in ws.find(M + 'sheetData'):
    out['rows'][row.get('r')] = row.get('ht')
    for c in row:
        t = c.get('t')
        v = c.find(M + 'v')
        text = c.find(M + 'is/' + M + 't')
        value = v.text if v is not None else (text.text if text is not None else None)
        out['cells'][c.get('r')] = {'s': c.get('s'), 't': t, 'v': value}
out['filter'] = ws.find(M + 'autoFilter').get('ref')
d = ws.find(M + 'drawing')
out['drawing'] = d.get(R + 'id') if d is not None else None

if 'xl/drawings/drawing1.xml' in z.namelist():
    rels = ET.fromstring(z.read('xl/drawings/_rels/drawing1.xml.rels'))
    target = {r.get('Id'): r.get('Target') for r in rels.findall(PR + 'Relationship')}
    dr = ET.fromstring(z.read('xl/drawings/drawing1.xml'))
    for a in dr.findall(X + 'twoCellAnchor'):
        f, t = a.find(X + 'from'), a.find(X + 'to')
        blip = a.find(X + 'pic/' + X + 'blipFill/' + A + 'blip')
        out['anchors'].append({
            'col': int(f.find(X + 'col').text), 'colOff': int(f.find(X + 'colOff').text),
            'row': int(f.find(X + 'row').text), 'rowOff': int(f.find(X + 'rowOff').text),
            'toCol': int(t.find(X + 'col').text), 'toColOff': int(t.find(X + 'colOff').text),
            'toRow': int(t.find(X + 'row').text), 'toRowOff': int(t.find(X + 'rowOff').text),
            'name': a.find(X + 'pic/' + X + 'nvPicPr/' + X + 'cNvPr').get('name'),
            'target': target[blip.get(R + 'embed')]})
    for name in z.namelist():
        if name.startswith('xl/media/'):
            out['media'][name] = z.read(name).hex()
print(json.dumps(out))
