"""Writes the sample workbook twice and reads it back with openpyxl."""
import os
import subprocess
import sys
import tempfile

import openpyxl


def run(writer, out):
    done = subprocess.run([writer, "xlsx", out], capture_output=True, text=True, check=True)
    return done.stdout.strip()


def main():
    writer = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "records.xlsx")
        first = run(writer, out)
        second = run(writer, out)
        assert first == out, first
        assert second == os.path.join(tmp, "records1.xlsx"), second

        wb = openpyxl.load_workbook(first)
        assert wb.sheetnames == ["S1方向", "S1方向1"], wb.sheetnames
        ws = wb["S1方向"]
        merged = sorted(str(r) for r in ws.merged_cells.ranges)
        expected = sorted(["A1:G1", "A2:B2", "D2:E2", "F2:G2", "A3:B3", "C3:D3", "E3:G3",
                           "A4:C4", "D4:E4", "F4:G4", "A8:G8"])
        assert merged == expected, merged
        values = {
            "A1": "方向观测记录表", "C2": "天气:晴", "A4": "仪器:Leica TCA2003",
            "F4": "角度单位:d.ms", "E5": "2C值(\")", "C6": "0.00100", "G6": "0.00000",
            "C7": "#45.00100", "A7": None,
        }
        for ref, want in values.items():
            got = ws[ref].value
            assert got == want, (ref, got, want)
            assert want is None or ws[ref].data_type == "s", (ref, ws[ref].data_type)
        title = ws["A1"]
        assert title.alignment.horizontal == "center", title.alignment.horizontal
        assert title.font.b, "title not bold"
        assert not ws["A6"].font.b, "data row bold"
        assert "CJK" in title.font.name or title.font.name == "SimSun", title.font.name
        # Every cell of a bordered block or written row has thin borders on
        # all sides (openpyxl shows a merged range's outline only).
        for ref in ["A1", "A4", "C3", "A5", "G5", "A7", "G7", "A8"]:
            b = ws[ref].border
            sides = [b.left.style, b.right.style, b.top.style, b.bottom.style]
            assert sides == ["thin"] * 4, (ref, sides)
        for ref in ["G1", "G8"]:
            b = ws[ref].border
            assert [b.right.style, b.top.style, b.bottom.style] == ["thin"] * 3, ref
        assert ws["H5"].border.left.style is None
        assert ws.column_dimensions["C"].width >= 9, ws.column_dimensions["C"].width
    print("xlsx read back: sheets, merges, values, borders ok")


if __name__ == "__main__":
    main()
