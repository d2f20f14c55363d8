#!/usr/bin/python3
# Makes the workbooks the SheetKit tests read, with tools independent of our own writer:
# python3-openpyxl (xlsx) and python3-xlwt (xls), both from Debian
# (apt-get install python3-openpyxl python3-xlwt). Run it here and check the files in.
# What openpyxl cannot write (rich text runs, inline strings, cached formula values) is put into
# the package afterwards.
import datetime
import re
import shutil
import struct
import zipfile

import openpyxl
import xlwt
from openpyxl.styles import Alignment


def basic_xlsx(path, epoch1904=False):
    wb = openpyxl.Workbook()
    if epoch1904:
        wb.epoch = openpyxl.utils.datetime.CALENDAR_MAC_1904
    data = wb.active
    data.title = "数据"
    data.merge_cells("B2:D3")
    data["B2"] = "工程量清单"
    data["B2"].alignment = Alignment(horizontal="center")
    data["A5"] = "项目编码"
    data["B5"] = "项目名称"
    data["C5"] = "工程量"
    data["A6"] = "010101001001"
    data["B6"] = "平整场地"
    data["C6"] = 1234.5
    data.column_dimensions["B"].width = 24
    data.freeze_panes = "A6"

    ranged = wb.create_sheet("范围")
    ranged["C5"] = "起点"
    ranged["D7"] = 7
    ranged["E6"] = "  两边有空格  "

    formats = wb.create_sheet("格式")
    rows = [
        ("斜线日期", datetime.datetime(2015, 3, 5), "yyyy/m/d"),
        ("中文日期", datetime.datetime(2015, 3, 5), 'yyyy"年"m"月"d"日"'),
        ("内置14", datetime.datetime(2015, 3, 5), "mm-dd-yy"),
        ("千分位", 1234.5, "#,##0.00"),
        ("三分之一", 1 / 3, "General"),
        ("一万亿", 1e12, "General"),
        ("时间", datetime.datetime(2015, 3, 5, 14, 30, 5), "yyyy-mm-dd hh:mm:ss"),
        ("百分比", 0.125, "0.0%"),
    ]
    for i, (label, value, code) in enumerate(rows, start=1):
        formats.cell(row=i, column=1, value=label)
        cell = formats.cell(row=i, column=2, value=value)
        cell.number_format = code
    formats["A9"] = "布尔"
    formats["B9"] = True
    formats["A10"] = "错误"
    formats["B10"] = "#DIV/0!"
    formats["A11"] = "富文本"
    formats["B11"] = "RICH-PLACEHOLDER"
    formats["C11"] = "SHARED-PLACEHOLDER"
    formats["A12"] = "内联"
    formats["B12"] = "INLINE-PLACEHOLDER"
    formats["A13"] = "公式"
    formats["B13"] = "=1+1"
    formats["A14"] = "文本数字"
    formats["B14"] = "001"
    formats["AA1"] = "AA列"
    formats["AAA2"] = "AAA列"
    wb.save(path)
    patch(path)


SHARED_STRINGS = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">'
    '<si><t>共享文本</t></si>'
    '<si><r><rPr><b/></rPr><t>粗体</t></r><r><t xml:space="preserve"> 与正常</t></r>'
    '<rPh sb="0" eb="1"><t>ルビ</t></rPh></si>'
    '</sst>')


def patch(path):
    """A shared-string part with rich runs and a phonetic run, an inline string of two runs and a
    cached formula value: openpyxl writes every text inline and formulas without values."""
    tmp = path + ".tmp"
    with zipfile.ZipFile(path) as src, zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED) as dst:
        for item in src.infolist():
            data = src.read(item.filename).decode("utf-8")
            if item.filename == "xl/worksheets/sheet3.xml":
                data = re.sub(r'<c r="B11"[^>]*>.*?</c>', '<c r="B11" t="s"><v>1</v></c>', data)
                data = re.sub(r'<c r="C11"[^>]*>.*?</c>', '', data)
                data = re.sub(r'<c r="B12"[^>]*>.*?</c>',
                              '<c r="B12" t="inlineStr"><is><t>内联</t><r><t>文本</t></r></is></c>', data)
                data = re.sub(r'<c r="B13"[^>]*>.*?</c>', '<c r="B13"><f>1+1</f><v>2</v></c>', data)
                data = data.replace('<c r="B11" t="s"><v>1</v></c>',
                                    '<c r="B11" t="s"><v>1</v></c><c r="C11" t="s"><v>0</v></c>')
            if item.filename == "xl/_rels/workbook.xml.rels":
                data = data.replace("</Relationships>",
                                    '<Relationship Id="rIdSst" Target="sharedStrings.xml" Type="http://schemas.'
                                    'openxmlformats.org/officeDocument/2006/relationships/sharedStrings"/>'
                                    "</Relationships>")
            if item.filename == "[Content_Types].xml":
                data = data.replace("</Types>",
                                    '<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
                                    'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')
            dst.writestr(item, data.encode("utf-8"))
        dst.writestr("xl/sharedStrings.xml", SHARED_STRINGS.encode("utf-8"))
    shutil.move(tmp, path)


def basic_xls(path):
    wb = xlwt.Workbook(encoding="utf-8")
    data = wb.add_sheet("数据")
    data.write_merge(1, 2, 1, 3, "工程量清单")
    data.write(4, 0, "项目编码")
    data.write(4, 1, "项目名称")
    data.write(4, 2, "工程量")
    data.write(5, 0, "010101001001")
    data.write(5, 1, "平整场地")
    data.write(5, 2, 1234.5)
    ranged = wb.add_sheet("范围")
    ranged.write(4, 2, "起点")
    ranged.write(6, 3, 7)
    formats = wb.add_sheet("格式")
    date = xlwt.easyxf(num_format_str="yyyy/m/d")
    formats.write(0, 0, "斜线日期")
    formats.write(0, 1, datetime.date(2015, 3, 5), date)
    formats.write(3, 0, "千分位")
    formats.write(3, 1, 1234.5, xlwt.easyxf(num_format_str="#,##0.00"))
    formats.write(4, 0, "三分之一")
    formats.write(4, 1, 1 / 3)
    formats.write(5, 0, "一万亿")
    formats.write(5, 1, 1e12)
    wb.save(path)


def encrypted(source, path):
    """An Office-encrypted workbook is a compound file whose package sits in an
    "EncryptedPackage" stream: rename the xls's workbook stream to that."""
    blob = bytearray(open(source, "rb").read())
    old = "Workbook".encode("utf-16-le") + b"\0\0"
    at = blob.find(old)
    assert at > 0
    name = "EncryptedPackage".encode("utf-16-le") + b"\0\0"
    blob[at:at + 64] = name + b"\0" * (64 - len(name))
    struct.pack_into("<H", blob, at + 64, len(name))
    open(path, "wb").write(bytes(blob))


basic_xlsx("basic.xlsx")
basic_xlsx("basic1904.xlsx", epoch1904=True)
basic_xls("basic.xls")
encrypted("basic.xls", "encrypted.xlsx")
