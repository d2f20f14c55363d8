#!/usr/bin/python3
"""Writes the demo workbooks and schedule file into sheets/ (run by hand; the files are checked in).

Needs Debian's python3-openpyxl and python3-xlwt (the system interpreter, /usr/bin/python3).
  清单报价.xlsx / .xls  the civil bill items of demo series 1 with prices, for the price import
  进度计划.xlsx          the demo plan "1号楼主体结构进度计划" in a sheet, for the plan import
  进度计划.mpp           the same plan as a schedule file in the schedule stand-in's text form
"""
import datetime
import os

import openpyxl
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, 'sheets')

HEADERS = ['项目编码', '项目名称', '项目特征', '计量单位', '工程量', '综合单价']
# The civil bill items of series 1 (standins/PlatformServer/services/tj): one code twice, one code the demo
# does not have, a price with three decimals and a quantity with a thousands separator.
BILL_ROWS = [
    ['010101001', '平整场地', '二类土', 'm2', '505', '4.80'],
    ['010101002', '挖一般土方', '深2m内', 'm3', '1,200', '29.50'],
    ['010501001', '垫层', 'C15', 'm3', '63.5', '12.345'],
    ['010501003', '独立基础', 'C30', 'm3', '120', '515.00'],
    ['010502001', '矩形柱', 'C30', 'm3', '120', '566.00'],
    ['010502001', '矩形柱', 'C30 二次', 'm3', '38', '570.00'],
    ['010503002', '矩形梁', 'C30', 'm3', '137', '548.00'],
    ['010505001', '有梁板', 'C30', 'm3', '289', '535.00'],
    ['010401003', '实心砖墙', 'M5', 'm3', '80', '395.00'],
    ['010504001', '直形墙', 'C35', 'm3', '56.5', '553.00'],
    ['010801001', '木质门', '夹板门', 'm2', '42', '325.00'],
    ['019999001', '未知清单', '', '项', '1', '100.00'],
]
TITLE = '1号楼土建清单报价'


def bill_xlsx(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = '清单报价'
    sheet.append([TITLE])
    sheet.merge_cells(start_row=1, start_column=1, end_row=1, end_column=len(HEADERS))
    sheet.append(HEADERS)
    for row in BILL_ROWS:
        sheet.append(row)
    book.save(path)


def bill_xls(path):
    book = xlwt.Workbook(encoding='utf-8')
    sheet = book.add_sheet('清单报价')
    sheet.write_merge(0, 0, 0, len(HEADERS) - 1, TITLE)
    for c, text in enumerate(HEADERS):
        sheet.write(1, c, text)
    for r, row in enumerate(BILL_ROWS):
        for c, text in enumerate(row):
            sheet.write(r + 2, c, text)
    book.save(path)


# The demo plan's tasks (standins/PlatformServer/services/plan), with the dates in the three written forms,
# one invalid date, a renamed task and a new one.
PLAN_ROWS = [
    ['1', '土方开挖', '2024-03-01', '2024-03-15'],
    ['2', '基础垫层', '2024/3/16', '2024/3/25'],
    ['3', '基础钢筋', '2024年3月26日', '2024年4月10日'],
    ['4', '基础混凝土', '2024-04-11', '2024-2-30'],
    ['5', '一层柱墙钢筋', '2024-05-01', '2024-05-12'],
    ['6', '一层模板工程', '2024-05-13', '2024-05-28'],
    ['7', '一层混凝土', '2024-05-29', '2024-06-10'],
    ['8', '二层柱墙钢筋', '2024-06-11', '2024-06-22'],
    ['9', '屋面防水', '2024-09-01', '2024-09-15'],
    ['10', '外墙保温', '2024-09-16', '2024-09-30'],
]


def plan_xlsx(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = '1号楼主体结构进度计划'
    sheet.append(['序号', '任务名称', '计划开始时间', '计划完成时间'])
    for row in PLAN_ROWS:
        sheet.append(row)
    book.save(path)


# The same plan as a schedule file: outline levels 1 to 3 and one blank line.
SCHEDULE = [
    (1, '基础工程', '2024-03-01', '2024-04-30'),
    (2, '土方开挖', '2024-03-01', '2024-03-15'),
    (2, '基础垫层', '2024-03-16', '2024-03-25'),
    (2, '基础钢筋', '2024-03-26', '2024-04-10'),
    (2, '基础混凝土', '2024-04-11', '2024-04-30'),
    None,
    (1, '主体结构', '2024-05-01', '2024-08-31'),
    (2, '一层', '2024-05-01', '2024-06-10'),
    (3, '一层柱墙钢筋', '2024-05-01', '2024-05-12'),
    (3, '一层模板工程', '2024-05-13', '2024-05-28'),
    (3, '一层混凝土', '2024-05-29', '2024-06-10'),
    (1, '屋面工程', '2024-09-01', '2024-09-30'),
    (2, '屋面防水', '2024-09-01', '2024-09-15'),
    (2, '外墙保温', '2024-09-16', '2024-09-30'),
]


def schedule(path):
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write('KVX-SCHEDULE close=1\n')
        for task in SCHEDULE:
            f.write('\n' if task is None else '%d\t%s\t%s\t%s\n' % task)


def main():
    os.makedirs(OUT, exist_ok=True)
    bill_xlsx(os.path.join(OUT, '清单报价.xlsx'))
    bill_xls(os.path.join(OUT, '清单报价.xls'))
    plan_xlsx(os.path.join(OUT, '进度计划.xlsx'))
    schedule(os.path.join(OUT, '进度计划.mpp'))


if __name__ == '__main__':
    main()
