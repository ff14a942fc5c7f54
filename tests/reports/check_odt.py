"""Writes the sample document and checks its content.xml."""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

NS = {
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
}


def attr(ns, name):
    return "{%s}%s" % (NS[ns], name)


def main():
    writer = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "records.odt")
        path = subprocess.run([writer, "odt", out], capture_output=True, text=True,
                              check=True).stdout.strip()
        with zipfile.ZipFile(path) as z:
            assert z.read("mimetype") == b"application/vnd.oasis.opendocument.text"
            root = ET.fromstring(z.read("content.xml"))
        tables = root.findall(".//table:table", NS)
        # Per template: header block, plain rows, empty bordered row.
        assert len(tables) == 6, len(tables)
        header = tables[0]
        rows = header.findall("table:table-row", NS)
        assert len(rows) == 4, len(rows)
        first = rows[0].findall("table:table-cell", NS)[0]
        assert first.get(attr("table", "number-columns-spanned")) == "7", first.attrib
        assert "".join(first.itertext()).strip() == "方向观测记录表"
        spans = [c.get(attr("table", "number-columns-spanned"))
                 for c in rows[1].findall("table:table-cell", NS)]
        assert spans == ["2", None, "2", "2"], spans
        plain = tables[1].findall("table:table-row", NS)
        assert len(plain) == 3, len(plain)
        texts = ["".join(c.itertext()).strip() for c in plain[2].findall("table:table-cell", NS)]
        assert texts == ["", "B", "#45.00100", "225.00040", "6.0", "#45.00070", "#45.00000"], texts
        # Cell text names the office font face.
        faces = {s.get(attr("fo", "font-family")) for s in root.iter(attr("style", "text-properties"))}
        assert "SimSun" in faces, faces
        # The second station starts on a new page.
        breaks = [s for s in root.iter(attr("style", "paragraph-properties"))
                  if s.get(attr("fo", "break-before")) == "page"]
        assert len(breaks) == 1, len(breaks)
    print("odt content ok")


if __name__ == "__main__":
    main()
