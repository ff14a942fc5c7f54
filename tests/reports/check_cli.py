"""qzvc report end to end: the fixture stations written as layout, .xlsx,
.odt and .pdf, read back by independent readers."""
import os
import re
import resource
import signal
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

QZVC = sys.argv[1]
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
STATIONS = [os.path.join(DATA, "S1.txt"), os.path.join(DATA, "P2.txt")]
TABLE_NS = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"


def report(*args, expect=0, max_file_bytes=None):
    def limit():
        # A disk that fills up: writes beyond the size fail with EFBIG.
        resource.setrlimit(resource.RLIMIT_FSIZE, (max_file_bytes, resource.RLIM_INFINITY))
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)

    done = subprocess.run([QZVC, "report", *args], capture_output=True, text=True,
                          preexec_fn=limit if max_file_bytes else None)
    assert done.returncode == expect, (args, done.returncode, done.stderr)
    return done


def written(done):
    m = re.match(r"report written to (.*?)( \(.*\))?$", done.stdout.strip())
    assert m, done.stdout
    return m.group(1)


def check_layout():
    lines = report(*STATIONS, "--tables", "dist,dir", "--layout").stdout.splitlines()
    assert lines[0] == ",S1.txt", lines[0]
    assert lines[2] == "-1,1,1,7,方向观测记录表", lines[2]
    titles = [l for l in lines if l.startswith("-1,1,1,7,")]
    assert titles == ["-1,1,1,7,方向观测记录表", "-1,1,1,7,斜距观测记录表"] * 2, titles
    assert ",P2.txt" in lines


def check_xlsx(tmp):
    import openpyxl
    out = os.path.join(tmp, "records.xlsx")
    first = written(report(*STATIONS, "--xlsx", out))
    second = written(report(*STATIONS, "--xlsx", out))
    assert first == out and second == os.path.join(tmp, "records1.xlsx"), (first, second)
    wb = openpyxl.load_workbook(first)
    assert wb.sheetnames == ["S1-方向值", "S1-天顶距", "S1-斜距", "S1-全记录",
                             "P2-方向值", "P2-天顶距", "P2-斜距", "P2-全记录"], wb.sheetnames
    ws = wb["S1-方向值"]
    assert ws["B1"].value == "S1.txt", ws["B1"].value
    assert ws["A2"].value == "方向观测记录表"
    merged = {str(r) for r in ws.merged_cells.ranges}
    for want in ["A2:G2", "A3:B3", "F5:G5", "A10:G10", "A13:G13", "A14:B14", "C14:D14"]:
        assert want in merged, (want, sorted(merged))
    assert ws["C7"].value == "0.00100" and ws["A11"].value == "#2", (ws["C7"].value, ws["A11"].value)
    assert ws["G8"].value == "45.000000", ws["G8"].value
    assert ws["B17"].value == "B" and ws["C17"].value == "45.000500", (ws["B17"].value, ws["C17"].value)
    for ref in ["A2", "G6", "A10", "B17", "D14"]:
        assert ws[ref].border.top.style == "thin", ref
    dist = wb["S1-斜距"]
    assert dist["A2"].value == "斜距观测记录表", dist["A2"].value
    # The set row of the first set and the mean of the readings taken.
    assert dist["D6"].value == "仪器温度:" and dist["E6"].value == "20.0℃", (dist["D6"].value, dist["E6"].value)
    assert dist["B8"].value == "100.0006" and dist["G8"].value == "99.9706", (dist["B8"].value, dist["G8"].value)


def check_odt(tmp):
    out = written(report(*STATIONS, "--tables", "dir", "--odt", os.path.join(tmp, "records.odt")))
    with zipfile.ZipFile(out) as z:
        root = ET.fromstring(z.read("content.xml"))
    tables = root.findall(".//{%s}table" % TABLE_NS)
    # Per station: file row, header, title and rows, then an empty set row
    # and the rows of the next set for each set, the mean block and rows.
    assert len(tables) == 14, len(tables)
    spans = [c.get("{%s}number-columns-spanned" % TABLE_NS)
             for c in tables[1].iter("{%s}table-cell" % TABLE_NS)]
    assert spans[:2] == ["7", "2"], spans


def check_pdf(tmp):
    out = written(report(*STATIONS, "--tables", "dir", "--pdf", os.path.join(tmp, "records.pdf")))
    data = open(out, "rb").read()
    pages = len(re.findall(rb"/Type\s*/Page(?![a-zA-Z])", data))
    assert pages == 2, pages


def check_errors(tmp):
    bad = os.path.join(tmp, "notes.txt")
    with open(bad, "w") as f:
        f.write("nothing here\n")
    done = report(bad, "--layout", expect=2)
    assert "notes.txt" in done.stderr, done.stderr
    report(STATIONS[0], "--tables", "dir,x", "--layout", expect=2)
    report(STATIONS[0], "--layout", "--xlsx", "a.xlsx", expect=2)


def check_full_disk(tmp, formats):
    folder = os.path.join(tmp, "full")
    os.mkdir(folder)
    for fmt in formats:
        out = os.path.join(folder, "records." + fmt)
        done = report(*STATIONS, "--" + fmt, out, expect=1, max_file_bytes=4096)
        ours = [l for l in done.stderr.splitlines() if l.startswith("qzvc report:")]
        assert ours and out in ours[-1] and ".qzv" not in ours[-1], done.stderr
        assert "report written" not in done.stdout, done.stdout
        assert os.listdir(folder) == [], os.listdir(folder)


def check_folder_as_station(tmp):
    done = report(tmp, "--xlsx", os.path.join(tmp, "r.xlsx"), expect=2)
    assert tmp + " is a folder" in done.stderr, done.stderr


def main():
    check_layout()
    with tempfile.TemporaryDirectory() as tmp:
        check_xlsx(tmp)
        if "--with-documents" in sys.argv:
            check_odt(tmp)
            check_pdf(tmp)
        check_errors(tmp)
        check_full_disk(tmp, ["xlsx", "odt", "pdf"] if "--with-documents" in sys.argv else ["xlsx"])
        check_folder_as_station(tmp)
    print("qzvc report ok")


if __name__ == "__main__":
    main()
