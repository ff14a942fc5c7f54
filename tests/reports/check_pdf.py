"""Writes the sample PDF (two templates, a page break between) and counts its pages."""
import os
import re
import subprocess
import sys
import tempfile


def main():
    writer = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "records.pdf")
        path = subprocess.run([writer, "pdf", out], capture_output=True, text=True,
                              check=True).stdout.strip()
        data = open(path, "rb").read()
        assert data.startswith(b"%PDF-"), data[:8]
        pages = len(re.findall(rb"/Type\s*/Page(?![a-zA-Z])", data))
        assert pages == 2, pages
        assert b"/FontFile2" in data or b"/FontFile" in data, "no embedded font"
    print("pdf pages ok")


if __name__ == "__main__":
    main()
